#include "platform/engine/Mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/AudioClip.h"

namespace sr {

namespace {

// Below this a positional sound would be infinitely loud at the listener's position.
constexpr float kMinRolloffDistance = 0.01f;

// Linear interpolation between frame i and the next one; a loop reads its first frame after its
// last so the seam has no step, a one-time clip holds its last frame.
inline float sampleAt(const float* data, int channels, long frames, double cursor, int channel, bool loop) {
    long i = static_cast<long>(cursor);
    float frac = static_cast<float>(cursor - static_cast<double>(i));
    if (i >= frames) {
        i = frames - 1;
        frac = 0;
    } else if (i < 0) {
        i = 0;
        frac = 0;
    }
    long j = i + 1;
    if (j >= frames) j = loop ? 0 : frames - 1;
    const float a = data[i * channels + channel];
    const float b = data[j * channels + channel];
    return a + (b - a) * frac;
}

// One output frame of a voice at `cursor`, through the careful path that knows the clip's edges.
template <int InCh, int OutCh>
inline void mixFrameAtEdge(const float* data, long length, double cursor, bool loop, const StereoGain& gain, float* o) {
    const float l = sampleAt(data, InCh, length, cursor, 0, loop);
    const float r = InCh == 2 ? sampleAt(data, InCh, length, cursor, 1, loop) : l;
    if constexpr (OutCh == 2) {
        o[0] += l * gain.left;
        o[1] += r * gain.right;
    } else {
        o[0] += 0.5f * (l + r) * 0.5f * (gain.left + gain.right);
    }
}

// Frames from `cursor` that need no edge handling: both frames read lie inside the clip and the
// step after them neither wraps nor ends the voice. One short of the exact count, so rounding in
// the running cursor can never carry a fast frame over an edge; the edge path takes the rest.
inline long framesClearOfEdges(double cursor, double step, long length) {
    const double last = static_cast<double>(length - 1);
    double room;
    if (step > 0) {
        room = (std::min(last, static_cast<double>(length) - step) - cursor) / step;
    } else {
        if (cursor >= last) return 0;
        room = (cursor + step) / -step;
    }
    return room > 1 ? static_cast<long>(room) - 1 : 0;
}

template <int InCh, int OutCh>
void mixVoice(const MixVoice& v, const StereoGain& gain, float* out, int frames, int outRate) {
    const AudioClip& clip = *v.clip;
    const float* data = clip.data();
    const long length = clip.samples();
    const double step = static_cast<double>(v.pitch) * clip.frequency() / outRate;
    double cursor = v.cursor;
    long f = 0;
    while (f < frames) {
        const long run = std::min(framesClearOfEdges(cursor, step, length), static_cast<long>(frames) - f);
        for (long k = 0; k < run; ++k, ++f) {
            const long i = static_cast<long>(cursor);
            const float frac = static_cast<float>(cursor - static_cast<double>(i));
            const float* p = data + i * InCh;
            const float l = p[0] + (p[InCh] - p[0]) * frac;
            float* o = out + f * OutCh;
            if constexpr (InCh == 2) {
                const float r = p[1] + (p[InCh + 1] - p[1]) * frac;
                if constexpr (OutCh == 2) {
                    o[0] += l * gain.left;
                    o[1] += r * gain.right;
                } else {
                    o[0] += 0.5f * (l + r) * 0.5f * (gain.left + gain.right);
                }
            } else if constexpr (OutCh == 2) {
                o[0] += l * gain.left;
                o[1] += l * gain.right;
            } else {
                o[0] += l * 0.5f * (gain.left + gain.right);
            }
            cursor += step;
        }
        if (f >= frames) break;
        mixFrameAtEdge<InCh, OutCh>(data, length, cursor, v.loop, gain, out + f * OutCh);
        ++f;
        if (!advanceCursor(cursor, step, static_cast<double>(length), v.loop)) break;
    }
}

}  // namespace

float distanceAttenuation(float distance, float minDistance, float maxDistance, AudioRolloff rolloff) {
    const float lo = std::max(minDistance, kMinRolloffDistance);
    const float hi = std::max(maxDistance, lo);
    if (!(distance > lo)) return 1.0f;  // also catches NaN: better heard than lost
    if (rolloff == AudioRolloff::Linear) {
        if (distance >= hi || hi <= lo) return 0.0f;
        return 1.0f - (distance - lo) / (hi - lo);
    }
    return lo / std::min(distance, hi);
}

StereoGain voiceGain(const MixVoice& v, const ListenerState& listener) {
    const float blend = std::clamp(v.spatialBlend, 0.0f, 1.0f);
    float gain = std::clamp(v.volume, 0.0f, 1.0f) * std::clamp(listener.volume, 0.0f, 1.0f);
    float pan = std::clamp(v.panStereo, -1.0f, 1.0f);
    if (blend > 0) {
        const glm::vec3 offset = v.position - listener.position;
        const float distance = glm::length(offset);
        const float att = distanceAttenuation(distance, v.minDistance, v.maxDistance, v.rolloff);
        gain *= 1.0f + (att - 1.0f) * blend;
        // Direction in the listener's own frame: +X is its right ear.
        const glm::vec3 local = glm::conjugate(listener.rotation) * offset;
        const float pan3d = distance > 1e-6f ? std::clamp(local.x / distance, -1.0f, 1.0f) : 0.0f;
        pan += (pan3d - pan) * blend;
    }
    return {gain * (pan > 0 ? 1.0f - pan : 1.0f), gain * (pan < 0 ? 1.0f + pan : 1.0f)};
}

bool advanceCursor(double& cursor, double clipFrames, double length, bool loop) {
    cursor += clipFrames;
    if (loop) {
        if (length <= 0) return false;
        if (cursor >= length || cursor < 0) {
            cursor = std::fmod(cursor, length);
            if (cursor < 0) cursor += length;
            if (cursor >= length) cursor = 0;  // fmod of a value just below a multiple can round up
        }
        return true;
    }
    if (clipFrames > 0) return cursor < length;
    if (clipFrames < 0) return cursor > 0;
    return true;  // held still (pitch 0): it has not run off anything
}

void mix(const std::vector<MixVoice>& voices, const ListenerState& listener, float* out, int frames, int outRate,
         int outChannels) {
    assert(out && frames >= 0 && outRate > 0 && (outChannels == 1 || outChannels == 2));
    const long count = static_cast<long>(frames) * outChannels;
    std::fill(out, out + count, 0.0f);
    if (listener.paused) return;
    for (const MixVoice& v : voices) {
        if (!v.clip || v.paused || v.mute || v.pitch == 0 || v.clip->samples() == 0) continue;
        const StereoGain gain = voiceGain(v, listener);
        if (gain.left == 0 && gain.right == 0) continue;
        const bool stereoIn = v.clip->channels() == 2;
        if (outChannels == 2) {
            if (stereoIn) {
                mixVoice<2, 2>(v, gain, out, frames, outRate);
            } else {
                mixVoice<1, 2>(v, gain, out, frames, outRate);
            }
        } else if (stereoIn) {
            mixVoice<2, 1>(v, gain, out, frames, outRate);
        } else {
            mixVoice<1, 1>(v, gain, out, frames, outRate);
        }
    }
    for (long i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace sr
