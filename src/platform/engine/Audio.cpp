/*
 * Caches decoded clips, keeps lists of the enabled sources and listeners, and turns them into
 * sound. Once a frame endOfFrame copies the listener and the sources' voices into a snapshot, then
 * advances the sources; render mixes from the snapshot and moves its cursors alone, so the number
 * of render calls does not affect source playback. The source and listener lists hold plain
 * pointers, so a component must be removed before it is destroyed.
 */
#include "platform/engine/Audio.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace sr {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() = default;

std::shared_ptr<const AudioClip> AudioSystem::clip(const std::string& name) {
    // A remembered failure is found here as null and is returned without another read.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const std::string label = "sounds/" + name + ".wav";
    std::string error;
    const auto file = engine_.config().contentDir / "sounds" / (name + ".wav");
    auto loaded = AudioClip::loadWav(name, file, label, error);
    if (!loaded) engine_.log().error(error);
    // A failure is remembered too: a gun that fires every frame must not log every frame.
    clips_[name] = loaded;
    return loaded;
}

void AudioSystem::addClip(std::shared_ptr<const AudioClip> clip) {
    assert(clip);
    std::string name = clip->name();
    clips_[std::move(name)] = std::move(clip);
}

void AudioSystem::setListenerVolume(float volume) {
    // clamp would pass NaN through, so a value that is not finite becomes full volume.
    listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void AudioSystem::setOutputFormat(int rate, int channels) {
    assert(rate > 0 && (channels == 1 || channels == 2));
    outputRate_ = rate;
    outputChannels_ = channels;
}

void AudioSystem::render(float* out, int frames) {
    mix(voices_, listenerState_, out, frames, outputRate_, outputChannels_);
    if (listenerState_.paused) return;
    const double seconds = static_cast<double>(frames) / outputRate_;
    auto ended = [&](MixVoice& v) {
        if (v.paused) return false;
        // The step is in clip samples, not output frames: 480 frames at 48000 Hz are 0.01 s, which
        // moves a 44100 Hz clip at pitch 2 by 882 samples.
        const double step = seconds * v.clip->frequency() * static_cast<double>(v.pitch);
        return !advanceCursor(v.cursor, step, v.clip->samples(), v.loop);
    };
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), ended), voices_.end());
}

void AudioSystem::endOfFrame() {
    listenerState_ = ListenerState{};
    if (AudioListener* l = activeListener()) {
        listenerState_.position = l->transform().position();
        listenerState_.rotation = l->transform().rotation();
    }
    listenerState_.volume = listenerVolume_;
    listenerState_.paused = listenerPaused_;

    // Rebuilt from the sources, which drops the cursor moves and removals render made.
    voices_.clear();
    for (AudioSource* s : sources_) {
        s->absorbFieldWrites();
        s->appendVoices(voices_);
    }
    if (!listenerPaused_) {
        const double dt = engine_.time().unscaledDeltaTime();
        for (AudioSource* s : sources_) s->advance(dt);
    }
    // Outside the pause test, so sources publish while the listener is paused too.
    for (AudioSource* s : sources_) s->publish();
}

void AudioSystem::addSource(AudioSource& source) {
    assert(std::find(sources_.begin(), sources_.end(), &source) == sources_.end());
    sources_.push_back(&source);
}

void AudioSystem::removeSource(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::addListener(AudioListener& listener) {
    assert(std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end());
    listeners_.push_back(&listener);
    // The first listener enabled stays at the front and in use; the next takes over when it is
    // removed.
    if (listeners_.size() > 1) {
        engine_.log().warning(listener.gameObject().path() + ": another AudioListener is enabled; " +
                              listeners_.front()->gameObject().path() + " keeps hearing the scene");
    }
}

void AudioSystem::removeListener(AudioListener& listener) { std::erase(listeners_, &listener); }

void registerAudioComponents(Registry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener");
}

}  // namespace sr
