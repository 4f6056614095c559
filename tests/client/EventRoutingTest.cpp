// Escape through the whole client on the shipped game: the device overlays, the settings screen
// and the input, in the order the window hands them its events. One press on the main menu is
// one exit dialog, closed by its answer; a pause's interstitial does not keep Escape held.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SdlEvents.h"
#include "ShippedClient.h"
#include "app/App.h"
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

constexpr double kRoutingStep = 1.0 / 60;

// A left click at a point of the 1280x720 canvas (bottom-left origin), as SDL reports it.
SDL_Event routedClick(const glm::vec2& p, bool down) {
    return mouseButton(SDL_BUTTON_LEFT, down, static_cast<int>(p.x), static_cast<int>(720 - p.y));
}

// The shipped game with the client's parts, stepped at fixed frames, with a config home of its
// own so the player's bindings are never read or written.
class EventRoutingTest : public ::testing::Test {
protected:
    void start(int level) { parts = std::make_unique<ShippedClient>(level, /*houseAds=*/true); }
    void send(const SDL_Event& e) { parts->route(e); }
    void key(SDL_Keycode k, bool down) { send(keyEvent(k, down)); }
    void click(const Rect& r) {
        send(routedClick(r.center(), true));
        send(routedClick(r.center(), false));
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kRoutingStep + 0.5); ++i) {
            parts->step(kRoutingStep);
        }
    }
    // A key pressed and let go a tenth of a second later, as a finger taps it.
    void tap(SDL_Keycode k) {
        key(k, true);
        run(0.1);
        key(k, false);
    }
    std::size_t exitDialogs() {
        std::size_t n = 0;
        for (const auto& r : device().history()) n += r.kind == services::DevicePlugin::Kind::ExitDialog ? 1 : 0;
        return n;
    }
    std::size_t interstitials() { return ads().interstitialHistory().size(); }
    services::DevicePlugin& device() { return parts->engine.service<services::DevicePlugin>(); }
    services::AdMediation& ads() { return parts->engine.service<services::AdMediation>(); }

    ConfigHome home{"routing"};  // outlives parts, which may save into it
    std::unique_ptr<ShippedClient> parts;
};

TEST_F(EventRoutingTest, OneEscapeOnTheMainMenuOpensOneExitDialogWhichItsAnswerCloses) {
    enum class Answer { NoButton, EscapeKey, YesButton };
    const std::pair<const char*, Answer> cases[] = {{"No", Answer::NoButton},
                                                    {"Escape", Answer::EscapeKey},
                                                    {"Yes", Answer::YesButton}};
    for (const auto& [name, answer] : cases) {
        SCOPED_TRACE(name);
        start(-1);
        run(1.5);  // the menu's entrance
        const std::size_t adsBefore = interstitials();
        tap(SDLK_ESCAPE);
        // Long enough for the game to ask again and again, were Escape still held.
        run(3.0);
        EXPECT_EQ(exitDialogs(), 1u);
        EXPECT_EQ(interstitials(), adsBefore + 1) << "the exit ad's one interstitial";
        ASSERT_TRUE(device().exitDialogOpen());
        ASSERT_TRUE(parts->overlays.interstitialOpen());
        ASSERT_TRUE(parts->overlays.closeButtonShown());

        // The ad lies over the dialog: the dialog hears nothing until it is closed, and the
        // first Escape closes the ad, not the dialog.
        click(Overlays::exitNoRect());
        EXPECT_TRUE(parts->overlays.interstitialOpen());
        key(SDLK_ESCAPE, true);
        key(SDLK_ESCAPE, false);
        run(0.1);
        EXPECT_FALSE(parts->overlays.interstitialOpen());
        EXPECT_TRUE(device().exitDialogOpen());
        EXPECT_EQ(exitDialogs(), 1u);
        click(Overlays::closeButtonRect());  // where the ad's X was: nothing of the dialog's
        ASSERT_TRUE(device().exitDialogOpen());

        switch (answer) {
            case Answer::NoButton: click(Overlays::exitNoRect()); break;
            case Answer::EscapeKey: tap(SDLK_ESCAPE); break;
            case Answer::YesButton: click(Overlays::exitYesRect()); break;
        }
        run(2.0);
        EXPECT_FALSE(device().exitDialogOpen());
        EXPECT_EQ(parts->engine.quitRequested(), answer == Answer::YesButton);
        EXPECT_EQ(exitDialogs(), 1u) << "the answer opens nothing new";
        EXPECT_EQ(interstitials(), adsBefore + 1);
        if (answer == Answer::YesButton) continue;

        // The menu is the player's again: the next Escape is the next exit ad.
        tap(SDLK_ESCAPE);
        run(0.5);
        EXPECT_EQ(exitDialogs(), 2u);
    }
}

TEST_F(EventRoutingTest, TheEscapeAfterThePauseInterstitialReachesTheGame) {
    start(2);
    run(7.2);  // the loading screen is gone; the objective dialog is not up yet
    const std::size_t before = interstitials();
    // Let go while the pause's interstitial is up.
    tap(SDLK_ESCAPE);
    ASSERT_TRUE(parts->overlays.modal());
    ASSERT_EQ(interstitials(), before + 1) << "the pause dialog's interstitial";
    click(Overlays::closeButtonRect());
    ASSERT_FALSE(parts->overlays.modal());

    // Back to play by the dialog's Resume and its three-second countdown; then Escape pauses
    // again, at its first press.
    send(routedClick({640, 720 * 0.55f}, true));
    send(routedClick({640, 720 * 0.55f}, false));
    run(3.5);
    ASSERT_GT(parts->engine.time().timeScale(), 0.5f) << "still paused";
    key(SDLK_ESCAPE, true);
    run(kRoutingStep);
    EXPECT_EQ(interstitials(), before + 2) << "the first Escape after the ad was lost";
    key(SDLK_ESCAPE, false);
}

}  // namespace
}  // namespace sr::client
