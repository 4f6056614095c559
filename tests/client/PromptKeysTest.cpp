// The shipped game's prompts, dialogs and menus from the keyboard and the pad, through the whole
// client as the window routes its events: the objective's OK by Enter, GO by the Use key, the
// pause's buttons by the arrows and Escape, the main menu by Enter and Escape, and the touch
// controls that only a finger brings up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "SdlEvents.h"
#include "ShippedClient.h"
#include "app/App.h"
#include "client/ClientInput.h"
#include "client/ClientParts.h"
#include "client/EventRouting.h"
#include "client/MenuFocus.h"
#include "client/Overlays.h"
#include "game/GameRegistration.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace sr::client {
namespace {

using namespace test;

constexpr double kKeysStep = 1.0 / 60;

SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // fractions of the window from its top-left corner
    e.tfinger.y = y;
    return e;
}

class PromptKeysTest : public ::testing::Test {
protected:
    void start(int level) { game = std::make_unique<ShippedClient>(level); }
    void send(const SDL_Event& e) { game->route(e); }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kKeysStep + 0.5); ++i) step();
    }
    void step() { game->step(kKeysStep); }
    // Steps until `done` holds, for at most `seconds`; whether it came.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kKeysStep); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    void tap(SDL_Keycode k) {
        send(keyEvent(k, true));
        run(0.1);
        send(keyEvent(k, false));
        step();
    }
    GameObject* find(const std::string& path) { return game->engine.scene().find(path); }
    bool shown(const std::string& path) {
        GameObject* go = find(path);
        return go && go->activeInHierarchy();
    }
    std::string focusedName() {
        Button* b = game->focus.focused();
        return b ? b->gameObject().path() : std::string("(none)");
    }
    // Closes a house ad that came up over the game, if one did.
    void closeAnyAd() {
        if (!game->overlays.interstitialOpen()) return;
        ASSERT_TRUE(runUntil([&] { return game->overlays.closeButtonShown(); }, 3.0));
        const glm::vec2 p = Overlays::closeButtonRect().center();
        send(mouseButton(SDL_BUTTON_LEFT, true, static_cast<int>(p.x), static_cast<int>(720 - p.y)));
        send(mouseButton(SDL_BUTTON_LEFT, false, static_cast<int>(p.x), static_cast<int>(720 - p.y)));
        ASSERT_FALSE(game->overlays.modal());
    }
    // A mission up to its objective dialog's OK, answered by `key`: play goes on.
    void answerTheObjective(SDL_Keycode key) {
        ASSERT_TRUE(runUntil([&] { return focusedName() == "HUD/Objective/OkButton"; }, 12.0)) << focusedName();
        tap(key);
        ASSERT_FALSE(shown("HUD/Objective"));
        ASSERT_EQ(game->engine.time().timeScale(), 1.0f);
    }

    ConfigHome home{"keys"};  // outlives game, which may save into it
    std::unique_ptr<ShippedClient> game;
};

TEST_F(PromptKeysTest, TheObjectivesSkipAndOkAnswerEnterAsAClickWould) {
    start(2);
    // While the objective types itself out, Skip is what Enter presses; the arrows stay here
    // rather than walking the player behind the dialog.
    ASSERT_TRUE(runUntil([&] { return focusedName() == "HUD/Objective/SkipTyping"; }, 12.0)) << focusedName();
    send(keyEvent(SDLK_UP, true));
    step();
    EXPECT_EQ(game->engine.input().getAxisRaw("Joystick Move Y"), 0.0f) << "the arrow reached the game";
    send(keyEvent(SDLK_UP, false));
    // Then OK, on top of Skip: a press held by the key shows the button down, the release clicks.
    ASSERT_TRUE(runUntil([&] { return shown("HUD/Objective/OkButton"); }, 3.0));
    ASSERT_EQ(focusedName(), "HUD/Objective/OkButton");
    auto* ok = find("HUD/Objective/OkButton")->getComponent<Button>();
    send(keyEvent(SDLK_RETURN, true));
    step();
    EXPECT_TRUE(ok->pressed());
    EXPECT_TRUE(shown("HUD/Objective")) << "a click waits for the key to come up";
    send(keyEvent(SDLK_RETURN, false));
    step();
    EXPECT_FALSE(shown("HUD/Objective"));
    EXPECT_EQ(game->engine.time().timeScale(), 1.0f) << "the game plays on after OK";
    EXPECT_EQ(game->focus.focused(), nullptr) << "in play nothing has the focus";
}

TEST_F(PromptKeysTest, TheUseKeyPressesTheOnScreenPromptAndIsUseWhenThereIsNone) {
    start(17);
    answerTheObjective(SDLK_f);
    // Mission 17's GO starts the stages; F is its key while it shows.
    ASSERT_TRUE(shown("Levels/Level17/StageStart/Go"));
    ASSERT_NE(game->focus.prompt(), nullptr);
    EXPECT_EQ(game->focus.prompt()->gameObject().name(), "Go");
    send(keyEvent(SDLK_f, true));
    step();
    EXPECT_FALSE(game->engine.input().getButton("Use")) << "a press of the prompt is not also Use";
    send(keyEvent(SDLK_f, false));
    step();
    EXPECT_TRUE(shown("Levels/Level17/Stages")) << "GO did not start the stages";
    EXPECT_FALSE(shown("Levels/Level17/StageStart"));
    // No prompt left: F is the game's Use again.
    EXPECT_EQ(game->focus.prompt(), nullptr);
    send(keyEvent(SDLK_f, true));
    step();
    EXPECT_TRUE(game->engine.input().getButton("Use"));
    send(keyEvent(SDLK_f, false));
    step();
    EXPECT_FALSE(game->engine.input().getButton("Use"));
}

