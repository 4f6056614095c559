#pragma once

#include <glm/vec3.hpp>

#include "platform/engine.h"

namespace sr::kit {

// Plays a sound once at a point of the world, on an object of its own, so the sound goes on when
// whatever asked for it (a pick-up that removes itself, a prop that breaks) is gone. The object,
// "One shot audio" at the scene's root, carries an AudioSource and this component, which destroys
// it once the sound has ended (or at once when there is nothing to hear).
class PositionalSoundPlayer final : public Component {
public:
    static constexpr float kDefaultVolume = 0.75f;

    static void reflect(Reflection<PositionalSoundPlayer>& r);

    // The temporary object, or null when no clip is given. `spatialBlend` 0 is heard the same
    // everywhere, 1 fades with distance from the listener.
    static GameObject* playClipAt(Scene& scene, const SoundRef& clip, const glm::vec3& position,
                                  float volume = kDefaultVolume, float spatialBlend = 1, float pitch = 1);

    // The same from a script or a binding, in the caller's scene.
    void PlayClipAt(SoundRef clip, glm::vec3 position, float volume);

    void update() override;

private:
    bool temporary_ = false;  // made by playClipAt: goes when its sound ends
};

}  // namespace sr::kit
