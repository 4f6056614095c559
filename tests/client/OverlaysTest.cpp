// The device overlays the client draws answer the mouse, Escape and the pad: an interstitial is
// there only when the network filled it (house ads on), and closes at once by its close button,
// Escape or B; a rewarded video closed so pays nothing; the exit dialog's Yes quits, No does not.
#include <gtest/gtest.h>

#include <vector>

#include "SdlEvents.h"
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
    // Clears the fields that are not set below, which would otherwise hold whatever was on the
    // stack.
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(x);
    // Turns the vertical axis over: a point 700 up the canvas is 20 pixels down from the window's
    // top. The tests pass 1280 by 720 as the window size too, so one canvas unit is one pixel.
    e.button.y = static_cast<Sint32>(720 - y);
    return e;
}

SDL_Event clickIn(const Rect& r) { return clickAt(r.center().x, r.center().y); }

// Gives each test an engine of its own with the game's types registered. The overlays are left to
// the tests, which make them on this engine, some anew for each case.
class OverlaysTest : public ::testing::Test {
protected:
    OverlaysTest() : engine(EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 1}) {
        engine.log().stderrLevel = LogLevel::Error;
        app::registerAll(engine.registry());
    }
    void run(double seconds) {
        // The step count is cut down to a whole number: run(1) takes 60 steps, and less than a
        // sixtieth of a second takes none.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.step(1.0 / 60.0);
    }
    Engine engine;
};

TEST_F(OverlaysTest, WithoutHouseAdsAnInterstitialHasNoFillAndNothingOpens) {
    Overlays overlays(engine);
    auto& ads = engine.service<services::AdMediation>();
    ads.showInterstitial(3);
    EXPECT_EQ(ads.interstitialHistory(), std::vector<int>{3}) << "the request is made all the same";
    EXPECT_FALSE(overlays.modal());
    EXPECT_FALSE(overlays.interstitialOpen());
    EXPECT_FALSE(overlays.onEvent(test::keyEvent(SDLK_ESCAPE, true), 1280, 720)) << "the game gets Escape";
    EXPECT_FALSE(overlays.onEvent(clickAt(640, 360), 1280, 720));
}

TEST_F(OverlaysTest, AHouseAdClosesAtOnceByItsButtonEscapeOrThePadsB) {
    struct Case {
        const char* name;
        SDL_Event close;
    } cases[] = {{"close button", clickIn(Overlays::closeButtonRect())},
                 {"Escape", test::keyEvent(SDLK_ESCAPE, true)},
                 {"B", test::padButton(SDL_CONTROLLER_BUTTON_B, true)}};
    services::setHouseAds(engine, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The overlays are new for each case but the engine and its ad service are shared, so an
        // ad left open by one case would show up in the next one's first check.
        Overlays overlays(engine);
        EXPECT_FALSE(overlays.onEvent(clickAt(640, 360), 1280, 720)) << "nothing open: the game gets the click";
        engine.service<services::AdMediation>().showInterstitial(1);
        EXPECT_TRUE(overlays.closeButtonShown()) << "from its first frame";
        EXPECT_TRUE(overlays.onEvent(clickAt(640, 360), 1280, 720)) << "a click beside the button is kept";
        EXPECT_TRUE(overlays.interstitialOpen());
        EXPECT_TRUE(overlays.onEvent(c.close, 1280, 720)) << "the press that closes it is the ad's";
        EXPECT_FALSE(overlays.interstitialOpen());
        EXPECT_FALSE(overlays.modal());
        EXPECT_FALSE(overlays.onEvent(test::keyEvent(SDLK_ESCAPE, true), 1280, 720)) << "nothing kept after it";
        EXPECT_FALSE(overlays.onEvent(clickAt(640, 360), 1280, 720));
    }
}

TEST_F(OverlaysTest, ARewardedVideoClosedBeforeItsEndPaysNothing) {
    auto& ads = engine.service<services::AdMediation>();
    // Both subscriptions raise this one counter, so zero at the end means that neither came in
    // either round.
    int paid = 0;
    ads.subscribeRewardedCompleted("test", [&] { ++paid; });
    ads.subscribeRewardedShown("test", [&] { ++paid; });
    // With no loading time the short run after loadRewarded is enough for the video to be ready.
    ads.rewardedLoadSeconds = 0;
    Overlays overlays(engine);
    for (const SDL_Event& close : {test::keyEvent(SDLK_ESCAPE, true), clickIn(Overlays::closeButtonRect())}) {
        ads.loadRewarded(4);
        run(0.1);
        ads.showRewardedVideo(4);
        ASSERT_TRUE(ads.rewardedPlaying()) << "rewarded videos fill without house ads: the player asked";
        run(1);
        EXPECT_TRUE(overlays.onEvent(close, 1280, 720));
        EXPECT_FALSE(ads.rewardedPlaying());
        EXPECT_FALSE(overlays.modal());
        // Plays on for a whole video's length after the close, so a reward still waiting on the
        // video's clock would be counted.
        run(services::AdMediation::kVideoSeconds);
    }
    EXPECT_EQ(paid, 0);
}

TEST_F(OverlaysTest, TheExitDialogsAnswersComeFromItsButtons) {
    struct Case {
        const char* name;
        Rect button;
        bool quits;
    } cases[] = {{"No", Overlays::exitNoRect(), false}, {"Yes", Overlays::exitYesRect(), true}};
    // No has to come before Yes: both use the same engine, and a quit request left standing by Yes
    // would fail the check for No.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Overlays overlays(engine);
        auto& device = engine.service<services::DevicePlugin>();
        device.showExitDialog();
        ASSERT_TRUE(device.exitDialogOpen());
        EXPECT_TRUE(overlays.onEvent(clickAt(100, 100), 1280, 720));
        EXPECT_TRUE(device.exitDialogOpen()) << "a click off the buttons answers nothing";
        overlays.onEvent(clickIn(c.button), 1280, 720);
        // Steps the engine before looking, so the answer has frames in which to take effect.
        run(0.1);
        EXPECT_FALSE(device.exitDialogOpen());
        EXPECT_EQ(engine.quitRequested(), c.quits);
    }
}

}  // namespace
}  // namespace sr::client