TEST_F(PromptKeysTest, ThePausesButtonsAnswerTheArrowsAndEscapeResumes) {
    start(2);
    answerTheObjective(SDLK_RETURN);
    tap(SDLK_ESCAPE);
    closeAnyAd();
    ASSERT_TRUE(shown("HUD/Pause"));
    EXPECT_EQ(focusedName(), "HUD/Pause/Resume") << "the pause starts on Resume";
    // Down to the row of buttons under it, along it, and back up to Resume.
    send(keyEvent(SDLK_DOWN, true));
    send(keyEvent(SDLK_DOWN, false));
    const std::string below = focusedName();
    EXPECT_NE(below, "HUD/Pause/Resume");
    send(keyEvent(SDLK_LEFT, true));
    send(keyEvent(SDLK_LEFT, false));
    EXPECT_EQ(focusedName(), "HUD/Pause/Restart");
    send(keyEvent(SDLK_UP, true));
    send(keyEvent(SDLK_UP, false));
    EXPECT_EQ(focusedName(), "HUD/Pause/Resume");
    send(keyEvent(SDLK_UP, true));
    send(keyEvent(SDLK_UP, false));
    EXPECT_EQ(focusedName(), "HUD/Pause/Resume") << "nothing above Resume: the focus stays";
    // Escape is the pause's Resume, and never the game's Escape that would pause once more.
    send(keyEvent(SDLK_DOWN, true));
    send(keyEvent(SDLK_DOWN, false));
    tap(SDLK_ESCAPE);
    EXPECT_FALSE(shown("HUD/Pause"));
    EXPECT_TRUE(shown("HUD/AfterResume")) << "Resume's countdown";
    EXPECT_FALSE(game->overlays.modal()) << "no second pause, no second ad";
    run(3.5);
    EXPECT_FALSE(shown("HUD/Pause"));
    EXPECT_GT(game->engine.time().timeScale(), 0.5f);
}

TEST_F(PromptKeysTest, OnTheMainMenuEnterPlaysEscapeGoesBackAndThePadsBIsEscape) {
    start(-1);
    // A first start asks for consent before anything else.
    ASSERT_TRUE(runUntil([&] { return focusedName() == "Menu/Consent/Panel/Accept"; }, 5.0)) << focusedName();
    tap(SDLK_RETURN);
    ASSERT_TRUE(runUntil([&] { return focusedName() == "Menu/MainMenu/Play"; }, 5.0)) << focusedName();
    tap(SDLK_RETURN);
    ASSERT_TRUE(shown("Menu/LevelSelection"));
    // On a fresh save only the first mission is open: the keys start there.
    EXPECT_EQ(focusedName(), "Menu/LevelSelection/Levels/Level0");
    // The selection's Back, not the main menu's exit dialog.
    tap(SDLK_ESCAPE);
    run(0.5);
    closeAnyAd();
    EXPECT_FALSE(game->engine.service<services::DevicePlugin>().exitDialogOpen());
    EXPECT_FALSE(shown("Menu/LevelSelection"));
    // Back on the main menu the pad's B has no dialog to close: it is the game's Escape.
    ASSERT_TRUE(runUntil([&] { return shown("Menu/MainMenu/Play"); }, 5.0));
    send(padButton(SDL_CONTROLLER_BUTTON_B, true));
    run(0.1);
    send(padButton(SDL_CONTROLLER_BUTTON_B, false));
    step();
    EXPECT_TRUE(game->engine.service<services::DevicePlugin>().exitDialogOpen());
}

TEST_F(PromptKeysTest, TheTouchControlsShowOnlyWhileAFingerIsTheInput) {
    start(2);
    answerTheObjective(SDLK_RETURN);
    auto drawn = [&](const std::string& name) {
        for (const UiDrawItem& item : game->engine.scene().service<UiSystem>().drawList()) {
            if (item.object && item.object->name() == name) return true;
        }
        return false;
    };
    UiSystem& ui = game->engine.scene().service<UiSystem>();
    const Rect fire = *ui.elementRectOnScreen(*find("HUD/Controls/Fire"));
    ASSERT_TRUE(shown("HUD/Controls/Fire")) << "the game shows its controls in play";
    // A keyboard player: neither drawn nor pressed, though the game's objects are as they were.
    EXPECT_FALSE(drawn("Fire"));
    EXPECT_FALSE(drawn("LookArea"));
    EXPECT_EQ(ui.controlAt(fire.center()), nullptr);
    // A finger on the screen brings them up, and that finger presses Fire.
    const float fx = fire.center().x / 1280, fy = 1 - fire.center().y / 720;
    send(fingerEvent(SDL_FINGERDOWN, 7, fx, fy));
    EXPECT_TRUE(drawn("Fire"));
    EXPECT_TRUE(drawn("LookArea"));
    EXPECT_TRUE(find("HUD/Controls/Fire")->getComponent<Button>()->pressed());
    send(fingerEvent(SDL_FINGERUP, 7, fx, fy));
    EXPECT_FALSE(find("HUD/Controls/Fire")->getComponent<Button>()->pressed());
    // Back to the keys: gone again; and the mouse hides them as well.
    send(keyEvent(SDLK_w, true));
    send(keyEvent(SDLK_w, false));
    EXPECT_FALSE(drawn("Fire"));
    send(fingerEvent(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
    send(fingerEvent(SDL_FINGERUP, 8, 0.5f, 0.5f));
    EXPECT_TRUE(drawn("Fire"));
    send(mouseMotion(600, 300, 4, 0));
    EXPECT_FALSE(drawn("Fire"));
}

}  // namespace
}  // namespace sr::client
