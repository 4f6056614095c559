// Subtitles: the shipped lines, the file's errors, when a line is up, and a real audio source
// followed through the engine.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "client/Subtitles.h"
#include "platform/engine.h"

namespace sr::client {
namespace {

const std::filesystem::path kContent = STRONGROOM_CONTENT_DIR;

// Runs against the shipped subtitles.json, so an edit to that file, or a voice clip renamed under
// sounds, can fail it without any change in code.
TEST(SubtitleTable, EveryVoiceLineOfTheGameHasItsWordsAndItsSpeaker) {
    SubtitleTable table;
    std::string error;
    ASSERT_TRUE(table.load(kContent / "subtitles.json", "subtitles.json", error)) << error;
    struct Line {
        const char* clip;
        const char* speaker;
    };
    // Only the clips listed here are looked up, so a new voice line needs its own row before this
    // test covers it.
    const Line lines[] = {
        {"HeyStop", "Robber"},
        {"PutYourGunDown", "Robber"},
        {"IWillKillHim", "Robber"},
        {"PutGunDownOrIWillKill", "Robber"},
        {"HelpMe1", "Hostage"},
        {"HelpMe2", "Hostage"},
        {"AreaCovered", "Agent"},
        {"GrabTheCash", "Robber"},
        {"EveryOneFreeze", "Robber"},
    };
    for (const Line& l : lines) {
        const SubtitleLine* found = table.find(l.clip);
        // An ASSERT rather than an EXPECT, because the checks below dereference the pointer.
        ASSERT_NE(found, nullptr) << l.clip;
        EXPECT_EQ(found->speaker, l.speaker) << l.clip;
        EXPECT_FALSE(found->text.empty()) << l.clip;
        EXPECT_TRUE(std::filesystem::exists(kContent / "sounds" / (std::string(l.clip) + ".wav"))) << l.clip;
    }
    // Pins the on-screen form too: shown() puts the speaker and a colon before the words.
    EXPECT_EQ(table.find("HeyStop")->shown(), "Robber: Hey! Stop right there!");
    EXPECT_EQ(table.find("GamePlayMusic"), nullptr) << "music and effects have no words";
}

TEST(SubtitleTable, ABadFileNamesItselfAndThePlaceAndKeepsTheLinesItHad) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule, from JSON syntax down to a single field. The messages narrow in
    // step: line and column for a syntax error, then the entry, then the clip and its field.
    const Case cases[] = {
        {"{", "subs.json: line 1, column 2"},
        {"[]", "subs.json: expected an object"},
        {R"({"lines": {}, "extra": 1})", "subs.json: unknown entry \"extra\""},
        {R"({"lines": []})", "subs.json: lines: expected an object"},
        {R"({})", "subs.json: lines: expected an object of clip names, got nothing"},
        {R"({"lines": {"A": "words"}})", "subs.json: lines.\"A\": expected {"},
        {R"({"lines": {"A": {"speaker": "B"}}})", "subs.json: lines.\"A\".text: the line is empty"},
        {R"({"lines": {"A": {"text": 3}}})", "subs.json: lines.\"A\".text: expected a string, got 3"},
        {R"({"lines": {"A": {"text": "x", "mood": "sad"}}})", "subs.json: lines.\"A\": unknown field \"mood\""},
        {R"({"lines": {"": {"text": "x"}}})", "subs.json: lines.\"\": a clip name is needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SubtitleTable table;
        std::string error;
        // A good table goes in first so that the failed parse has something to lose. A parse that
        // cleared or half filled the table before finding the error would drop "Kept".
        ASSERT_TRUE(table.parse(R"({"lines": {"Kept": {"speaker": "S", "text": "t"}}})", "subs.json", error));
        EXPECT_FALSE(table.parse(c.text, "subs.json", error));
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // message must open with the expected words, and whatever follows them is free to change.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_NE(table.find("Kept"), nullptr);
    }
}

TEST(SubtitleTrack, ALineShowsWhileItsClipSoundsAndLongEnoughToRead) {
    const SubtitleLine line{"Robber", "Hey!"};
    const double min = SubtitleTrack::kMinSeconds;
    struct Case {
        const char* name;
        double seconds;          // the clip's length
        double silencedAt;       // < 0: never
        double shownAt, goneAt;  // checked times
    };
    // The times straddle each line's end. A 3 s clip started at 10.0 is still up at 12.9 and gone
    // at exactly 13.0, so the end itself is outside the span, while the start at 10.0 is inside
    // it.
    const Case cases[] = {
        {"a long clip: as long as it sounds", 3.0, -1, 2.9, 3.0},
        {"a short clip: the reading time", 0.4, -1, min - 0.01, min},
        {"a short clip that ends by itself keeps its reading time", 0.4, 0.4, min - 0.01, min},
        {"a clip stopped half way goes at once", 3.0, 1.0, 0.99, 1.0},
        {"a clip of no length still reads", 0.0, -1, min - 0.01, min},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleTrack track;
        // Every time in a case is an offset from this start at 10.0, which keeps a mix-up of clock
        // time and elapsed time from passing unnoticed.
        track.start(1, "HeyStop", line, 10.0, c.seconds);
        EXPECT_EQ(track.visible(9.99).size(), 0u) << "not before it starts";
        ASSERT_EQ(track.visible(10.0).size(), 1u);
        // Silence means two things here. At 0.4 in a 0.4 s clip it is the clip's own end and the
        // reading time still runs; at 1.0 in a 3 s clip it is a cut, and the line goes at that
        // moment.
        if (c.silencedAt >= 0) track.silenced(1, 10.0 + c.silencedAt);
        EXPECT_EQ(track.visible(10.0 + c.shownAt).size(), 1u);
        EXPECT_EQ(track.visible(10.0 + c.goneAt).size(), 0u);
        EXPECT_TRUE(track.prune(10.0 + c.goneAt).empty()) << "nothing left to watch";
    }
}

TEST(SubtitleTrack, TheSameClipAgainReplacesItsLineAndTheNewestLinesWin) {
    SubtitleTrack track;
    track.start(1, "HelpMe2", {"Hostage", "Help!"}, 0, 2);
    // Same source and same clip while the first line is still up: at 1.5 both starts would be
    // showing, so a count of one proves the line was replaced and not added.
    track.start(1, "HelpMe2", {"Hostage", "Help!"}, 1, 2);
    auto shown = track.visible(1.5);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].start, 1);
    EXPECT_EQ(track.visible(2.5).size(), 1u) << "the second start runs its own length";

