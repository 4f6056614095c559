/*
 * Turns a hit into an effect, a sound and a lasting mark. Both public operations come in two
 * forms: scripts pass a loose point, normal and object, which makeHit packs into a HitRecord for
 * the form that does the work. surfaceOf decides which effect and sound are used and whether a
 * mark is made at all. The marks are held in one list in order of creation, which marks() prunes
 * before it is counted against maxBulletMarks.
 */
#include "platform/kit/WeaponEffects.h"

#include "platform/kit/PositionalSoundPlayer.h"

namespace sr::kit {

namespace {

HitRecord makeHit(glm::vec3 point, glm::vec3 normal, Ref<GameObject> hitObject) {
    HitRecord h;
    h.point = point;
    h.normal = normal;
    h.object = hitObject;
    return h;
}

// Facing out of the surface; a zero normal (a script that left it out) faces up.
glm::quat facing(const glm::vec3& normal) {
    const float len = glm::length(normal);
    const glm::vec3 n = len > 1e-6f ? normal / len : glm::vec3(0, 1, 0);
    // A look rotation needs an up vector that is not parallel to its direction, so on floors and
    // ceilings, such as n = (0, 1, 0), z takes the place of y.
    const glm::vec3 up = std::abs(n.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return lookRotation(n, up);
}

}  // namespace

void WeaponEffects::reflect(Reflection<WeaponEffects>& r) {
    r.field("fleshImpact", &WeaponEffects::fleshImpact);
    r.field("waterImpact", &WeaponEffects::waterImpact);
    r.field("solidImpact", &WeaponEffects::solidImpact);
    r.field("fleshSound", &WeaponEffects::fleshSound);
    r.field("waterSound", &WeaponEffects::waterSound);
    r.field("solidSound", &WeaponEffects::solidSound);
    r.field("impactVolume", &WeaponEffects::impactVolume);
    r.field("impactLifetime", &WeaponEffects::impactLifetime);
    r.field("bulletMark", &WeaponEffects::bulletMark);
    r.field("maxBulletMarks", &WeaponEffects::maxBulletMarks);
    r.field("markOffset", &WeaponEffects::markOffset);
    // Counts the references that still resolve and leaves the list unpruned, since the component
    // is const here.
    r.readOnly("markCount", [](const WeaponEffects& w) {
        int n = 0;
        for (const auto& m : w.marks_) n += m ? 1 : 0;
        return n;
    });
    r.op("ImpactEffects",
         static_cast<void (WeaponEffects::*)(glm::vec3, glm::vec3, Ref<GameObject>, bool)>(
             &WeaponEffects::ImpactEffects));
    r.op("BulletMarks",
         static_cast<void (WeaponEffects::*)(glm::vec3, glm::vec3, Ref<GameObject>)>(&WeaponEffects::BulletMarks));
}

WeaponEffects::Surface WeaponEffects::surfaceOf(const GameObject* hitObject) {
    // A hit that names no object still gets the solid effect, and BulletMarks then leaves its mark
    // without a parent.
    if (!hitObject) return Surface::Solid;
    if (hitObject->compareTag("Flesh")) return Surface::Flesh;
    if (hitObject->compareTag("Water")) return Surface::Water;
    return Surface::Solid;
}

void WeaponEffects::ImpactEffects(const HitRecord& hit, bool npcFired) {
    const Surface surface = surfaceOf(hit.hitObject());
    const TemplateRef* effect = &solidImpact;
    const SoundRef* sound = &solidSound;
    switch (surface) {
        case Surface::Flesh:
            effect = &fleshImpact;
            sound = &fleshSound;
            break;
        case Surface::Water:
            effect = &waterImpact;
            sound = &waterSound;
            break;
        case Surface::Solid: break;
    }
    spawnEffect(*this, *effect, hit.point, facing(hit.normal), impactLifetime);
    if (!npcFired) PositionalSoundPlayer::playClipAt(scene(), *sound, hit.point, impactVolume);
}

void WeaponEffects::ImpactEffects(glm::vec3 point, glm::vec3 normal, Ref<GameObject> hitObject, bool npcFired) {
    ImpactEffects(makeHit(point, normal, hitObject), npcFired);
}

const std::vector<Ref<GameObject>>& WeaponEffects::marks() {
    // An object awaiting destruction can still be reached through its reference, so it is tested
    // for separately; otherwise it would take up a place in the list.
    std::erase_if(marks_, [](const Ref<GameObject>& m) { return !m || m->isDestroyPending(); });
    return marks_;
}

void WeaponEffects::BulletMarks(const HitRecord& hit) {
    GameObject* target = hit.hitObject();
    if (!bulletMark || surfaceOf(target) != Surface::Solid || maxBulletMarks <= 0) return;
    const float len = glm::length(hit.normal);
    const glm::vec3 n = len > 1e-6f ? hit.normal / len : glm::vec3(0, 1, 0);
    GameObject* mark = engine().instantiate(bulletMark, hit.point + n * markOffset, facing(n));
    if (!mark) return;
    // Under what it hit, keeping its world pose, so a mark on a door swings with the door.
    if (target) mark->transform().setParent(&target->transform());
    marks();
    // With a limit of 40 and 40 live marks, one goes and the new one brings the list back to 40.
    // It is a loop because maxBulletMarks can be lowered while marks exist, and then several must
    // go at once.
    while (static_cast<int>(marks_.size()) >= maxBulletMarks) {
        if (GameObject* oldest = marks_.front().get()) scene().destroy(oldest);
        marks_.erase(marks_.begin());
    }
    marks_.emplace_back(mark);
}

void WeaponEffects::BulletMarks(glm::vec3 point, glm::vec3 normal, Ref<GameObject> hitObject) {
    BulletMarks(makeHit(point, normal, hitObject));
}

}  // namespace sr::kit
