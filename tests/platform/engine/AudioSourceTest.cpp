/*
 * Steps an engine frame by frame over short generated sounds and checks what the sources, the
 * listener and the mixer report. A source's play(), stop() and one-shots show in its own state at
 * once; engine.step() moves the cursors and fills the voice list, and render() mixes that list
 * into a buffer. Tests therefore step before they read voices() or render. Steps are a fixed 1/64
 * s unless a test asks for another length, so that a clip's end falls on a known frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/LittleEndian.h"

namespace {

namespace fs = std::filesystem;
using sr::AudioSource;
using sr::AudioSystem;

// 1/64 s is exact in binary, so frame boundaries fall exactly on sample boundaries: at 8 kHz one
// frame is 125 samples, and "tone" (1000 samples, 0.125 s) ends on the 8th frame at pitch 1.
constexpr double kStep = 1.0 / 64;
constexpr int kRate = 8000;
constexpr int kToneFrames = 1000;  // 8 steps
constexpr int kClickFrames = 500;  // 4 steps

// 16-bit mono PCM holding one value throughout.
void writeWav(const fs::path& file, int frames, std::int16_t value) {
    std::string s = "RIFF";
    // 36 is what follows the size field apart from the samples: 4 for WAVE, 8 + 16 for the format
    // chunk and 8 for the data header. The tone's 2000 sample bytes make it 2036.
    put32(s, static_cast<std::uint32_t>(36 + frames * 2));
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, kRate);
    put32(s, kRate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, static_cast<std::uint32_t>(frames * 2));
    for (int i = 0; i < frames; ++i) put16(s, static_cast<std::uint16_t>(value));
    std::ofstream(file, std::ios::binary) << s;
}

// An engine over a content folder of its own with a few sounds in it.
class AudioSourceTest : public ::testing::Test {
protected:
    // Static because it runs in the constructor's initialiser list, before the engine exists. The
    // sounds are on disk before the engine is built over the folder.
    static fs::path makeContent() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::path dir = fs::path(::testing::TempDir()) /
                       ("strongroom_audio_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sounds");
        // A constant level makes the rendered value independent of the cursor and of resampling,
        // so volume and pan can be read off a single sample.
        writeWav(dir / "sounds" / "tone.wav", kToneFrames, 16384);   // 0.5
        writeWav(dir / "sounds" / "click.wav", kClickFrames, 8192);  // 0.25
        return dir;
    }

    AudioSourceTest() : dir(makeContent()), engine(sr::EngineConfig{dir, std::nullopt, 1}) {
        engine.log().toStderr = false;
    }
    ~AudioSourceTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void load(const std::string& json) {
        const auto errors = engine.loadSceneFromJson("Test", nlohmann::json::parse(json), "scenes/Test.json");
        // ASSERT leaves only this helper, so after a load error the calling test still goes on.
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    void steps(int n, double seconds = kStep) {
        for (int i = 0; i < n; ++i) engine.step(seconds);
    }
    AudioSource& source(const std::string& name, const std::string& clip = "tone") {
        // The scene keeps the object; the reference holds until that object is destroyed.
        // playOnAwake is left alone here, so a test starts the sound itself. An empty clip name
        // gives a source with nothing to play.
        AudioSource* s = engine.scene().createObject(name).addComponent<AudioSource>();
        s->clip.name = clip;
        return *s;
    }
    AudioSystem& audio() { return engine.service<AudioSystem>(); }

    // Must stay declared before engine: members are initialised in this order, and engine's
    // configuration reads dir.
    fs::path dir;
    sr::Engine engine;
};

struct TimingCase {
    const char* name;
    float pitch;
    int frames;
    double lastFrame;  // one more frame of this length (0: none)
    bool playing;
};

TEST_F(AudioSourceTest, IsPlayingUntilLengthOverPitchHasPassed) {
    // The time to the end is length / |pitch|: 0.125 s is 8 steps at pitch 1, 4 at pitch 2 and 16
    // at 0.5. Reaching the end exactly counts as over. A negative pitch begins at the clip's end
    // and runs to its start, which takes just as long.
    const TimingCase cases[] = {
        {"pitch 1, a frame before the end", 1, 7, 0, true},
        {"pitch 1, just before the end", 1, 7, kStep - 1e-4, true},
        {"pitch 1, at the end", 1, 8, 0, false},
        {"pitch 1, just after the end", 1, 7, kStep + 1e-4, false},
        {"pitch 2, just before half the length", 2, 3, kStep - 1e-4, true},
        {"pitch 2, at half the length", 2, 4, 0, false},
        {"pitch 2, just after half the length", 2, 3, kStep + 1e-4, false},
        {"pitch 0.5, just before twice the length", 0.5f, 15, kStep - 1e-4, true},
        {"pitch 0.5, at twice the length", 0.5f, 16, 0, false},
        {"pitch -1 plays backwards, just before the start", -1, 7, kStep - 1e-4, true},
        {"pitch -1 plays backwards, at the start", -1, 8, 0, false},
    };
    AudioSource& s = source("Speaker");
    for (const auto& c : cases) {
        s.pitch = c.pitch;
        s.play();
        ASSERT_TRUE(s.isPlaying()) << c.name;
        steps(c.frames);
        if (c.lastFrame > 0) steps(1, c.lastFrame);
        EXPECT_EQ(s.isPlaying(), c.playing) << c.name;
        s.stop();
    }
}

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeWhateverTheTimeScale) {
    // At scale 0 game time stands still, so the clip can end on its 8th frame only if playback
    // uses the unscaled frame length. Each pass ends by itself and the next play() begins at 0.
    const float scales[] = {1.0f, 0.00001f, 0.0f};
    AudioSource& s = source("Speaker");
    for (float scale : scales) {
        engine.time().setTimeScale(scale);
        s.play();
        steps(7);
        EXPECT_TRUE(s.isPlaying()) << "time scale " << scale;
        EXPECT_FLOAT_EQ(s.playbackTime(), 7 * kStep) << "time scale " << scale;
        steps(1);
        EXPECT_FALSE(s.isPlaying()) << "time scale " << scale;
    }
}

TEST_F(AudioSourceTest, ALoopKeepsPlayingAndWrapsItsTime) {
    AudioSource& s = source("Speaker");
    s.loop = true;
    s.play();
    steps(20);  // 2.5 lengths
    EXPECT_TRUE(s.isPlaying());
    // 20 / 64 = 0.3125 s; less two lengths of 0.125 s that leaves 0.0625 s.
    EXPECT_FLOAT_EQ(s.playbackTime(), 0.0625f);
    s.loop = false;  // the next pass is its last
    steps(4);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapEachWithItsOwnCursorAndLeaveTheMainClipAlone) {
    AudioSource& s = source("Speaker");
    s.loop = true;
    s.volume = 0.8f;
    s.play();
    steps(1);
    s.playOneShot({"click"});
    steps(2);
    s.playOneShot({"click"}, 0.5f);
    EXPECT_EQ(s.oneShotCount(), 2);
    steps(1);
    // Main clip plus two one-shots, each at its own place and volume.
    ASSERT_EQ(audio().voices().size(), 3u);
    // A voice holds the cursor from the start of the latest frame, before that frame's advance.
    // The main clip has run 4 frames and shows 3 * 125 = 375; the second one-shot, started just
    // before this frame, shows 0.
    EXPECT_DOUBLE_EQ(audio().voices()[0].cursor, 3 * 125.0);
    EXPECT_DOUBLE_EQ(audio().voices()[1].cursor, 2 * 125.0);
    EXPECT_DOUBLE_EQ(audio().voices()[2].cursor, 0.0);
    // A one-shot's volume is the source's times its own: 0.8 * 1 = 0.8 and 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(audio().voices()[1].volume, 0.8f);
    EXPECT_FLOAT_EQ(audio().voices()[2].volume, 0.4f);
    steps(1);  // the first one-shot has had its 4 frames
    EXPECT_EQ(s.oneShotCount(), 1);
    steps(2);
    EXPECT_EQ(s.oneShotCount(), 0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.playbackTime(), 7 * kStep);  // the main clip ran on through all of it

    // Without a main clip, the source plays while a one-shot does.
    s.stop();
    s.playOneShot({"click"});
    steps(3);
    EXPECT_TRUE(s.isPlaying());
    steps(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPastTheCapDropTheOldest) {
    AudioSource& s = source("Gun");
    s.playOneShot({"tone"});  // the oldest: it would end a frame before the others
    steps(1);
    // Fills the source up to the cap, with these tones one frame younger than the first. The click
    // then goes over it, and the first tone has to give way.
    for (int i = 1; i < AudioSource::kMaxOneShots; ++i) s.playOneShot({"tone"});
    s.playOneShot({"click"});
    EXPECT_EQ(s.oneShotCount(), AudioSource::kMaxOneShots);
    steps(4);  // the newest, the click, was kept and has ended
    EXPECT_EQ(s.oneShotCount(), AudioSource::kMaxOneShots - 1);
    // The tones left have had 7 of their 8 frames. Had a younger tone been dropped, the first
    // would end here and lower the count.
    steps(3);  // 8 frames after the first tone: it is not there to end
    EXPECT_EQ(s.oneShotCount(), AudioSource::kMaxOneShots - 1);
    steps(1);
    EXPECT_EQ(s.oneShotCount(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsEverythingAndUnPauseGoesOnFromThere) {
    AudioSource& s = source("Speaker");
    s.play();
    s.playOneShot({"click"});
    steps(2);
    s.pause();
    // A paused source counts as not playing, though it keeps its clip, its time and its one-shots.
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    steps(10);
    EXPECT_FLOAT_EQ(s.playbackTime(), 2 * kStep);
    EXPECT_EQ(s.oneShotCount(), 1);
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    steps(2);
    EXPECT_EQ(s.oneShotCount(), 0);  // the click's 4 frames: 2 before the pause, 2 after
    steps(3);
    EXPECT_TRUE(s.isPlaying());
    steps(1);
    EXPECT_FALSE(s.isPlaying());

    // play() on a paused source starts the clip over.
    s.play();
    steps(3);
    s.pause();
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.playbackTime(), 0.0f);
}

TEST_F(AudioSourceTest, StopEndsTheMainClipAndEveryOneShot) {
    AudioSource& s = source("Speaker");
    s.loop = true;
    s.play();
    s.playOneShot({"click"});
    s.playOneShot({"tone"});
    // One frame in, all three sounds still have time to run, so the silence can only come from
    // stop().
    steps(1);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.isPaused());
    EXPECT_EQ(s.oneShotCount(), 0);
    EXPECT_FLOAT_EQ(s.playbackTime(), 0.0f);
    steps(1);
    EXPECT_TRUE(audio().voices().empty());
}

TEST_F(AudioSourceTest, SwitchingTheSourceOffStopsItAndPlayOnAwakeStartsItAgain) {
    enum class How { DisableSource, DeactivateObject, DeactivateParent };
    struct Case {
        const char* name;
        How how;
        bool playOnAwake;
        bool playingAfterwards;
    };
    const Case cases[] = {
        {"disabling the source", How::DisableSource, false, false},
        {"deactivating the object", How::DeactivateObject, false, false},
        {"deactivating a parent", How::DeactivateParent, false, false},
        {"re-enabled with playOnAwake", How::DisableSource, true, true},
        {"reactivated with playOnAwake", How::DeactivateParent, true, true},
    };
    for (const auto& c : cases) {
        sr::GameObject& parent = engine.scene().createObject("Room");
        sr::GameObject& go = engine.scene().createObject("Radio", &parent);
        auto* s = go.addComponent<AudioSource>();
        s->clip.name = "tone";
        s->loop = true;
        s->playOnAwake = c.playOnAwake;
        s->play();
        s->playOneShot({"click"});
        // After 3 frames the click has one left, so a count of 0 further down means that switching
        // off ended it.
        steps(3);
        auto set = [&](bool on) {
            if (c.how == How::DisableSource) s->setEnabled(on);
            if (c.how == How::DeactivateObject) go.setActive(on);
            if (c.how == How::DeactivateParent) parent.setActive(on);
        };
        set(false);
        EXPECT_FALSE(s->isPlaying()) << c.name;
        EXPECT_EQ(s->oneShotCount(), 0) << c.name;
        steps(1);
        EXPECT_TRUE(audio().voices().empty()) << c.name;
        set(true);
        // Coming back on does not resume the old sound. Without playOnAwake the source stays
        // silent; with it the clip starts at once, before any frame.
        EXPECT_EQ(s->isPlaying(), c.playingAfterwards) << c.name;
        EXPECT_FLOAT_EQ(s->playbackTime(), 0.0f) << c.name << ": not playing, or from the start";
        // A playOnAwake case leaves its loop running. Destroying the parent with its child keeps
        // that voice out of the next case's empty-list check.
        engine.scene().destroy(&parent);
        steps(1);
    }
}

TEST_F(AudioSourceTest, ContentSetsTheFieldsAndPlayOnAwakeStartsWithTheScene) {
    load(R"([
      {"name": "Ambience", "components": [{"type": "AudioSource", "clip": {"sound": "tone"}, "loop": true,
        "playOnAwake": true, "volume": 0.3, "pitch": 0.9, "spatialBlend": 1, "minDistance": 2,
        "maxDistance": 20, "rolloffMode": 1, "panStereo": -0.5, "mute": true}]},
      {"name": "Menu", "components": [{"type": "AudioSource", "clip": {"sound": "click"}}]},
      {"name": "Hidden", "active": false, "components": [{"type": "AudioSource", "clip": {"sound": "click"},
        "playOnAwake": true}]}
    ])");
    // No frame has run since the load: playOnAwake starts the sound while the scene is loaded.
    // Menu does not set it and stays silent.
    auto& ambience = *engine.scene().find("Ambience")->getComponent<AudioSource>();
    EXPECT_TRUE(ambience.isPlaying());
    EXPECT_TRUE(ambience.loop);
    EXPECT_FLOAT_EQ(ambience.volume, 0.3f);
    EXPECT_FLOAT_EQ(ambience.pitch, 0.9f);
    EXPECT_FLOAT_EQ(ambience.spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(ambience.minDistance, 2.0f);
    EXPECT_FLOAT_EQ(ambience.maxDistance, 20.0f);
    EXPECT_EQ(ambience.rolloffMode, sr::AudioRolloff::Linear);
    EXPECT_FLOAT_EQ(ambience.panStereo, -0.5f);
    EXPECT_TRUE(ambience.mute);  // muted, yet playing
    EXPECT_FALSE(engine.scene().find("Menu")->getComponent<AudioSource>()->isPlaying());
    sr::GameObject& hidden = *engine.scene().find("Hidden");
    EXPECT_FALSE(hidden.getComponent<AudioSource>()->isPlaying());
    // An inactive object holds its playOnAwake back until it is activated, which then starts the
    // sound without a step.
    hidden.setActive(true);
    EXPECT_TRUE(hidden.getComponent<AudioSource>()->isPlaying());
}

TEST_F(AudioSourceTest, EveryStartIsTracedAndCountedPerSource) {
    engine.trace().setRecording(true);
    AudioSource& gun = source("Gun", "tone");
    AudioSource& other = source("Other", "tone");
    // Serials are shared by all sources: the four starts below take before + 1 to before + 4 in
    // order, and gun owns the first three.
    const std::uint64_t before = audio().startSerial();
    gun.play();
    gun.playOneShot({"click"});
    gun.play();  // a restart is a start too
    other.play();
    EXPECT_EQ(gun.startCount(), 3u);
    EXPECT_EQ(other.startCount(), 1u);
    EXPECT_EQ(audio().startSerial(), before + 4);
    EXPECT_EQ(gun.lastStartSerial(), before + 3);
    EXPECT_EQ(gun.lastStartSerial("click"), before + 2);
    EXPECT_EQ(gun.lastStartSerial("nothing"), 0u);
    // Strictly after: the start at before + 1 is left out, but tone is still listed for its
    // restart at before + 3. After before + 3 nothing is left, as before + 4 belongs to other.
    EXPECT_EQ(gun.clipsStartedAfter(before + 1), (std::vector<std::string>{"tone", "click"}));
    EXPECT_TRUE(gun.clipsStartedAfter(before + 3).empty());

    std::vector<nlohmann::json> sounds;
    for (const auto& e : engine.trace().recorded()) {
        if (e["event"] == "sound") sounds.push_back(e);
    }
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(sounds[0]["object"], "Gun");
    EXPECT_EQ(sounds[0]["clip"], "tone");
    EXPECT_EQ(sounds[0]["oneShot"], false);
    EXPECT_EQ(sounds[1]["clip"], "click");
    EXPECT_EQ(sounds[1]["oneShot"], true);
    EXPECT_EQ(sounds[3]["object"], "Other");
}

TEST_F(AudioSourceTest, NothingToPlayStartsNothing) {
    engine.trace().setRecording(true);
    AudioSource& s = source("Speaker", "");
    s.play();
    s.playOneShot({});
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.startCount(), 0u);

    // A sound that is not in the content is reported once, naming the file, and never starts.
    s.clip.name = "missing";
    s.play();
    s.play();
    s.playOneShot({"missing"});
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.startCount(), 0u);
    // Three attempts, two as main clip and one as one-shot, share one report because the failed
    // load is remembered. The empty names above added none.
    EXPECT_EQ(engine.log().count(sr::LogLevel::Error), 1u);
    EXPECT_TRUE(engine.log().contains("sounds/missing.wav: cannot read the file"));
    EXPECT_EQ(engine.trace().count("sound", {}), 0u);
}

TEST_F(AudioSourceTest, ChangingTheClipEndsTheOneThatPlays) {
    AudioSource& s = source("Speaker", "tone");
    s.loop = true;
    s.play();
    s.playOneShot({"click"});
    steps(1);
    // The change counts at once, without a step or a play(): the tone is over and its time reads
    // 0, but click does not start as the main clip.
    s.clip.name = "click";
    EXPECT_TRUE(s.isPlaying()) << "the one-shot plays on";
    EXPECT_FLOAT_EQ(s.playbackTime(), 0.0f);
    steps(1);
    ASSERT_EQ(audio().voices().size(), 1u);
    EXPECT_EQ(audio().voices()[0].clip->samples(), kClickFrames);
    // What "clear the clip" of a weapon's source and then play() does: nothing new starts.
    s.clip.name.clear();
    s.play();
    // The two starts are the tone and the one-shot. The click has had 2 of its 4 frames, and the
    // two below end it.
    EXPECT_EQ(s.startCount(), 2u);
    EXPECT_EQ(s.oneShotCount(), 1);
    steps(2);
    EXPECT_FALSE(s.isPlaying());
}

struct SeekCase {
    const char* name;
    bool loop;
    float pitch;
    float seconds;
    bool playing;
    float timeAfterOneFrame;
};

TEST_F(AudioSourceTest, TheTimeFieldReadsAndSeeksTheMainClip) {
    // Each expected time is the target moved on by one frame: 0.0625 + 0.015625 = 0.078125. In the
    // loop 0.15625 wraps to 0.03125 and moves on to 0.046875. From 0.124 the frame passes 0.125,
    // so the clip ends and reads 0. A target below 0 becomes 0.
    const SeekCase cases[] = {
        {"into the middle", false, 1, 0.0625f, true, 0.078125f},
        {"just before the end", false, 1, 0.124f, false, 0.0f},
        {"at the end of a one-time clip: it is over", false, 1, 0.125f, false, 0.0f},
        {"past the end of a loop wraps", true, 1, 0.15625f, true, 0.046875f},
        {"before the start is the start", false, 1, -1.0f, true, 0.015625f},
        {"backwards from the middle", false, -1, 0.0625f, true, 0.046875f},
    };
    const sr::TypeInfo& type = sr::typeInfoOf<AudioSource>();
    // Goes through the type's field table by name rather than the C++ accessors, so both ways to
    // seek are covered.
    const sr::FieldInfo* time = type.findField("time");
    const sr::FieldInfo* playing = type.findField("isPlaying");
    ASSERT_TRUE(time && playing);
    AudioSource& s = source("Speaker");
    for (const auto& c : cases) {
        s.loop = c.loop;
        s.pitch = c.pitch;
        s.play();
        std::string error;
        ASSERT_TRUE(time->set(s, sr::Value(c.seconds), error)) << error;
        steps(1);
        EXPECT_EQ(s.isPlaying(), c.playing) << c.name;
        EXPECT_EQ(*playing->get(s).as<bool>(), c.playing) << c.name;
        EXPECT_NEAR(*time->get(s).as<float>(), c.timeAfterOneFrame, 1e-6f) << c.name;
        s.stop();
    }
    // From code the same, at once.
    s.pitch = 1;
    s.play();
    s.setPlaybackTime(0.1f);
    EXPECT_FLOAT_EQ(s.playbackTime(), 0.1f);
    EXPECT_FLOAT_EQ(*time->get(s).as<float>(), 0.1f);
    // Writing the read-out of isPlaying changes nothing: the next frame shows the truth again.
    std::string error;
    ASSERT_TRUE(playing->set(s, sr::Value(false), error));
    steps(1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(*playing->get(s).as<bool>());
}

TEST_F(AudioSourceTest, ScriptsReachTheOperationsByName) {
    AudioSource& s = source("Speaker");
    std::string error;
    ASSERT_TRUE(s.callOperation("play", {}, &error)) << error;
    EXPECT_TRUE(s.isPlaying());
    ASSERT_TRUE(s.callOperation("pause", {}, &error)) << error;
    EXPECT_TRUE(s.isPaused());
    ASSERT_TRUE(s.callOperation("unPause", {}, &error)) << error;
    EXPECT_TRUE(s.isPlaying());
    // The clip is passed as its plain name, and the volume follows as a second Value.
    ASSERT_TRUE(s.callOperation("playOneShot", {sr::Value("click"), sr::Value(0.5f)}, &error)) << error;
    EXPECT_EQ(s.oneShotCount(), 1);
    ASSERT_TRUE(s.callOperation("stop", {}, &error)) << error;
    EXPECT_FALSE(s.isPlaying());
}

// Adds nothing to the fixture; a class of its own gives the listener tests their own suite name.
class AudioListenerTest : public AudioSourceTest {};

TEST_F(AudioListenerTest, TheListenerIsWhereSoundsAreHeardFrom) {
    load(R"([
      {"name": "Camera", "transform": {"position": [5, 0, 0], "rotation": [0, 90, 0]},
       "components": [{"type": "AudioListener"}]},
      {"name": "Radio", "transform": {"position": [5, 0, 10]},
       "components": [{"type": "AudioSource", "clip": {"sound": "tone"}, "loop": true, "playOnAwake": true,
                       "spatialBlend": 1, "minDistance": 100}]}
    ])");
    steps(1);
    const sr::ListenerState& l = audio().listenerState();
    EXPECT_FLOAT_EQ(l.position.x, 5.0f);
    ASSERT_EQ(audio().voices().size(), 1u);
    EXPECT_FLOAT_EQ(audio().voices()[0].position.z, 10.0f);
    // Facing +X, the listener has +Z, and so the radio, on its left.
    audio().setOutputFormat(48000, 2);
    std::vector<float> out(2 * 16);
    audio().render(out.data(), 16);
    // The radio is 10 away, within minDistance 100, so distance takes nothing off. It sits exactly
    // to the left, so the left channel gets the full 0.5 and the right nothing. Samples are
    // interleaved, left first.
    EXPECT_NEAR(out[0], 0.5f, 1e-4f);
    EXPECT_NEAR(out[1], 0.0f, 1e-4f);

    // With the listener gone, the origin facing +Z hears the radio ahead and a little right.
    engine.scene().find("Camera")->setActive(false);
    steps(1);
    EXPECT_EQ(audio().activeListener(), nullptr);
    EXPECT_FLOAT_EQ(audio().listenerState().position.x, 0.0f);
    audio().render(out.data(), 16);
    EXPECT_GT(out[1], out[0]);
}

TEST_F(AudioListenerTest, ASecondListenerIsReportedAndTheFirstKeepsHearing) {
    load(R"([
      {"name": "Camera", "components": [{"type": "AudioListener"}]},
      {"name": "Spare", "transform": {"position": [1, 2, 3]}, "components": [{"type": "AudioListener"}]}
    ])");
    EXPECT_TRUE(engine.log().contains("Spare: another AudioListener is enabled; Camera keeps hearing the scene"));
    EXPECT_EQ(&audio().activeListener()->gameObject(), engine.scene().find("Camera"));
    // Spare stays known while it waits, so it takes over at once when Camera goes, with no step
    // needed.
    engine.scene().find("Camera")->setActive(false);
    EXPECT_EQ(&audio().activeListener()->gameObject(), engine.scene().find("Spare"));
}

TEST_F(AudioListenerTest, RunWideVolumeAndPauseAll) {
    AudioSource& s = source("Music");
    s.loop = true;
    s.play();
    audio().setOutputFormat(kRate, 2);
    std::vector<float> out(2 * 8);
    struct Case {
        const char* name;
        float volume;
        float expected;
    };
    // The run-wide volume multiplies the tone's 0.5: at 0.5 the output is 0.25. Values above 1 are
    // held at 1, so 1.5 gives 0.5 and not 0.75.
    const Case cases[] = {
        {"full", 1.0f, 0.5f},
        {"half", 0.5f, 0.25f},
        {"silent", 0.0f, 0.0f},
        {"above 1 is 1", 1.5f, 0.5f},
    };
    for (const auto& c : cases) {
        audio().setListenerVolume(c.volume);
        steps(1);
        audio().render(out.data(), 8);
        EXPECT_NEAR(out[0], c.expected, 1e-4f) << c.name;
    }
    audio().setListenerVolume(1);

    // Pause-all holds every cursor and silences the output; the sources still count as playing.
    steps(1);
    // 5 frames so far, or 0.078125 s. If the pause did not hold, the 5 below would take the loop
    // past its 8-frame end and the time would wrap.
    const float held = s.playbackTime();
    audio().setListenerPaused(true);
    steps(5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.playbackTime(), held);
    audio().render(out.data(), 8);
    EXPECT_EQ(out[0], 0.0f);
    audio().setListenerPaused(false);
    steps(1);
    EXPECT_FLOAT_EQ(s.playbackTime(), held + static_cast<float>(kStep));
}

TEST_F(AudioListenerTest, RenderGoesOnFromWhereTheLastCallStopped) {
    // A clip that counts its own frames, so the output shows the cursor.
    std::vector<float> ramp(100);
    // Frame i holds 0.001 * i, and clip and output share one rate, so output frame 25 should read
    // 0.025.
    for (int i = 0; i < 100; ++i) ramp[static_cast<std::size_t>(i)] = 0.001f * static_cast<float>(i);
    audio().addClip(sr::AudioClip::fromSamples("ramp", kRate, 1, ramp));
    AudioSource& s = source("Speaker", "ramp");
    s.play();
    // A normal step covers 125 samples and would end this clip of 100.
    steps(1, 0.0);  // a frame of no length: the voice is taken where it starts
    audio().setOutputFormat(kRate, 1);
    std::vector<float> whole(40), first(25), second(15);
    // A copy of the voices taken before render() runs, so that mix() starts from the same cursor
    // and gives all 40 frames in one go as the reference.
    const std::vector<sr::MixVoice> snapshot = audio().voices();
    sr::mix(snapshot, audio().listenerState(), whole.data(), 40, kRate, 1);
    audio().render(first.data(), 25);
    audio().render(second.data(), 15);
    for (std::size_t i = 0; i < 25; ++i) EXPECT_FLOAT_EQ(first[i], whole[i]) << i;
    // A render() that started over would give 0 at second[0] instead of 0.025.
    for (std::size_t i = 0; i < 15; ++i) EXPECT_FLOAT_EQ(second[i], whole[25 + i]) << i;
    // Rendering never moves the sources themselves: their clock is the frame's.
    EXPECT_FLOAT_EQ(s.playbackTime(), 0.0f);
}

}  // namespace