    // With these two, three lines are live at 1.5, started at 1, 1.2 and 1.4. The cap leaves out
    // the oldest, HelpMe2.
    track.start(2, "HeyStop", {"Robber", "Hey!"}, 1.2, 2);
    track.start(3, "AreaCovered", {"Agent", "Covered."}, 1.4, 2);
    shown = track.visible(1.5);
    ASSERT_EQ(shown.size(), SubtitleTrack::kMaxShown);
    EXPECT_EQ(shown[0].clip, "HeyStop");
    EXPECT_EQ(shown[1].clip, "AreaCovered") << "oldest first, the newest at the bottom";
    // A source falling silent takes only its own lines.
    track.silenced(2, 1.6);
    // HelpMe2 comes back once HeyStop is cut off, so the cap only hides a line and must not remove
    // it from the track.
    shown = track.visible(1.7);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].clip, "HelpMe2");
}

// A scene with one audio source, its clip a voice line; the watcher sees what the engine plays.
TEST(SubtitleWatcher, FollowsAVoiceClipFromItsStartToItsEndOrItsStop) {
    Engine engine(EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 1});
    engine.log().stderrLevel = LogLevel::Error;
    app::registerAll(engine.registry());
    // Two sources, one with a line in the table and one without, so the watcher has to tell a
    // voice from other sound.
    const auto errors = engine.loadSceneFromJson("Talk",
                                                 nlohmann::json::parse(R"([
        {"name": "Voice", "components": [{"type": "AudioSource", "clip": {"sound": "HeyStop"}}]},
        {"name": "Music", "components": [{"type": "AudioSource", "clip": {"sound": "GamePlayMusic"}}]}
    ])"),
                                                 "scenes/Talk.json");
    // Must stop the test on failure, since the lookups below dereference what find returns.
    ASSERT_TRUE(errors.empty()) << errors.front();
    SubtitleWatcher watcher;
    std::string error;
    ASSERT_TRUE(watcher.table.load(kContent / "subtitles.json", "subtitles.json", error)) << error;
    auto* voice = engine.scene().find("Voice")->getComponent<AudioSource>();
    auto* music = engine.scene().find("Music")->getComponent<AudioSource>();
    AudioSystem& audio = engine.service<AudioSystem>();
    const double length = audio.clip("HeyStop")->lengthSeconds();
    // With a shorter clip the reading time would keep the line up past the sound, and the check
    // just after the clip's end would fail.
    ASSERT_GT(length, SubtitleTrack::kMinSeconds) << "the case wants a line longer than the reading time";

    const double dt = 1.0 / 60;
    // The engine steps first, so the watcher sees the audio as that frame left it and stamps it
    // with the same frame's time. A play() or stop() is therefore picked up by the next call.
    const auto step = [&] {
        engine.step(dt);
        watcher.update(audio, engine.realTime());
    };
    step();
    music->play();
    voice->play();
    step();
    auto shown = watcher.track.visible(engine.realTime());
    ASSERT_EQ(shown.size(), 1u) << "the music has no line";
    EXPECT_EQ(shown[0].line.speaker, "Robber");
    // The end is reckoned from the start the track recorded, not from the call to play(). The 0.1
    // s margins on either side are six steps of 1/60 s, more than the one step by which a loop can
    // overshoot.
    const double started = shown[0].start;
    while (engine.realTime() < started + length - 0.1) step();
    EXPECT_EQ(watcher.track.visible(engine.realTime()).size(), 1u) << "still sounding";
    while (engine.realTime() < started + length + 0.1) step();
    EXPECT_EQ(watcher.track.visible(engine.realTime()).size(), 0u) << "over with its clip";

    // Started again and stopped half way (a skipped cut scene): gone in the same frame.
    voice->play();
    step();
    ASSERT_EQ(watcher.track.visible(engine.realTime()).size(), 1u);
    step();
    // Only a few frames into a clip longer than the reading time, neither limit has run out, so
    // the line can go only because the watcher noticed the stop.
    voice->stop();
    step();
    EXPECT_EQ(watcher.track.visible(engine.realTime()).size(), 0u);
}

}  // namespace
}  // namespace sr::client
