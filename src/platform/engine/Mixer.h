#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace sr {

class AudioClip;

// How a positional sound fades between its minimum and maximum distance.
enum class AudioRolloff {
    Logarithmic = 0,  // minDistance / distance: the natural inverse fall-off; never quite silent
    Linear = 1,       // straight from full at minDistance to silent at maxDistance
};
constexpr int enumValueCount(AudioRolloff) { return 2; }

// One sounding clip as the mixer sees it: everything is copied in, nothing points back at a
// component, so a mix can run on any thread from a snapshot.
struct MixVoice {
    const AudioClip* clip = nullptr;  // must outlive the mix call (the AudioSystem's cache owns clips)
    double cursor = 0;                // position in sample frames of the clip, fractional
    float volume = 1;                 // 0..1, the source volume times a one-shot's scale
    float pitch = 1;                  // speed factor; negative plays backwards, 0 holds still (silent)
    bool loop = false;
    bool paused = false;       // silent and held where it is
    bool mute = false;         // silent but moving on
    float spatialBlend = 0;    // 0 = plain 2D, 1 = fully positional
    float panStereo = 0;       // -1 left .. 1 right, for the 2D part
    glm::vec3 position{0.0f};  // world position, for the 3D part
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloff rolloff = AudioRolloff::Logarithmic;
};

// Where the sounds are heard from, and the run-wide volume and pause.
struct ListenerState {
    glm::vec3 position{0.0f};
    glm::quat rotation = glm::identity<glm::quat>();
    float volume = 1;
    bool paused = false;
};

// Distance gain of a positional sound, in [0, 1]. At or inside minDistance: 1. Logarithmic keeps
// falling as minDistance / distance up to maxDistance and holds that value beyond; linear reaches 0
// at maxDistance. A maxDistance below minDistance is taken as minDistance.
float distanceAttenuation(float distance, float minDistance, float maxDistance, AudioRolloff rolloff);

// Per-channel gains of a voice once volume, distance and pan are applied (the listener's own
// volume included). Pan is a balance: centred keeps both sides at full gain, so a 2D sound at
// volume v comes out at v on both channels; panned right, the left side fades to 0.
struct StereoGain {
    float left = 0;
    float right = 0;
};
StereoGain voiceGain(const MixVoice& voice, const ListenerState& listener);

// Mixes `frames` frames of all voices into `out` (interleaved, `outChannels` of 1 or 2, overwritten,
// clamped to [-1, 1]) at `outRate`. Pure: the same voices and listener give the same samples; the
// voices are not changed (advanceCursor moves them on between blocks).
void mix(const std::vector<MixVoice>& voices, const ListenerState& listener, float* out, int frames, int outRate,
         int outChannels);

// Moves a cursor on by `clipFrames` (seconds x clip rate x pitch; negative runs backwards) over a
// clip `length` frames long. Looping wraps; otherwise false once it runs off the end (forwards: at
// or past `length`; backwards: at or before 0). A step of 0 never ends it.
bool advanceCursor(double& cursor, double clipFrames, double length, bool loop);

}  // namespace sr
