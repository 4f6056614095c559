/*
 * Runs the HUD's objective dialog against the typewriter on its text line. Opening the dialog
 * hands the line a text to print; a second later the text is appended to what the line already
 * holds, with one letterTyping cue per character, the OK button shows and time slows almost to a
 * stop. A skip during the wait puts the whole text in place of the line, without a cue. The tests
 * step quarter-second frames to land before or after that second.
 */
#include "game/setpieces/LetterTyping.h"

#include <nlohmann/json.hpp>

#include "game/GameFixture.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/uiHandler.h"

namespace sr::test {
namespace {

using nlohmann::json;

// The objective dialog of the HUD with its typewriter line, the OK button and the typing sound.
class PuzzleTypewriterTest : public GameTest {
protected:
    PuzzleTypewriterTest() {
        engine.trace().setRecording(true);
        json objects = {
            {{"name", "HUD"},
             {"active", false},
             {"components",
              {{{"type", "uiHandler"},
                {"ObjectiveDialogue", {{"ref", "Dialog"}}},
                {"objText", {{"ref", "Dialog/Line"}}},
                {"okButton2", {{"ref", "Dialog/OK"}}},
                {"soundHandler", {{"ref", "Audio"}}},
                {"objectiveTexts", {"Sneak in.", "Eliminate the Robbers."}}}}}},
            {{"name", "Audio"},
             {"components", {{{"type", "soundManagerGamePlay"}, {"letterTyping", {{"ref", "Audio/typing"}}}}}},
             {"children",
              {{{"name", "typing"}, {"components", {{{"type", "AudioSource"}, {"clip", {{"sound", "AudioCue"}}}}}}}}}},
            {{"name", "Dialog"},
             {"active", false},
             {"children",
              {{{"name", "Line"},
                {"components",
                 {{{"type", "Text"}, {"text", "Objective: "}},
                  {{"type", "LetterTyping"},
                   {"MyText", {{"ref", "Dialog/Line"}}},
                   {"uihandlerScript", {{"ref", "HUD"}}},
                   {"soundHandler", {{"ref", "Audio"}}}}}}},
               {{"name", "OK"}, {"active", false}}}}},
        };
        load(json{{"objects", objects}}.dump());
        stepFrames(1);
        // Selects entry 1 of objectiveTexts, counted from 0: "Eliminate the Robbers."
        game::MyGameConstants::currentLevel = 1;
    }

    // The HUD opens its objective dialog, whose line asks the typewriter to print.
    void openObjective() { component<game::uiHandler>("HUD").showObjective(); }
    std::string line() { return component<Text>("Dialog/Line").text; }
    std::size_t typed() { return engine.trace().count("cue", {{"sound", "letterTyping"}}); }
    bool okShown() { return object("Dialog/OK").activeSelf(); }
};

TEST_F(PuzzleTypewriterTest, TheHudsObjectiveIsTypedOneSecondLaterAndFreezesTheGame) {
    openObjective();
    // 0.75 s in all, still inside the wait; the two frames further down bring it to 1.25 s.
    stepFrames(3, 0.25f);
    EXPECT_EQ(line(), "Objective: ");
    EXPECT_FALSE(okShown());

    stepFrames(2, 0.25f);
    // Appended once, by the typewriter alone: the HUD does not type it a second time.
    EXPECT_EQ(line(), "Objective: Eliminate the Robbers.");
    // 22 cues, since the two spaces and the full stop sound as well.
    EXPECT_EQ(typed(), std::string("Eliminate the Robbers.").size());
    EXPECT_TRUE(okShown());
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.00001f);
}

TEST_F(PuzzleTypewriterTest, SkipReplacesTheLineWithTheWholeTextAndTypesNothing) {
    openObjective();
    stepFrames(1, 0.25f);
    // Sent at 0.25 s, while the text is still waiting. The four frames below run to 1.25 s, past
    // the moment typing would have begun, so a print that went on regardless would show up as
    // cues.
    object("Dialog/Line").sendMessage("skipIt");
    stepFrames(4, 0.25f);
    EXPECT_EQ(line(), "Eliminate the Robbers.");
    EXPECT_EQ(typed(), 0u);
    // The flag is back to false once the skip is handled, so it does not carry over to a later
    // print.
    EXPECT_FALSE(component<game::LetterTyping>("Dialog/Line").skip);
    EXPECT_TRUE(okShown());
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.00001f);
}

TEST_F(PuzzleTypewriterTest, PrintingByNameTypesTheGivenText) {
    // The HUD does not open the dialog here, so it is activated by hand and the text comes from
    // the message argument.
    object("Dialog").setActive(true);
    object("Dialog/Line").sendMessage("startPrinting", Value(std::string("Go.")));
    stepFrames(5, 0.25f);
    EXPECT_EQ(line(), "Objective: Go.");
    EXPECT_EQ(typed(), 3u);
}

}  // namespace
}  // namespace sr::test
