/*
 * Exercises the mission's audio component: which source each cue starts, how loud it plays, and
 * when the repeating voice lines fall due. A scene is generated from one table of players, giving
 * every field its own source, so a test can compare start serials before and after a call and name
 * exactly the sources that started. Volumes pass from the saved prefs into the component at load
 * and from there to a source. The repeating lines depend on the scene's name, the controller's
 * flags and the open dialogs, which the tests set directly while stepping game time.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/mission/GameHandler.h"
#include "game/mission/soundManagerGamePlay.h"

namespace sr::test {
namespace {

using game::soundManagerGamePlay;
using nlohmann::json;

// Every sound player of the component, and whether it is music (else an effect).
struct Player {
    // Serves three purposes: the component's field, the name of the child object that holds the
    // source, and the last part of the reference path that links them.
    const char* field;
    // Selects the clip in audioScene() and in clipOf(), which have to agree.
    bool music;
};
// The position in this table is also the index into the vector from serials(), so startedSince()
// can match old and new values.
const Player kPlayers[] = {
    {"MainMenuMusic", true},
    {"SelectionScreenMusic", true},
    {"letterTyping", false},
    {"buttonClicked", false},
    {"cutScene1", false},
    {"levelComplete", false},
    {"levelFail", false},
    {"coinSound", false},
    {"gp", true},
    {"heyStop", false},
    {"putYourGunDown", false},
    {"iWillKillHim", false},
    {"putGunDownOrIWillKill", false},
    {"helpMe1", false},
    {"helpMe2", false},
    {"AreaCovered", false},
    {"grabTheCash", false},
    {"everyOneFreeze", false},
    {"kickDoor", false},
    {"activeAlarm", false},
    {"lockerOpen", false},
    {"neckGrab", false},
    {"objDialogue", false},
};

// The audio object with one source per player under it (music on "AudioMusic", cues on
// "AudioCue"), beside a mission controller and a HUD whose objects stay inactive: the component
// only reads their flags and dialogs, which the tests set by hand.
std::string audioScene(const std::vector<std::string>& unlinked = {}) {
    // The nested braces decide the JSON shape: a list made up of pairs that start with a string
    // becomes an object, any other list becomes an array. Removing a brace pair that looks
    // redundant can therefore turn an array of components into a single object.
    json audio = {{"type", "soundManagerGamePlay"},
                  {"gameHandlerScript", {{"ref", "Mission"}}},
                  {"uiHandlerScript", {{"ref", "HUD"}}}};
    json sources = json::array();
    for (const Player& p : kPlayers) {
        sources.push_back(
            {{"name", p.field},
             {"components", {{{"type", "AudioSource"}, {"clip", {{"sound", p.music ? "AudioMusic" : "AudioCue"}}}}}}});
        // An unlinked player keeps its source object and loses only the reference, so source()
        // still finds it and tests can show that it stayed silent.
        if (std::find(unlinked.begin(), unlinked.end(), p.field) == unlinked.end()) {
            audio[p.field] = {{"ref", std::string("Audio/") + p.field}};
        }
    }
    const json scene = {{"objects",
                         {{{"name", "Mission"}, {"active", false}, {"components", {{{"type", "GameHandler"}}}}},
                          {{"name", "HUD"},
                           {"active", false},
                           {"components",
                            {{{"type", "uiHandler"},
                              {"PauseDialogue", {{"ref", "Pause"}}},
                              {"ObjectiveDialogue", {{"ref", "Objective"}}}}}}},
                          {{"name", "Pause"}, {"active", false}},
                          {{"name", "Objective"}, {"active", false}},
                          {{"name", "Audio"}, {"components", {audio}}, {"children", sources}}}}};
    return scene.dump();
}

class SoundManagerTest : public GameTest {
protected:
    // The scene name is part of the test setup: the component behaves differently in "gamePlay"
    // and "MainMenu", although both are built from the same objects.
    void loadIn(const std::string& sceneName, const std::vector<std::string>& unlinked = {}) {
        load(audioScene(unlinked), sceneName);
    }
    soundManagerGamePlay& audio() { return component<soundManagerGamePlay>("Audio"); }
    AudioSource& source(const std::string& field) { return component<AudioSource>("Audio/" + field); }
    game::GameHandler& mission() { return component<game::GameHandler>("Mission"); }
    static std::string clipOf(const std::string& field) {
        for (const Player& p : kPlayers) {
            if (field == p.field) return p.music ? "AudioMusic" : "AudioCue";
        }
        return {};
    }

    // Every source's start serial, to tell afterwards which of them started.
    std::vector<std::uint64_t> serials() {
        std::vector<std::uint64_t> out;
        for (const Player& p : kPlayers) out.push_back(source(p.field).lastStartSerial());
        return out;
    }
    // Returns the names in table order. A serial rises on a restart too, so this also catches a
    // source that was already playing, which isPlaying() could not show.
    std::vector<std::string> startedSince(const std::vector<std::uint64_t>& before) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < std::size(kPlayers); ++i) {
            if (source(kPlayers[i].field).lastStartSerial() > before[i]) out.emplace_back(kPlayers[i].field);
        }
        return out;
    }

    // Game time in frames of 0.05 s, counted from the load.
    void runTo(double seconds) {
        // The half-frame margin keeps rounding from adding or dropping a frame: for a target of 19
        // s the loop still steps at 18.75 s and stops at 19 s.
        while (elapsed_ + kStep / 2 < seconds) {
            stepFrames(1, kStep);
            elapsed_ += kStep;
        }
    }
    static constexpr double kStep = 0.25;  // a binary fraction: frame times add up exactly
    // Advanced by runTo() alone; frames stepped directly with stepFrames() are not counted.
    double elapsed_ = 0;
};

// Cues ----------------------------------------------------------------------------------------

TEST_F(SoundManagerTest, EachCueStartsItsOwnPlayerFromTheBeginningAtItsVolume) {
    // Stored before the load, since the component takes its volumes from the prefs when the scene
    // starts. Two different values show whether a cue uses the music or the effects volume.
    engine.prefs().setFloat("MusicValue", 0.6f);
    engine.prefs().setFloat("FXValue", 0.3f);
    loadIn("gamePlay");
    stepFrames(1, kStep);

    struct Cue {
        // The operation is called by name through callOperation(), so the spelling and the
        // arguments are checked along with the sound.
        const char* op;
        std::vector<Value> args;
        const char* player;
        float volume;
    };
    const Cue cues[] = {
        {"PlayMainMenuMusic", {}, "MainMenuMusic", 0.6f},
        {"PlaySelectionScreenMusic", {}, "SelectionScreenMusic", 0.6f},
        {"playGp", {Value(true)}, "gp", 0.6f},
        {"playCutScene1", {Value(true)}, "cutScene1", 0.3f},
        {"playLetterTypingSound", {}, "letterTyping", 0.3f},
        {"dialogueBoxSound", {}, "objDialogue", 0.3f},
        {"playButtonClickedSound", {}, "buttonClicked", 0.3f},
        {"playLevelComplete", {}, "levelComplete", 0.3f},
        {"playLevelFail", {}, "levelFail", 0.3f},
        {"playCoinsIncrementSoundLevelComplete", {}, "coinSound", 0.3f},
        {"playHeyStop", {}, "heyStop", 0.3f},
        {"playHelpMe1", {}, "helpMe1", 0.3f},
        {"playHelpMe2", {}, "helpMe2", 0.3f},
        {"playAreaCovered", {}, "AreaCovered", 0.3f},
        {"playIWillKillHim", {}, "iWillKillHim", 0.3f},
        {"playIWillKillHimGunDown", {}, "putGunDownOrIWillKill", 0.3f},
        {"playGunDown", {}, "putYourGunDown", 0.3f},
        {"playEveryOneFreeze", {}, "everyOneFreeze", 0.3f},
        {"playGrabTheCash", {}, "grabTheCash", 0.3f},
        {"playNeckGrabSound", {}, "neckGrab", 0.3f},
        {"playKickDoor", {}, "kickDoor", 0.3f},
        {"playActiveAlarm", {}, "activeAlarm", 0.3f},
        {"playlockerOpen", {}, "lockerOpen", 0.3f},
    };
    for (const Cue& c : cues) {
        SCOPED_TRACE(c.op);
        AudioSource& s = source(c.player);
        // Neither 0.6 nor 0.3, so the volume seen afterwards must have been set by the cue.
        s.volume = 1;
        // Already halfway through: a cue restarts it rather than letting it run on.
        s.play();
        s.setPlaybackTime(1.0f);
        // Taken after the play() above, so that this preparatory start is not mistaken for the
        // cue's.
        const auto before = serials();
        std::string error;
        ASSERT_TRUE(audio().callOperation(c.op, c.args, &error)) << error;
        // The whole list is compared, so a cue that starts a second player as well fails here.
        EXPECT_EQ(startedSince(before), std::vector<std::string>{c.player});
        // The latest start with the expected clip is also the latest start of all, so the source
        // did not play some other clip.
        EXPECT_EQ(s.lastStartSerial(clipOf(c.player)), s.lastStartSerial());  // its own clip
        EXPECT_FLOAT_EQ(s.volume, c.volume);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_FLOAT_EQ(s.playbackTime(), 0.0f);
    }
}

TEST_F(SoundManagerTest, TheMenuMusicStopsOnRequest) {
    loadIn("MainMenu");
    audio().PlayMainMenuMusic();
    audio().PlaySelectionScreenMusic();
    stepFrames(1, kStep);
    audio().StopMainMenuMusic();
    EXPECT_FALSE(source("MainMenuMusic").isPlaying());
    // Each stop must reach only its own source; the other music plays on until its own request.
    EXPECT_TRUE(source("SelectionScreenMusic").isPlaying());
    audio().StopSelectionScreenMusic();
    EXPECT_FALSE(source("SelectionScreenMusic").isPlaying());
}

TEST_F(SoundManagerTest, GameplayMusicPausesAndStartsOverWhenPlayedAgain) {
    loadIn("gamePlay");
    audio().playGp(true);
    // Ten frames of 0.05 s make 0.5 s of playback, a position clearly different from the start.
    stepFrames(10, 0.05);
    AudioSource& gp = source("gp");
    EXPECT_NEAR(gp.playbackTime(), 0.5f, 1e-3f);

    audio().playGp(false);
    // Paused and not merely stopped: the source keeps its position, as the check after ten more
    // frames confirms.
    EXPECT_TRUE(gp.isPaused());
    EXPECT_FALSE(gp.isPlaying());
    stepFrames(10, 0.05);
    EXPECT_NEAR(gp.playbackTime(), 0.5f, 1e-3f);  // held where it was

    // Back from a dialog or a cut scene the music begins again, it does not pick up where it was.
    audio().playGp(true);
    EXPECT_FALSE(gp.isPaused());
    EXPECT_TRUE(gp.isPlaying());
    EXPECT_FLOAT_EQ(gp.playbackTime(), 0.0f);
}

TEST_F(SoundManagerTest, OnceTheIntroSoundIsStoppedItNeverStartsAgain) {
    loadIn("gamePlay");
    AudioSource& intro = source("cutScene1");
    audio().playCutScene1(true);
    stepFrames(1, kStep);
    EXPECT_TRUE(intro.isPlaying());

    audio().playCutScene1(false);  // skipped
    EXPECT_TRUE(audio().stopCutScene);
    EXPECT_FALSE(intro.isPlaying());
    // Counted after the stop, so an equal count later proves that the second request started
    // nothing, not even briefly.
    const auto starts = intro.startCount();
    audio().playCutScene1(true);  // the intro's own end asks again
    stepFrames(1, kStep);
    EXPECT_FALSE(intro.isPlaying());
    EXPECT_EQ(intro.startCount(), starts);
    audio().playCutScene1(false);  // a second stop is harmless
    EXPECT_TRUE(audio().stopCutScene);
}

TEST_F(SoundManagerTest, ACueWithoutAPlayerIsSkippedAndNamedOnce) {
    loadIn("gamePlay", {"heyStop"});
    // The source without a link is included in the serials, so a start by any other route would
    // show up as well.
    const auto before = serials();
    audio().playHeyStop();
    audio().playHeyStop();
    EXPECT_TRUE(startedSince(before).empty());
    std::size_t lines = 0;
    for (const std::string& line : engine.log().history()) {
        if (line.find("Audio/soundManagerGamePlay.heyStop: no sound player set") != std::string::npos) ++lines;
    }
    // Two calls, one line: the missing player is reported the first time only, which keeps a
    // repeated cue from filling the log.
    EXPECT_EQ(lines, 1u);
    audio().playGp(false);  // nothing to pause: no crash, nothing played
    EXPECT_TRUE(startedSince(before).empty());
}

// Volumes -------------------------------------------------------------------------------------

TEST_F(SoundManagerTest, VolumesComeFromTheSavedKeysWithTheirDefaults) {
    struct Case {
        float music;  // < 0: never stored
        float fx;
    };
    // The cases cover nothing stored, both stored, zero stored and one key stored alone. A stored
    // 0 has to stay silent and must not be taken for a missing value, and {0.55, -1} shows that
    // each key falls back on its own.
    const Case cases[] = {{-1, -1}, {1.0f, 0.25f}, {0.0f, 0.0f}, {0.55f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", fx " << c.fx);
        // Prefs outlive a scene load, so without this the previous case's values would still be
        // there.
        engine.prefs().deleteAll();
        if (c.music >= 0) engine.prefs().setFloat("MusicValue", c.music);
        if (c.fx >= 0) engine.prefs().setFloat("FXValue", c.fx);
        loadIn("gamePlay");
        // The expected defaults are 0.4 for music and 0.8 for effects when the key is absent.
        const float music = c.music >= 0 ? c.music : 0.4f;
        const float fx = c.fx >= 0 ? c.fx : 0.8f;
        EXPECT_FLOAT_EQ(audio().musicValue, music);
        EXPECT_FLOAT_EQ(audio().soundValue, fx);
        audio().playGp(true);
        audio().playButtonClickedSound();
        EXPECT_FLOAT_EQ(source("gp").volume, music);
        EXPECT_FLOAT_EQ(source("buttonClicked").volume, fx);
    }
}

TEST_F(SoundManagerTest, TheMusicSliderStoresItsValueAndMovesTheMusicOfItsScene) {
    // In the menu: the menu and selection music answer at once, the mission music is not theirs.
    loadIn("MainMenu");
    audio().PlayMainMenuMusic();
    EXPECT_FLOAT_EQ(source("MainMenuMusic").volume, 0.4f);
    audio().musicValueChanged(1.0f);
    EXPECT_FLOAT_EQ(engine.prefs().getFloat("MusicValue", -1), 1.0f);
    EXPECT_FLOAT_EQ(audio().musicValue, 1.0f);
    EXPECT_FLOAT_EQ(source("MainMenuMusic").volume, 1.0f);
    // The selection music was never started here, yet it takes the new volume, so the slider does
    // not depend on what is playing.
    EXPECT_FLOAT_EQ(source("SelectionScreenMusic").volume, 1.0f);
    EXPECT_FLOAT_EQ(source("gp").volume, 1.0f);  // untouched source default
    // The source default equals the slider's 1.0 above, so that check alone could not tell an
    // untouched source from a changed one. With 0.5 against 0.2 the difference is visible.
    source("gp").volume = 0.5f;
    audio().musicValueChanged(0.2f);
    EXPECT_FLOAT_EQ(source("gp").volume, 0.5f);
    EXPECT_TRUE(source("MainMenuMusic").isPlaying());

    // In the mission: only the gameplay music.
    loadIn("gamePlay");
    EXPECT_FLOAT_EQ(audio().musicValue, 0.2f);  // read back from the store
    audio().playGp(true);
    // A marker value: the slider moves to 0.7 and the menu music must still read 0.5 afterwards.
    source("MainMenuMusic").volume = 0.5f;
    audio().musicValueChanged(0.7f);
    EXPECT_FLOAT_EQ(engine.prefs().getFloat("MusicValue", -1), 0.7f);
    EXPECT_FLOAT_EQ(source("gp").volume, 0.7f);
    EXPECT_FLOAT_EQ(source("MainMenuMusic").volume, 0.5f);
}

TEST_F(SoundManagerTest, TheEffectsSliderStoresItsValueForTheNextCues) {
    loadIn("gamePlay");
    // Started at the default effects volume of 0.8, before the slider moves, so it can show that a
    // running effect is left alone.
    audio().playKickDoor();
    audio().soundValueChanged(0.1f);
    EXPECT_FLOAT_EQ(engine.prefs().getFloat("FXValue", -1), 0.1f);
    EXPECT_FLOAT_EQ(audio().soundValue, 0.1f);
    EXPECT_FLOAT_EQ(source("kickDoor").volume, 0.8f);  // already sounding: keeps its volume
    EXPECT_TRUE(source("kickDoor").isPlaying());
    audio().playActiveAlarm();
    EXPECT_FLOAT_EQ(source("activeAlarm").volume, 0.1f);
}

// Repeating lines -----------------------------------------------------------------------------

// When (game seconds from the first frame) each of the two repeating lines started, sampled per frame.
class RepeatingLineTest : public SoundManagerTest {
protected:
    struct Starts {
        // Start times in seconds of elapsed_, one list for each line.
        std::vector<double> help, area;
    };
    // Continues from the current elapsed_ and reports only starts that happen during this call,
    // because the serials are read first. Each frame is stepped and then compared with the one
    // before, so a start is stamped with the time at the end of its frame, and two starts of one
    // line within a frame would count as one.
    Starts startsUntil(double until) {
        Starts at;
        std::uint64_t help = source("helpMe2").lastStartSerial();
        std::uint64_t area = source("AreaCovered").lastStartSerial();
        while (elapsed_ + kStep / 2 < until) {
            runTo(elapsed_ + kStep);
            if (source("helpMe2").lastStartSerial() > help) at.help.push_back(elapsed_);
            if (source("AreaCovered").lastStartSerial() > area) at.area.push_back(elapsed_);
            help = source("helpMe2").lastStartSerial();
            area = source("AreaCovered").lastStartSerial();
        }
        return at;
    }
    // The lines are scheduled in the scene's first frame; the clock here starts there.
    void reload(const std::string& sceneName) {
        loadIn(sceneName);
        // This first frame is what schedules the lines. Setting the clock to zero only after it
        // lets the expected times equal the delays themselves.
        stepFrames(1, kStep);
        elapsed_ = 0;
    }
    static void expectTimes(const std::vector<double>& got, const std::vector<double>& want) {
        // A fatal check, because the loop below indexes both vectors by the size of the first.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
    }
};

TEST_F(RepeatingLineTest, TheCryForHelpAndTheAreaLineRepeatThroughTheMission) {
    engine.prefs().setFloat("FXValue", 0.35f);
    reload("gamePlay");
    // The cry first comes at 20 s and then every 14 s, giving 34, 48, 62 and 76; the area line
    // comes every 25 s. Ending at 77 s takes in the fifth cry and the third area line.
    const Starts at = startsUntil(77);
    expectTimes(at.help, {20, 34, 48, 62, 76});
    expectTimes(at.area, {25, 50, 75});
    EXPECT_FLOAT_EQ(source("helpMe2").volume, 0.35f);
    EXPECT_FLOAT_EQ(source("AreaCovered").volume, 0.35f);
}

TEST_F(RepeatingLineTest, OutsideTheMissionSceneNoLineIsScheduled) {
    reload("MainMenu");
    const Starts at = startsUntil(60);
    EXPECT_TRUE(at.help.empty());
    EXPECT_TRUE(at.area.empty());
    // The empty lists cover only the first 60 s; this shows that no call is waiting for later
    // either.
    EXPECT_FALSE(audio().isInvoking("playHelpMe2"));
    EXPECT_FALSE(audio().isInvoking("playAreaCovered"));
}

TEST_F(RepeatingLineTest, BothLinesEndForGoodWhenTheMissionIsOverButNotWhenThePlayerDies) {
    struct Case {
        const char* how;
        bool complete;
        bool failed;
        // Whether both lines are expected to stop for good in this case.
        bool ends;
    };
    const Case cases[] = {
        {"mission complete", true, false, true},
        {"hostage shot", false, true, true},
        {"player died (the controller sets neither flag)", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        reload("gamePlay");
        // Lets the first cry pass before the flags change, which leaves the clock at 21 s with
        // both lines still scheduled.
        expectTimes(startsUntil(21).help, {20});
        mission().isLevelComplete = c.complete;
        mission().isLevelFailed = c.failed;
        // The area line's first turn (25 s) and the cry's second (34 s) meet the flag.
        const Starts next = startsUntil(35);
        // Up to 35 s a running area line has one turn, at 25 s, and a running cry has one, at 34
        // s.
        EXPECT_EQ(next.area.size(), c.ends ? 0u : 1u);
        EXPECT_EQ(next.help.size(), c.ends ? 0u : 1u);
        EXPECT_EQ(audio().isInvoking("playHelpMe2"), !c.ends);
        EXPECT_EQ(audio().isInvoking("playAreaCovered"), !c.ends);
        // Clearing the flag later (the rewarded continue) brings neither back.
        mission().isLevelFailed = false;
        mission().isLevelComplete = false;
        // Long enough for several more turns of a line that is still scheduled: the cry at 48, 62
        // and 76 s, the area line at 50 and 75 s.
        const Starts later = startsUntil(80);
        EXPECT_EQ(later.help.empty(), c.ends);
        EXPECT_EQ(later.area.empty(), c.ends);
    }
}

TEST_F(RepeatingLineTest, ATurnDueBehindADialogIsSkippedAndTheNextStillComes) {
    // Either dialog alone has to hold the lines back, so each gets a fresh scene.
    for (const char* dialog : {"Pause", "Objective"}) {
        SCOPED_TRACE(dialog);
        reload("gamePlay");
        // Stops one second short of the first cry, so the dialog is open before any turn falls
        // due.
        runTo(19);
        object(dialog).setActive(true);
        const Starts behind = startsUntil(30);  // the turns at 20 s and 25 s
        EXPECT_TRUE(behind.help.empty());
        EXPECT_TRUE(behind.area.empty());
        object(dialog).setActive(false);
        const Starts after = startsUntil(51);
        // The times stay on the original schedule: the skipped turns are neither made up when the
        // dialog closes nor do they shift the later ones.
        expectTimes(after.help, {34, 48});
        expectTimes(after.area, {50});
    }
}

}  // namespace
}  // namespace sr::test
