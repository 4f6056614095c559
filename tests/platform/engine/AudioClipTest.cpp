/*
 * Writes small WAV files into a temporary folder and checks what the decoder makes of them: the
 * float samples, the message when it refuses a file, and the longest clip it accepts. A helper for
 * each sample layout packs numbers into bytes, wavBytes puts the header in front, and the fixture
 * stores the result and loads it back. The last test goes through AudioSystem instead, to check
 * that a decoded clip and a failed load are both remembered by name.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/LittleEndian.h"

namespace {

namespace fs = std::filesystem;
using sr::AudioClip;
using sr::AudioSystem;

// WAV files are written by the test, byte by byte, so every header field a bad file gets wrong
// is in plain sight.
struct WavFormat {
    std::uint16_t tag = 1;  // 1 PCM, 3 IEEE float
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
};

// The fmt fields are built first so that their length, 16 bytes, can go into both size fields. The
// RIFF size leaves out its own 8-byte header: with two 16-bit samples it is 4 + 8 + 16 + 8 + 4 =
// 40 in a file of 48 bytes.
std::string wavBytes(const WavFormat& f, const std::string& data) {
    std::string fmt;
    put16(fmt, f.tag);
    put16(fmt, f.channels);
    put32(fmt, f.rate);
    // Bits are rounded up to whole bytes: 24-bit mono gives 3 bytes a frame, 16-bit stereo 2 * 2 =
    // 4.
    const std::uint32_t blockAlign = f.channels * ((f.bits + 7u) / 8u);
    put32(fmt, f.rate * blockAlign);
    put16(fmt, blockAlign);
    put16(fmt, f.bits);
    std::string s = "RIFF";
    put32(s, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
    s += "WAVEfmt ";
    put32(s, static_cast<std::uint32_t>(fmt.size()));
    s += fmt;
    s += "data";
    put32(s, static_cast<std::uint32_t>(data.size()));
    s += data;
    return s;
}

std::string pcm8(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += static_cast<char>(x);
    return s;
}
std::string pcm16(const std::vector<int>& v) {
    std::string s;
    for (int x : v) put16(s, static_cast<std::uint16_t>(x));
    return s;
}
// Keeps the low three bytes, lowest first. A negative value works because the cast wraps:
// -0x800000 becomes 0xff800000, stored as 00 00 80.
std::string pcm24(const std::vector<int>& v) {
    std::string s;
    for (int x : v) {
        const auto u = static_cast<std::uint32_t>(x);
        s += static_cast<char>(u & 0xff);
        s += static_cast<char>((u >> 8) & 0xff);
        s += static_cast<char>((u >> 16) & 0xff);
    }
    return s;
}
std::string f32(const std::vector<float>& v) {
    std::string s;
    for (float x : v) {
        std::uint32_t u;
        // Copies the bit pattern, since a cast would convert the value: 0.25f would turn into 0.
        std::memcpy(&u, &x, sizeof u);
        put32(s, u);
    }
    return s;
}

// A content folder of its own per test, with sounds/ in it.
class AudioClipTest : public ::testing::Test {
protected:
    AudioClipTest() {
        // gtest already knows the running test when it constructs the fixture. The process id
        // keeps parallel runs of the same test apart, and a folder left by an earlier run is
        // removed first.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) /
              ("strongroom_audio_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sounds");
    }
    ~AudioClipTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a load opens it. An existing file of that name is replaced.
        std::ofstream(dir / "sounds" / (name + ".wav"), std::ios::binary) << bytes;
    }
    std::shared_ptr<const AudioClip> load(const std::string& name, std::string& error) {
        return AudioClip::loadWav(name, dir / "sounds" / (name + ".wav"), "sounds/" + name + ".wav", error);
    }
    fs::path dir;
};

struct FormatCase {
    const char* name;
    WavFormat format;
    std::string data;
    int frequency;
    int channels;
    std::vector<float> expected;  // interleaved, after conversion
};

TEST_F(AudioClipTest, DecodesEveryPlainLayoutToFloatAtItsOwnRate) {
    // Integer samples are scaled by half their range: 8-bit 192 gives (192 - 128) / 128 = 0.5,
    // 24-bit 0x400000 gives 0x400000 / 0x800000 = 0.5. The top code therefore stays just below 1,
    // while the lowest is exactly -1.
    const FormatCase cases[] = {
        {"8-bit mono (unsigned, 128 is silence)",
         {1, 1, 8000, 8},
         pcm8({128, 255, 0, 192}),
         8000,
         1,
         {0.0f, 127.0f / 128, -1.0f, 0.5f}},
        {"8-bit stereo", {1, 2, 11025, 8}, pcm8({128, 0, 255, 64}), 11025, 2, {0.0f, -1.0f, 127.0f / 128, -0.5f}},
        {"16-bit mono",
         {1, 1, 22050, 16},
         pcm16({0, 16384, -32768, 32767}),
         22050,
         1,
         {0.0f, 0.5f, -1.0f, 32767.0f / 32768}},
        {"16-bit stereo", {1, 2, 44100, 16}, pcm16({-16384, 16384, 8192, 0}), 44100, 2, {-0.5f, 0.5f, 0.25f, 0.0f}},
        {"24-bit mono", {1, 1, 96000, 24}, pcm24({0x400000, -0x800000}), 96000, 1, {0.5f, -1.0f}},
        {"32-bit float stereo, out-of-range values clamped",
         {3, 2, 48000, 32},
         f32({0.25f, -0.75f, 2.0f, -3.0f}),
         48000,
         2,
         {0.25f, -0.75f, 1.0f, -1.0f}},
    };
    for (const auto& c : cases) {
        write("tone", wavBytes(c.format, c.data));
        std::string error;
        auto clip = load("tone", error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        EXPECT_EQ(clip->frequency(), c.frequency) << c.name;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        // samples() counts frames, not single values: four values in stereo are 2 frames, which at
        // 11025 Hz last 2 / 11025 s.
        const int frames = static_cast<int>(c.expected.size()) / c.channels;
        EXPECT_EQ(clip->samples(), frames) << c.name;
        EXPECT_DOUBLE_EQ(clip->lengthSeconds(), static_cast<double>(frames) / c.frequency) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(clip->data()[i], c.expected[i], 1e-6f) << c.name << " sample " << i;
        }
    }
}

struct BadFileCase {
    const char* name;
    std::string bytes;  // empty: no file at all
    const char* message;
};

TEST_F(AudioClipTest, RefusesBadFilesWithAMessageNamingTheFile) {
    // The AVI text is given with its length of 16 because it contains zero bytes that would
    // otherwise end it. The cut at 30 bytes keeps the 12-byte RIFF header, the 8-byte fmt header
    // and 10 of the 16 format bytes.
    const BadFileCase cases[] = {
        {"no such file", "", "sounds/gunshot.wav: cannot read the file"},
        {"a text file", "these are not the samples you are looking for", "sounds/gunshot.wav: not a WAV file"},
        {"shorter than a header", "RIFF", "sounds/gunshot.wav: not a WAV file"},
        {"RIFF of another kind", std::string("RIFF\x04\0\0\0AVI LIST", 16), "sounds/gunshot.wav: not a WAV file"},
        {"cut off after the header",
         wavBytes({}, pcm16({1, 2, 3, 4})).substr(0, 30),
         "sounds/gunshot.wav: unsupported or damaged WAV data"},
        {"a codec nobody decodes",
         wavBytes({0x55, 1, 8000, 16}, pcm16({1, 2})),
         "sounds/gunshot.wav: unsupported or damaged WAV data"},
        {"six channels",
         wavBytes({1, 6, 8000, 16}, pcm16({1, 2, 3, 4, 5, 6})),
         "sounds/gunshot.wav: unsupported format (6 channels; mono or stereo only)"},
        {"no samples", wavBytes({}, ""), "sounds/gunshot.wav: empty (no samples)"},
    };
    for (const auto& c : cases) {
        // Cleared so that a case without bytes finds no file, wherever it stands in the table.
        fs::remove(dir / "sounds" / "gunshot.wav");
        if (!c.bytes.empty()) write("gunshot", c.bytes);
        std::string error;
        EXPECT_FALSE(load("gunshot", error)) << c.name;
        // rfind from position 0 matches only at the start, so this is a prefix test and the
        // message may go on with details.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.name << ": " << error;
    }
}

struct LengthCase {
    const char* name;
    int frames;  // at 1000 Hz: 600,000 frames is ten minutes
    bool accepted;
};

TEST_F(AudioClipTest, AcceptsUpToTenMinutes) {
    const LengthCase cases[] = {
        {"one frame", 1, true},
        {"just under ten minutes", 599'999, true},
        {"exactly ten minutes", 600'000, true},
        {"just over ten minutes", 600'001, false},
    };
    for (const auto& c : cases) {
        write("long", wavBytes({1, 1, 1000, 8}, std::string(static_cast<std::size_t>(c.frames), '\x80')));
        std::string error;
        auto clip = load("long", error);
        EXPECT_EQ(static_cast<bool>(clip), c.accepted) << c.name << ": " << error;
        if (!c.accepted) {
            EXPECT_EQ(error, "sounds/long.wav: too long (600.001 s; at most 600 s)") << c.name;
        }
    }
}

TEST_F(AudioClipTest, TheSystemLoadsEachNameOnceAndReportsAFailureOnce) {
    sr::Engine engine(sr::EngineConfig{dir, std::nullopt, 1});
    engine.log().toStderr = false;
    write("shot", wavBytes({}, pcm16({100, 200})));
    write("broken", "not audio");
    AudioSystem& audio = engine.service<AudioSystem>();

    auto first = audio.clip("shot");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "shot");
    // Rewriting the file does not matter any more: the decoded clip is kept for the run.
    write("shot", "not audio any more");
    // Compares pointers: it must be the same clip object, not an equal one decoded again.
    EXPECT_EQ(audio.clip("shot"), first);

    // Counted from here, so errors logged earlier do not matter; the two failing lookups may add
    // just one.
    const std::size_t errorsBefore = engine.log().count(sr::LogLevel::Error);
    EXPECT_FALSE(audio.clip("broken"));
    EXPECT_FALSE(audio.clip("broken"));
    EXPECT_EQ(engine.log().count(sr::LogLevel::Error), errorsBefore + 1);
    EXPECT_TRUE(engine.log().contains("sounds/broken.wav: not a WAV file"));

    // A sound made in code takes a name like any other.
    audio.addClip(AudioClip::fromSamples("beep", 8000, 1, {0.5f, -0.5f}));
    ASSERT_TRUE(audio.clip("beep"));
    EXPECT_EQ(audio.clip("beep")->samples(), 2);
}

}  // namespace
