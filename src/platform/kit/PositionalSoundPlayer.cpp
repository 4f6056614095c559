#include "platform/kit/PositionalSoundPlayer.h"

namespace sr::kit {

void PositionalSoundPlayer::reflect(Reflection<PositionalSoundPlayer>& r) {
    r.op("PlayClipAt", &PositionalSoundPlayer::PlayClipAt);
}

GameObject* PositionalSoundPlayer::playClipAt(Scene& scene, const SoundRef& clip, const glm::vec3& position,
                                              float volume, float spatialBlend, float pitch) {
    if (!clip) return nullptr;
    GameObject& go = scene.createObject("One shot audio");
    go.transform().setPosition(position);
    auto* source = go.addComponent<AudioSource>();
    source->clip = clip;
    source->volume = volume;
    source->spatialBlend = spatialBlend;
    source->pitch = pitch;
    go.addComponent<PositionalSoundPlayer>()->temporary_ = true;
    // Pitch 0 would hold the sound silent for ever; such a request is heard as nothing.
    if (pitch != 0) source->play();
    return &go;
}

void PositionalSoundPlayer::PlayClipAt(SoundRef clip, glm::vec3 position, float volume) {
    playClipAt(scene(), clip, position, volume);
}

void PositionalSoundPlayer::update() {
    // A player placed in content only for its PlayClipAt stays.
    if (!temporary_) return;
    const AudioSource* source = getComponent<AudioSource>();
    if (!source || (!source->isPlaying() && !source->isPaused())) scene().destroy(&gameObject());
}

}  // namespace sr::kit
