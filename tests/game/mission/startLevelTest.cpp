/*
 * Builds a small menu scene from JSON, presses its level button through startIt() and checks which
 * screens open, which level is stored and whether the gameplay scene loads. build() must come
 * first in each pass, because it loads the scene, resets the stored progress and clears the
 * records. Results are read from active flags, the current scene's name, the log and the recorded
 * trace, and time passes only through stepFrames().
 */
#include <nlohmann/json.hpp>
#include <string>

#include "game/GameFixture.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/MyPlayerPrefs.h"
#include "game/mission/startLevel.h"

namespace sr::test {
namespace {

using game::MyGameConstants;
using game::MyPlayerPrefs;

// The level-selection screen in small: one level button, the screens it shows and hides, and the
// front end's audio with the selection music playing.
class LevelButtonTest : public GameTest {
protected:
    // clicks() and interstitials() read recorded events only, so recording has to be on before a
    // button is pressed.
    LevelButtonTest() { engine.trace().setRecording(true); }

    void build(int levelNo, int unlocked) {
        using nlohmann::json;
        prefs().setInt(MyPlayerPrefs::levelsUnlocked, unlocked);
        // The level is static and outlives a scene, so it is reset to 1 here; the locked cases
        // later expect to find this 1 untouched.
        MyGameConstants::currentLevel = 1;
        auto hidden = [](const char* name) { return json{{"name", name}, {"active", false}}; };
        auto source = [](const char* name, const char* sound) {
            return json{{"name", name}, {"components", {{{"type", "AudioSource"}, {"clip", {{"sound", sound}}}}}}};
        };
        // In these initializers a list of key and value pairs becomes a JSON object, and one more
        // pair of braces around it makes an array of one component.
        json objects = {
            {{"name", "Button"},
             {"components",
              {{{"type", "startLevel"},
                {"levelNo", levelNo},
                {"loading", {{"ref", "TriggerLoading"}}},
                {"weaponSelection", {{"ref", "TriggerWeapons"}}},
                {"guns", {{"ref", "TriggerGuns"}}},
                {"controls", {{"ref", "TriggerControls"}}},
                {"levelSelectionScreen", {{"ref", "TriggerLevels"}}},
                {"shopManagerHandler", {{"ref", "TriggerShop"}}},
                {"soundManager", {{"ref", "Audio"}, {"component", "soundManagerGamePlay"}}}}}}},
            hidden("TriggerLoading"),
            hidden("TriggerWeapons"),
            hidden("TriggerGuns"),
            hidden("TriggerControls"),
            {{"name", "TriggerLevels"}},
            hidden("TriggerShop"),
            {{"name", "Audio"},
             {"components",
              {{{"type", "soundManagerGamePlay"},
                {"buttonClicked", {{"ref", "Audio/click"}}},
                {"SelectionScreenMusic", {{"ref", "Audio/selection"}}}}}},
             {"children", {source("click", "AudioCue"), source("selection", "AudioMusic")}}},
        };
        // The scene's name must differ from "gamePlay", since gameplayRequested() detects the
        // change of scene by that name.
        load(json{{"objects", objects}}.dump(), "MainMenu");
        stepFrames(1);
        // The music is started by hand so that a press can be seen to stop it or leave it playing.
        component<AudioSource>("Audio/selection").play();
        // Drops whatever loading and the first frame recorded, so that later counts belong to the
        // press alone.
        engine.trace().clearRecorded();
        engine.log().clearHistory();
    }
    Prefs& prefs() { return engine.prefs(); }
    void press() { component<game::startLevel>("Button").startIt(); }
    bool active(std::string_view path) { return object(path).activeSelf(); }
    bool gameplayRequested() { return engine.scene().name() == "gamePlay"; }
    std::vector<int> interstitials() {
        std::vector<int> placements;
        for (const auto& e : engine.trace().recorded()) {
            // The order of the tests matters: operator[] on a const json needs an existing key, so
            // "request" is read only from ad events and "placement" only from interstitial ones.
            if (e["event"] == "ad" && e["request"] == "interstitial") placements.push_back(e["placement"].get<int>());
        }
        return placements;
    }
    std::size_t clicks() { return engine.trace().count("cue", {{"sound", "buttonClicked"}}); }
};

TEST_F(LevelButtonTest, StealthLevelsLoadTheGameplaySceneHalfASecondLater) {
    for (const int level : {0, 1}) {
        build(level, 1);
        press();
        EXPECT_EQ(clicks(), 1u) << level;
        EXPECT_EQ(interstitials(), std::vector<int>{game::startLevel::kAdPlacement}) << level;
        EXPECT_EQ(MyGameConstants::currentLevel, level);
        EXPECT_TRUE(active("TriggerLoading"));
        EXPECT_TRUE(active("TriggerControls"));
        EXPECT_FALSE(active("TriggerWeapons")) << "no shop gun for a stealth level";
        EXPECT_FALSE(component<AudioSource>("Audio/selection").isPlaying());
        // Nine steps make 0.45 s, just short of the half second; the two steps after the check
        // bring it to 0.55 s.
        stepFrames(9, 0.05);
        EXPECT_FALSE(gameplayRequested()) << level;
        stepFrames(2, 0.05);
        EXPECT_TRUE(gameplayRequested()) << level;
    }
}

TEST_F(LevelButtonTest, UnlockedLevelsFromTwoOpenTheGunSelection) {
    build(3, 5);
    press();
    EXPECT_EQ(MyGameConstants::currentLevel, 3);
    EXPECT_TRUE(active("TriggerShop"));
    EXPECT_TRUE(active("TriggerWeapons"));
    EXPECT_TRUE(active("TriggerGuns"));
    EXPECT_TRUE(active("TriggerControls"));
    EXPECT_FALSE(active("TriggerLevels"));
    EXPECT_FALSE(active("TriggerLoading"));
    // One full second is twice the delay of the stealth levels, so a delayed load would have shown
    // by now.
    stepFrames(20, 0.05);
    EXPECT_FALSE(gameplayRequested()) << "the gun shop's select button loads the mission";
}

TEST_F(LevelButtonTest, ALockedLevelOnlyClicksAndAsksForTheAdvertisement) {
    struct Case {
        int level;
        int unlocked;
    };
    // Each level is one above the unlocked count, the nearest locked case; level 1 with a count of
    // 1 opens in the stealth test.
    for (const Case c : {Case{1, 0}, Case{6, 5}, Case{17, 16}}) {
        build(c.level, c.unlocked);
        press();
        stepFrames(20, 0.05);
        EXPECT_EQ(clicks(), 1u) << c.level;
        EXPECT_EQ(interstitials().size(), 1u) << c.level;
        EXPECT_EQ(MyGameConstants::currentLevel, 1) << c.level;
        EXPECT_FALSE(gameplayRequested()) << c.level;
        EXPECT_TRUE(active("TriggerLevels"));
        for (const char* screen : {"TriggerLoading", "TriggerWeapons", "TriggerGuns", "TriggerControls", "TriggerShop"})
            EXPECT_FALSE(active(screen)) << c.level << " " << screen;
        EXPECT_TRUE(component<AudioSource>("Audio/selection").isPlaying());
    }
}

TEST_F(LevelButtonTest, ALevelNumberOutsideTheCampaignIsReported) {
    // 18 is one past 17, the highest level used in the locked cases. The log is cleared at the end
    // of build(), so the message has to come from the press.
    build(18, 17);
    press();
    EXPECT_TRUE(engine.log().contains("Button: startLevel.levelNo 18 is not a level"));
    EXPECT_TRUE(active("TriggerLevels"));
}

}  // namespace
}  // namespace sr::test
