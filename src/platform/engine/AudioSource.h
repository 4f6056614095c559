#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Mixer.h"
#include "platform/engine/Reflection.h"

namespace sr {

class AudioClip;
class AudioSystem;

// A sound player on an object: one main clip (play / pause / stop, optionally looping) and any
// number of overlapping one-shots on top of it, all sharing the source's volume, pitch and place.
//
// Playback runs on real (unscaled) time: the AudioSystem moves every cursor on at the end of each
// frame by the frame's real length, the same with a sound device or without one, so a headless
// run and a windowed one see the same isPlaying at the same frame. Pitch scales the speed, so a
// one-time clip of length L stops L / |pitch| seconds after it starts; a negative pitch plays
// backwards (play() then starts from the end); pitch 0 holds the sound silent where it is.
//
// Disabling the source or deactivating its object stops it (main clip and one-shots), the way
// switching off a speaker does; enabling it again with playOnAwake starts the clip afresh.
class AudioSource : public Component {
public:
    // Overlapping one-shots past this drop the oldest: an NPC burst fires one a frame.
    static constexpr int kMaxOneShots = 32;

    SoundRef clip;
    float volume = 1;  // 0..1
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;  // play the clip each time the source becomes enabled
    float spatialBlend = 0;    // 0 = 2D .. 1 = fully positional
    float panStereo = 0;       // -1 left .. 1 right, for the 2D part
    bool mute = false;         // silent, but keeps playing (and isPlaying stays true)
    float minDistance = 1;     // metres: full volume inside
    float maxDistance = 500;   // metres: no further fading beyond (silent there for linear roll-off)
    AudioRolloff rolloffMode = AudioRolloff::Logarithmic;

    static void reflect(Reflection<AudioSource>& r);

    ~AudioSource() override;

    // Starts `clip` from its beginning (or its end for a negative pitch) and unpauses the
    // one-shots. With no clip set: stops the main clip and starts nothing.
    void play();
    // Plays `sound` once on top of whatever plays, at volume x volumeScale. Does not touch the
    // main clip. An empty sound does nothing.
    void playOneShot(const SoundRef& sound, float volumeScale = 1);
    // Holds the main clip and the one-shots where they are; unPause() goes on from there.
    void pause();
    void unPause();
    // Ends the main clip and every one-shot.
    void stop();

    // The main clip or a one-shot is sounding (paused ones do not count; muted ones do).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the main clip (clip time: pitch 2 moves it two seconds per real second); 0
    // when it does not play. Setting it seeks; past the end of a one-time clip it stops the clip.
    float playbackTime() const;
    void setPlaybackTime(float seconds);
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    // Starts counted since the source was made (play and one-shots), and the run-wide start
    // number (AudioSystem::startSerial) of its latest start, of any clip or of one clip: "did
    // this source start since my last look" is lastStartSerial() > what I saw then.
    std::uint64_t startCount() const { return startCount_; }
    std::uint64_t lastStartSerial(std::string_view clipName = {}) const;
    // The clips started after that serial, latest start first.
    std::vector<std::string> clipsStartedAfter(std::uint64_t serial) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // AudioSystem side ------------------------------------------------------------------------
    // Takes in writes made to the reflected "time" field (scripts, content) since the last frame.
    void absorbFieldWrites();
    void appendVoices(std::vector<MixVoice>& out) const;
    void advance(double realSeconds);
    // Refreshes the reflected read-outs ("isPlaying", "time").
    void publish();

private:
    struct Playback {
        std::shared_ptr<const AudioClip> clip;
        double cursor = 0;  // sample frames
        float volumeScale = 1;
        bool paused = false;
    };

    AudioSystem& system() const;
    bool mainLive() const;  // the main playback still belongs to `clip`
    void noteStart(const std::string& clipName, bool oneShot);
    void stopMain();

    std::unique_ptr<Playback> main_;
    std::string mainClipName_;
    std::vector<Playback> oneShots_;
    AudioSystem* registeredWith_ = nullptr;

    std::uint64_t startCount_ = 0;
    std::uint64_t lastStart_ = 0;
    std::map<std::string, std::uint64_t, std::less<>> lastStartByClip_;

    // Read-outs for scripts and tools; the state above is the truth.
    bool playingReadout_ = false;
    float timeReadout_ = 0;
    float timePublished_ = 0;
};

}  // namespace sr
