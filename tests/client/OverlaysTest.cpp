// The device overlays the client draws answer the mouse: an interstitial keeps every click
// until its close button has appeared and is clicked; the exit dialog's Yes quits, No does not.
#include <gtest/gtest.h>

#include "app/App.h"
#include "client/Overlays.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace sr::client {
namespace {

// A left click at a point of the 1280x720 canvas (bottom-left origin), as SDL reports it
// (top-left origin).
SDL_Event clickAt(float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(x);
    // Flips the y axis: a point 100 above the bottom edge becomes row 620 from the top.
    e.button.y = static_cast<Sint32>(720 - y);
    return e;
}

SDL_Event clickIn(const Rect& r) { return clickAt(r.center().x, r.center().y); }

// Each test gets a fresh engine from this fixture and puts its own Overlays on top of it, so the
// services it opens things through and the overlays it clicks share one engine.
class OverlaysTest : public ::testing::Test {
protected:
    OverlaysTest() : engine(EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 1}) {
        engine.log().stderrLevel = LogLevel::Error;
        app::registerAll(engine.registry());
    }
    // Steps the engine at a fixed 60 steps a second. The step count is cut to a whole number, so
    // run(0.1) makes 6 steps and a leftover part of a step is dropped.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.step(1.0 / 60.0);
    }
    Engine engine;
};

TEST_F(OverlaysTest, AnInterstitialClosesOnlyByItsCloseButtonOnceItShows) {
    Overlays overlays(engine);
    // onEvent returns true when an overlay keeps the click and false when it is left for the game.
    EXPECT_FALSE(overlays.onEvent(clickAt(640, 360), 1280, 720)) << "nothing open: the game gets the click";

    engine.service<services::AdMediation>().showInterstitial(1);
    // No step has run since the interstitial opened, so this click lands where the button will be
    // and must be swallowed without closing anything.
    EXPECT_TRUE(overlays.onEvent(clickIn(Overlays::closeButtonRect()), 1280, 720));
    EXPECT_TRUE(overlays.interstitialOpen()) << "the close button has not appeared yet";
    EXPECT_FALSE(overlays.closeButtonShown());

    // The extra tenth of a second is six steps of margin, so rounding the step count down cannot
    // end the wait before the button is due.
    run(Overlays::kCloseButtonSeconds + 0.1);
    EXPECT_TRUE(overlays.closeButtonShown());
    EXPECT_TRUE(overlays.onEvent(clickAt(640, 360), 1280, 720)) << "a click beside the button is kept";
    EXPECT_TRUE(overlays.interstitialOpen());
    EXPECT_TRUE(overlays.onEvent(clickIn(Overlays::closeButtonRect()), 1280, 720));
    EXPECT_FALSE(overlays.interstitialOpen());
    EXPECT_FALSE(overlays.onEvent(clickAt(640, 360), 1280, 720));
}

TEST_F(OverlaysTest, TheExitDialogsAnswersComeFromItsButtons) {
    struct Case {
        const char* name;
        Rect button;
        bool quits;
    } cases[] = {{"No", Overlays::exitNoRect(), false}, {"Yes", Overlays::exitYesRect(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Overlays overlays(engine);
        auto& device = engine.service<services::DevicePlugin>();
        device.showExitDialog();
        ASSERT_TRUE(device.exitDialogOpen());
        EXPECT_TRUE(overlays.onEvent(clickAt(100, 100), 1280, 720));
        EXPECT_TRUE(device.exitDialogOpen()) << "a click off the buttons answers nothing";
        overlays.onEvent(clickIn(c.button), 1280, 720);
        // The answer is checked only after a few engine steps, not straight after the click.
        run(0.1);
        EXPECT_FALSE(device.exitDialogOpen());
        EXPECT_EQ(engine.quitRequested(), c.quits);
    }
}

}  // namespace
}  // namespace sr::client
