#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Mixer.h"
#include "platform/engine/Service.h"

namespace sr {

class AudioClip;
class AudioListener;
class AudioSource;
class Engine;
class Registry;

// The run's audio: the clip cache, the live sources and listener, the run-wide listener volume
// and pause, and the mixer call the sound device makes.
//
// Playback state advances here and only here, at the end of every frame, by the frame's real
// (unscaled) length, whether or not a device listens. Before moving the cursors on it takes a
// snapshot of the voices as they stand; render() mixes from that snapshot. So the sound of frame N
// is frame N's voices from where frame N found them, and a headless run keeps exactly the state a
// windowed one would.
class AudioSystem : public EngineService {
public:
    static constexpr int kDefaultOutputRate = 48000;
    static constexpr int kDefaultOutputChannels = 2;

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Clips ----------------------------------------------------------------------------------
    // content/sounds/NAME.wav, decoded on first ask and kept for the run. A missing or bad file is
    // logged once, naming the file ("sounds/NAME.wav: not a WAV file (...)"), and gives null.
    std::shared_ptr<const AudioClip> clip(const std::string& name);
    // A sound made in code, under its name; replaces a cached clip of that name.
    void addClip(std::shared_ptr<const AudioClip> clip);

    // Run-wide listener settings -------------------------------------------------------------
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);  // clamped to [0, 1]
    // Holds every source where it is and silences the output; sources keep their own state
    // (isPlaying stays true) and go on when it is lifted.
    bool listenerPaused() const { return listenerPaused_; }
    void setListenerPaused(bool paused) { listenerPaused_ = paused; }
    AudioListener* activeListener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

    // Sources --------------------------------------------------------------------------------
    // Enabled sources, in the order they were enabled (disabled ones hold nothing to play).
    const std::vector<AudioSource*>& sources() const { return sources_; }
    // Starts (play and one-shots) so far in the run; each start takes the next number.
    std::uint64_t startSerial() const { return startSerial_; }

    // Output: what the desktop client calls -------------------------------------------------
    void setOutputFormat(int rate, int channels);  // channels 1 or 2
    int outputRate() const { return outputRate_; }
    int outputChannels() const { return outputChannels_; }
    // The next `frames` frames (frames x outputChannels floats into `out`) of the last frame's
    // sound. Successive calls go on from where the previous one stopped. Main thread only,
    // between frames: the client renders each frame's length and queues it to the device, since
    // the end of the next frame rebuilds what this reads.
    void render(float* out, int frames);
    const std::vector<MixVoice>& voices() const { return voices_; }
    const ListenerState& listenerState() const { return listenerState_; }

    void endOfFrame() override;

    // Component side -------------------------------------------------------------------------
    void addSource(AudioSource& source);
    void removeSource(AudioSource& source);
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);
    std::uint64_t noteStart() { return ++startSerial_; }

private:
    Engine& engine_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;  // null: failed to load
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<MixVoice> voices_;
    ListenerState listenerState_;
    float listenerVolume_ = 1;
    bool listenerPaused_ = false;
    int outputRate_ = kDefaultOutputRate;
    int outputChannels_ = kDefaultOutputChannels;
    std::uint64_t startSerial_ = 0;
};

// AudioSource and AudioListener under their content names.
void registerAudioComponents(Registry& registry);

}  // namespace sr
