/*
 * Checks the mixer by playing clips with known samples into a buffer and comparing the numbers
 * that come out. The helpers build a clip, wrap it in a voice with default settings and run
 * sr::mix on it; constant clips show gain and pan, ramps show which position was read. Mixing
 * leaves the cursor of a voice alone, and moving it on is the work of sr::advanceCursor, which has
 * its own test at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Mixer.h"

namespace {

using sr::AudioClip;
using sr::AudioRolloff;
using sr::ListenerState;
using sr::MixVoice;

// Clips and output use the same rate by default, so at pitch 1 one clip frame becomes one output
// frame.
constexpr int kMixRate = 48000;

std::shared_ptr<const AudioClip> constant(float value, int frames, int rate = kMixRate, int channels = 1) {
    return AudioClip::fromSamples(
        "constant", rate, channels, std::vector<float>(static_cast<std::size_t>(frames * channels), value));
}

// 0, 0.01, 0.02, ...: every frame tells where the cursor was.
std::shared_ptr<const AudioClip> ramp(int frames, int rate = kMixRate) {
    std::vector<float> v(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) v[static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(i);
    return AudioClip::fromSamples("ramp", rate, 1, std::move(v));
}

// The voice holds a plain pointer, so the caller has to keep the shared_ptr of the clip alive
// until mixing is done.
MixVoice voiceOf(const AudioClip& clip) {
    MixVoice v;
    v.clip = &clip;
    return v;
}

// Runs a single mix and returns interleaved samples, left before right for stereo.
std::vector<float> mixed(const std::vector<MixVoice>& voices, int frames, const ListenerState& listener = {},
                         int channels = 2, int rate = kMixRate) {
    std::vector<float> out(static_cast<std::size_t>(frames * channels), 123.0f);  // stale data must go
    sr::mix(voices, listener, out.data(), frames, rate, channels);
    return out;
}

// Looks at the left channel only and takes any non-zero sample as sound. It needs a clip without
// zeros: the first frame of a ramp would count as silence.
int soundingFrames(const std::vector<float>& stereo) {
    int n = 0;
    for (std::size_t i = 0; i < stereo.size(); i += 2) n += stereo[i] != 0.0f ? 1 : 0;
    return n;
}

TEST(MixerTest, SilenceWhenNothingIsHeard) {
    auto clip = constant(0.5f, 1000);
    MixVoice paused = voiceOf(*clip);
    paused.paused = true;
    MixVoice muted = voiceOf(*clip);
    muted.mute = true;
    MixVoice quiet = voiceOf(*clip);
    quiet.volume = 0;
    MixVoice held = voiceOf(*clip);
    // At pitch 0 the cursor stands still. Mixing it anyway would repeat one sample as a steady
    // 0.5, so the voice has to be left out.
    held.pitch = 0;
    ListenerState pausedListener;
    pausedListener.paused = true;
    ListenerState deaf;
    deaf.volume = 0;
    struct Case {
        const char* name;
        std::vector<MixVoice> voices;
        ListenerState listener;
    };
    const Case cases[] = {
        {"no voices", {}, {}},
        {"a paused voice", {paused}, {}},
        {"a muted voice", {muted}, {}},
        {"a voice at volume 0", {quiet}, {}},
        {"a voice at pitch 0", {held}, {}},
        {"the listener paused", {voiceOf(*clip)}, pausedListener},
        {"the listener at volume 0", {voiceOf(*clip)}, deaf},
    };
    for (const auto& c : cases) {
        for (float s : mixed(c.voices, 64, c.listener)) ASSERT_EQ(s, 0.0f) << c.name;
    }
}

// Both sides get the full 0.8 * 0.5 = 0.4. A pan law that lowers the centre by the square root of
// a half would give about 0.28.
TEST(MixerTest, VolumeScalesBothChannelsOfACentredVoice) {
    auto clip = constant(0.8f, 1000);
    MixVoice v = voiceOf(*clip);
    v.volume = 0.5f;
    const auto out = mixed({v}, 32);
    for (float s : out) ASSERT_FLOAT_EQ(s, 0.4f);
    // The same voices give the same samples, and the voice itself is untouched.
    EXPECT_EQ(mixed({v}, 32), out);
    EXPECT_EQ(v.cursor, 0.0);
}

TEST(MixerTest, PitchChangesHowLongAClipSounds) {
    auto clip = constant(0.5f, 100);
    struct Case {
        const char* name;
        float pitch;
        int frames;  // output frames with sound
    };
    const Case cases[] = {
        {"normal speed", 1.0f, 100},
        {"double speed halves it", 2.0f, 50},
        {"half speed doubles it", 0.5f, 200},
        {"backwards from the end, same length", -1.0f, 100},
    };
    for (const auto& c : cases) {
        MixVoice v = voiceOf(*clip);
        v.pitch = c.pitch;
        // Playing backwards starts at the end of the clip; from cursor 0 there would be nothing
        // left to play.
        if (c.pitch < 0) v.cursor = clip->samples();
        // The buffer of 400 frames is longer than the longest case, 200, so each sound ends inside
        // it and can be counted in full.
        EXPECT_EQ(soundingFrames(mixed({v}, 400)), c.frames) << c.name;
    }
}

TEST(MixerTest, ResamplesAClipToTheOutputRateByInterpolation) {
    auto clip = ramp(10, kMixRate / 2);  // half the output rate: every clip frame spans two output frames
    const auto out = mixed({voiceOf(*clip)}, 6, {}, 1);
    // The cursor moves by half a clip frame per output frame: output frame 3 reads position 1.5,
    // halfway between 0.01 and 0.02, which is 0.015.
    const float expected[] = {0.0f, 0.005f, 0.01f, 0.015f, 0.02f, 0.025f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[static_cast<std::size_t>(i)], expected[i], 1e-6f) << "frame " << i;
}

// Reading between the last frame and the first has to blend the two: position 7.5 gives 0.035,
// where holding the last frame would give 0.07. Backwards, 0 - 2 wraps by the length of 8 to 6.
TEST(MixerTest, ALoopWrapsWithoutASeam) {
    auto clip = ramp(8);
    MixVoice v = voiceOf(*clip);
    v.loop = true;
    v.cursor = 6;
    struct Case {
        const char* name;
        float pitch;
        std::vector<float> expected;  // mono output from cursor 6
    };
    const Case cases[] = {
        // 6, 7, then straight back to 0, 1 ...
        {"whole steps", 1.0f, {0.06f, 0.07f, 0.0f, 0.01f, 0.02f}},
        // 6, 6.5, 7, 7.5 (between the last frame and the first: 0.07 -> 0.0), 0 ...
        {"half steps across the seam", 0.5f, {0.06f, 0.065f, 0.07f, 0.035f, 0.0f}},
        // backwards: 6, 4, 2, 0, then 6 again
        {"backwards", -2.0f, {0.06f, 0.04f, 0.02f, 0.0f, 0.06f}},
    };
    for (const auto& c : cases) {
        v.pitch = c.pitch;
        // The same voice serves all cases, and each one starts at cursor 6 again because mixing
        // does not move it.
        const auto out = mixed({v}, static_cast<int>(c.expected.size()), {}, 1);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << c.name << " " << i;
        }
    }
}

// The sum is cut off, not scaled down: two voices of 0.8 make 1.6 and come out as 1, while a
// single one keeps its 0.8.
TEST(MixerTest, ClampsTheSumToFullScale) {
    auto loud = constant(0.8f, 100);
    auto low = constant(-0.8f, 100);
    struct Case {
        const char* name;
        std::vector<MixVoice> voices;
        float expected;
    };
    const Case cases[] = {
        {"just under full scale", {voiceOf(*loud)}, 0.8f},
        {"two loud voices", {voiceOf(*loud), voiceOf(*loud)}, 1.0f},
        {"two low voices", {voiceOf(*low), voiceOf(*low)}, -1.0f},
        {"cancelling voices", {voiceOf(*loud), voiceOf(*low)}, 0.0f},
    };
    for (const auto& c : cases) {
        for (float s : mixed(c.voices, 16)) ASSERT_FLOAT_EQ(s, c.expected) << c.name;
    }
}

struct DistanceCase {
    const char* name;
    AudioRolloff rolloff;
    float distance;
    float expected;
};

// Logarithmic is min / distance, with the distance held between min and max: 2 / 4 = 0.5, and from
// 10 on it stays at 2 / 10 = 0.2. Linear falls evenly to 0 at max: (10 - 9.92) / (10 - 2) = 0.01.
TEST(MixerTest, DistanceAttenuationBetweenMinAndMax) {
    // minDistance 2, maxDistance 10
    const DistanceCase cases[] = {
        {"log: at the listener", AudioRolloff::Logarithmic, 0.0f, 1.0f},
        {"log: at min", AudioRolloff::Logarithmic, 2.0f, 1.0f},
        {"log: just past min", AudioRolloff::Logarithmic, 2.02f, 2.0f / 2.02f},
        {"log: twice min", AudioRolloff::Logarithmic, 4.0f, 0.5f},
        {"log: at max", AudioRolloff::Logarithmic, 10.0f, 0.2f},
        {"log: past max it fades no further", AudioRolloff::Logarithmic, 50.0f, 0.2f},
        {"linear: at min", AudioRolloff::Linear, 2.0f, 1.0f},
        {"linear: halfway", AudioRolloff::Linear, 6.0f, 0.5f},
        {"linear: just short of max", AudioRolloff::Linear, 9.92f, 0.01f},
        {"linear: at max", AudioRolloff::Linear, 10.0f, 0.0f},
        {"linear: past max", AudioRolloff::Linear, 11.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(sr::distanceAttenuation(c.distance, 2.0f, 10.0f, c.rolloff), c.expected, 1e-5f) << c.name;
    }
    // With max raised to the min of 4, the distance 8 is held at 4, and 4 / 4 = 1.
    EXPECT_FLOAT_EQ(sr::distanceAttenuation(8.0f, 4.0f, 1.0f, AudioRolloff::Logarithmic), 1.0f)
        << "a max below min is taken as min: nothing fades";
}

// The blend goes from full volume to the attenuated one. At max distance with linear rolloff the
// attenuation is 0, so a blend of 0.5 leaves 0.5 * 1 + 0.5 * 0 = 0.5.
TEST(MixerTest, SpatialBlendMixesPositionalAndPlainVolume) {
    auto clip = constant(1.0f, 1000);
    struct Case {
        const char* name;
        float blend;
        float distance;
        AudioRolloff rolloff;
        float expected;  // both channels: the source is straight ahead
    };
    const Case cases[] = {
        {"2D ignores distance", 0.0f, 10.0f, AudioRolloff::Linear, 1.0f},
        {"3D at min distance", 1.0f, 2.0f, AudioRolloff::Linear, 1.0f},
        {"3D at max distance", 1.0f, 10.0f, AudioRolloff::Linear, 0.0f},
        {"half and half at max distance", 0.5f, 10.0f, AudioRolloff::Linear, 0.5f},
        {"3D log at max distance", 1.0f, 10.0f, AudioRolloff::Logarithmic, 0.2f},
    };
    for (const auto& c : cases) {
        MixVoice v = voiceOf(*clip);
        v.spatialBlend = c.blend;
        v.rolloff = c.rolloff;
        v.minDistance = 2;
        v.maxDistance = 10;
        ListenerState listener;
        // Away from the origin on purpose: the distance has to be measured from the listener, not
        // taken from the position of the voice.
        listener.position = {3, 1, -4};
        v.position = listener.position + glm::vec3(0, 0, c.distance);
        const auto out = mixed({v}, 4, listener);
        EXPECT_NEAR(out[0], c.expected, 1e-5f) << c.name;
        EXPECT_NEAR(out[1], c.expected, 1e-5f) << c.name;
    }
}

// Panning takes away from the far side and leaves the near side at full volume. The amount is the
// sideways part of the direction as the listener sees it: for (1, 0, 1) that is 0.7071, so the
// left side keeps 1 - 0.7071. A blend of 0.5 halves the amount, and with a blend of 0 panStereo
// alone decides: 0.25 leaves 0.75 on the left.
TEST(MixerTest, PansByWhereTheSoundIsSeenFromTheListener) {
    auto clip = constant(1.0f, 1000);
    // Half a turn about the vertical axis, which swaps left and right for the listener.
    const glm::quat facingBack = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::quat listenerRotation;
        float blend;
        float panStereo;
        float left, right;
    };
    const Case cases[] = {
        {"ahead: both sides", {0, 0, 1}, glm::identity<glm::quat>(), 1, 0, 1, 1},
        {"to the right", {1, 0, 0}, glm::identity<glm::quat>(), 1, 0, 0, 1},
        {"to the left", {-1, 0, 0}, glm::identity<glm::quat>(), 1, 0, 1, 0},
        {"ahead and to the right, half way", {1, 0, 1}, glm::identity<glm::quat>(), 1, 0, 1 - 0.70710677f, 1},
        {"to the right of a listener facing back", {1, 0, 0}, facingBack, 1, 0, 1, 0},
        {"2D pan left", {1, 0, 0}, glm::identity<glm::quat>(), 0, -1, 1, 0},
        {"2D pan a little right", {0, 0, 0}, glm::identity<glm::quat>(), 0, 0.25f, 0.75f, 1},
        {"half 3D to the right", {1, 0, 0}, glm::identity<glm::quat>(), 0.5f, 0, 0.5f, 1},
    };
    for (const auto& c : cases) {
        MixVoice v = voiceOf(*clip);
        v.position = c.position;
        v.spatialBlend = c.blend;
        v.panStereo = c.panStereo;
        v.minDistance = 5;  // inside min distance: no fading, only the pan shows
        ListenerState listener;
        listener.rotation = c.listenerRotation;
        const auto out = mixed({v}, 2, listener);
        EXPECT_NEAR(out[0], c.left, 1e-5f) << c.name;
        EXPECT_NEAR(out[1], c.right, 1e-5f) << c.name;
    }
}

TEST(MixerTest, StereoClipsKeepTheirSidesAndFoldDownForMonoOutput) {
    auto clip = AudioClip::fromSamples("stereo", kMixRate, 2, {0.2f, 0.6f, 0.2f, 0.6f});
    const auto stereo = mixed({voiceOf(*clip)}, 1);
    EXPECT_FLOAT_EQ(stereo[0], 0.2f);
    EXPECT_FLOAT_EQ(stereo[1], 0.6f);
    const auto mono = mixed({voiceOf(*clip)}, 1, {}, 1);
    // Mono output is the average of the two sides, (0.2 + 0.6) / 2, not their sum of 0.8.
    EXPECT_FLOAT_EQ(mono[0], 0.4f);
}

// Cursor and step are in clip frames. The field live is the expected return value, and after is
// where the cursor has to be left.
struct CursorCase {
    const char* name;
    double cursor, step;
    bool loop;
    bool live;
    double after;
};

// Without a loop a voice ends on reaching 1000 going forward or 0 going backward, and the cursor
// is not pulled back to the edge: 990 + 10.5 stays 1000.5. A step of 0 ends nothing, even at the
// end. A loop takes off as many lengths as needed, 10 + 2500 = 2510 to 510, and adds one going
// backward, 5 - 10 = -5 to 995.
TEST(MixerTest, AdvanceCursorEndsOrWrapsAtTheClipEdges) {
    // a clip 1000 frames long
    const CursorCase cases[] = {
        {"forward, just short of the end", 990, 9.5, false, true, 999.5},
        {"forward, exactly at the end", 990, 10, false, false, 1000},
        {"forward, past the end", 990, 10.5, false, false, 1000.5},
        {"backward, just short of the start", 5, -4.5, false, true, 0.5},
        {"backward, at the start", 5, -5, false, false, 0},
        {"held still at the end", 1000, 0, false, true, 1000},
        {"loop, at the end wraps to 0", 990, 10, true, true, 0},
        {"loop, past the end", 990, 15, true, true, 5},
        {"loop, several lengths in one go", 10, 2500, true, true, 510},
        {"loop, backward past the start", 5, -10, true, true, 995},
    };
    for (const auto& c : cases) {
        // A copy, because advanceCursor changes its argument and the cases are const.
        double cursor = c.cursor;
        EXPECT_EQ(sr::advanceCursor(cursor, c.step, 1000, c.loop), c.live) << c.name;
        EXPECT_DOUBLE_EQ(cursor, c.after) << c.name;
    }
}

}  // namespace
