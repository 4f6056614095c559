#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/kit/HitRecord.h"

namespace sr::kit {

// What a bullet leaves where it lands, on the weapon holder: an impact effect chosen by the
// surface (the tag of the object hit: "Flesh" bleeds, "Water" splashes, anything else throws up
// dust and sparks) and a bullet mark stuck to what was hit. Marks ride along with what they are
// on, the oldest goes once there are maxBulletMarks, and flesh and water never keep one.
class WeaponEffects final : public Component {
public:
    static void reflect(Reflection<WeaponEffects>& r);

    enum class Surface { Flesh, Water, Solid };
    static Surface surfaceOf(const GameObject* hitObject);

    TemplateRef fleshImpact;  // blood
    TemplateRef waterImpact;  // splash
    TemplateRef solidImpact;  // dust and sparks
    SoundRef fleshSound, waterSound, solidSound;
    float impactVolume = 1;
    float impactLifetime = 2;  // s before an impact effect is removed
    TemplateRef bulletMark;
    int maxBulletMarks = 40;
    float markOffset = 0.01f;  // m off the surface, so a mark never sinks into it

    // The impact effect for a hit. Impact sounds are for the player's shots only: an NPC's gun
    // is already heard where it fires, and a second sound at every wall it hits reads as noise.
    void ImpactEffects(const HitRecord& hit, bool npcFired);
    void ImpactEffects(glm::vec3 point, glm::vec3 normal, Ref<GameObject> hitObject, bool npcFired);
    // A bullet mark at the hit, parented to what was hit; none on flesh or water.
    void BulletMarks(const HitRecord& hit);
    void BulletMarks(glm::vec3 point, glm::vec3 normal, Ref<GameObject> hitObject);

    // Live marks, oldest first.
    const std::vector<Ref<GameObject>>& marks();

private:
    std::vector<Ref<GameObject>> marks_;
};

}  // namespace sr::kit
