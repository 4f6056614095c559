/*
 * Runs short scripts against a real engine to pin down what `expect-played` counts as a start. The
 * fixture writes two small sound files into a directory of its own and points the engine at it.
 * Each table row then goes through run(), which reloads the scene, adds the audio commands to a
 * new runner and returns the exit code, leaving the messages in `err`. The rows check both, so a
 * script must fail for the right reason.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/AudioScriptCommands.h"
#include "app/ScriptRunner.h"
#include "platform/engine.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/LittleEndian.h"

namespace {

namespace fs = std::filesystem;

// A second of 8-bit mono silence at 8 kHz: enough for a sound to exist.
void writeWav(const fs::path& file) {
    const std::uint32_t frames = 8000;
    std::string s = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk, 8 for
    // the data header, then the samples, here 8036.
    put32(s, 36 + frames);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, 8000);
    // Bytes per second: 8000 frames of one channel at one byte each, so it equals the sample rate
    // above.
    put32(s, 8000);
    put16(s, 1);
    put16(s, 8);
    s += "data";
    put32(s, frames);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 0x80 and not zero.
    s += std::string(frames, '\x80');
    std::ofstream(file, std::ios::binary) << s;
}

// Plays its object's sound after a number of frames, so a script has something to wait for.
class LatePlayer final : public sr::Component {
public:
    static void reflect(sr::Reflection<LatePlayer>& r) { r.field("frames", &LatePlayer::frames); }
    void update() override {
        // The test reads the value before the decrement: with 10 the sound starts on the eleventh
        // update. The counter then goes negative, so later updates do not start it again.
        if (frames-- == 0) getComponent<sr::AudioSource>()->play();
    }
    int frames = 0;
};

// Ambience starts on load, before any script line. Radio has two sources with different clips, and
// only the second plays by itself. Level has no source of its own, only its child has.
const char* kScene = R"([
  {"name": "Gun", "components": [{"type": "AudioSource", "clip": {"sound": "tone"}}]},
  {"name": "Ambience", "components": [{"type": "AudioSource", "clip": {"sound": "tone"}, "playOnAwake": true}]},
  {"name": "Radio", "components": [{"type": "AudioSource", "clip": {"sound": "tone"}},
                                   {"type": "AudioSource", "clip": {"sound": "click"}, "playOnAwake": true}]},
  {"name": "Timer", "components": [{"type": "AudioSource", "clip": {"sound": "tone"}},
                                   {"type": "LatePlayer", "frames": 10}]},
  {"name": "Level", "children": [{"name": "Speaker", "components": [{"type": "AudioSource",
                                  "clip": {"sound": "tone"}}]}]}
])";

class AudioScriptCommandsTest : public ::testing::Test {
protected:
    static fs::path makeContent() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep runs side by side out of each other's files.
        fs::path dir = fs::path(::testing::TempDir()) /
                       ("strongroom_audio_script_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sounds");
        writeWav(dir / "sounds" / "tone.wav");
        writeWav(dir / "sounds" / "click.wav");
        return dir;
    }
    AudioScriptCommandsTest() : dir(makeContent()), engine(sr::EngineConfig{dir, std::nullopt, 1}) {
        engine.log().toStderr = false;
        // Must come before run(), because the scene names this type.
        engine.registry().add<LatePlayer>("LatePlayer");
    }
    ~AudioScriptCommandsTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A fresh scene for every script; the commands are added once it is loaded, as the app does
    // before the first line runs.
    int run(const std::string& text) {
        auto errors = engine.loadSceneFromJson("Fixture", nlohmann::json::parse(kScene), "fixture.json");
        // The streamed text is evaluated only when the check fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        err.str("");
        sr::app::ScriptRunner runner(engine, 60, "");
        sr::app::addAudioScriptCommands(runner);
        return runner.runText(text, "t.txt", err);
    }
    // Declared before `engine`: members are initialised in this order, and the engine's
    // configuration takes this path.
    fs::path dir;
    sr::Engine engine;
    std::ostringstream err;
};

struct ScriptCase {
    const char* name;
    const char* script;
    // 0 when each line holds, 1 when an expectation is not met, 2 when a line cannot be carried
    // out.
    int exitCode;
    const char* message;  // part of what the runner prints
};

TEST_F(AudioScriptCommandsTest, ExpectPlayedSeesStartsSinceThePreviousLook) {
    // The two Timer rows bracket one start: at 60 frames a second the eleventh update falls near
    // 0.18 s, inside a wait of 1 s but after one of 0.1 s.
    const ScriptCase cases[] = {
        {"a play", "call Gun AudioSource.play\nexpect-played Gun", 0, ""},
        {"a play of the named clip", "call Gun AudioSource.play\nexpect-played Gun \"tone\"", 0, ""},
        {"a one-shot", "call Gun AudioSource.playOneShot \"click\" 1\nexpect-played Gun \"click\"", 0, ""},
        {"another clip is not the one asked for",
         "call Gun AudioSource.play\nexpect-played Gun \"click\"",
         1,
         "t.txt:2: expected Gun to start \"click\" since the previous expect-played, got \"tone\""},
        {"nothing started",
         "frames 1\nexpect-played Gun",
         1,
         "t.txt:2: expected Gun to start a sound since the previous expect-played, got no start"},
        {"a start is seen by one line only",
         "call Gun AudioSource.play\nexpect-played Gun\nexpect-played Gun",
         1,
         "t.txt:3: expected Gun"},
        {"a look at one clip moves the mark for all",
         "call Gun AudioSource.play\n"
         "call Gun AudioSource.playOneShot \"click\" 1\n"
         "expect-played Gun \"click\"\nexpect-played Gun \"tone\"",
         1,
         "t.txt:4: expected Gun to start \"tone\""},
        {"starts before the script do not count", "expect-played Ambience", 1, "got no start"},
        {"any source of the object", "activate Radio false\nactivate Radio true\nexpect-played Radio \"click\"", 0, ""},
        {"a source on a child is not the object's",
         "call Level/Speaker AudioSource.play\nexpect-played Level",
         2,
         "no AudioSource on Level"},
        {"waiting for a later start", "until 1 expect-played Timer", 0, ""},
        {"waiting too short", "until 0.1 expect-played Timer", 1, "got no start (after 0.1 s)"},
        {"a path that leads nowhere", "expect-played Nowhere", 2, "t.txt:1:"},
        {"no path", "expect-played", 2, "expect-played PATH [\"clip\"]"},
        {"too many words", "expect-played Gun \"tone\" \"click\"", 2, "expect-played PATH [\"clip\"]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.script), c.exitCode) << c.name << "\n" << err.str();
        // An empty message is found in any text, so for the passing rows the exit code alone
        // decides.
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << "\n" << err.str();
    }
}

}  // namespace
