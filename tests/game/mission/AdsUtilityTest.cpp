/*
 * Drives the static ad facade against simulated ad, banner and device services, then reads the
 * outcome back from the services' own state, the engine log, the recorded trace and the facade's
 * shared state. Interstitial tests follow a request counter, and large-banner tests follow one
 * banner handle through show, replace and hide. Rewarded-video tests need a fixed order: a
 * listener registers when enabled, a video finishes loading, the video is shown, and five seconds
 * of stepped frames pass before the reward is due. The last tests cover URL escaping, opened
 * links, log prefixes and the stored ad time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/mission/AdsUtility.h"
#include "game/mission/RewardedVideoListenrer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Screen.h"
#include "platform/services.h"

namespace sr::test {
namespace {

using game::AdsUtility;
using Position = AdsUtility::BigBannerPosition;

// Stands in for the mission HUD: a component that takes the reward and holds the listener only
// while it is enabled, as the HUD does.
class RewardTaker : public Component, public game::RewardedVideoListenrer {
public:
    // Counts callbacks rather than setting a flag, so a video that rewards twice shows up as a
    // wrong number.
    int rewards = 0;
    void onEnable() override { AdsUtility::registerRewardedListener(engine(), *this); }
    // Passes itself, so the facade can tell whether the stored listener is this one before
    // clearing it.
    void onDisable() override { AdsUtility::unregisterRewardedListener(engine(), *this); }
    void RewardedVideoComplete() override { ++rewards; }
};

// A valid component to pass as a caller, but without the listener interface, so no reward can be
// delivered to it.
class NotAListener : public Component {};

// GoogleTest builds a new fixture for each test, so banner counts, log counts and the request
// counter do not carry over from one test to the next.
class AdsUtilityTest : public GameTest {
protected:
    // The facade over networks that fill every request (house ads on).
    AdsUtilityTest() {
        // The trace checks below read recorded events, so recording has to be on before the first
        // request is made.
        engine.trace().setRecording(true);
        services::setHouseAds(engine, true);
    }
    services::AdMediation& sdk() { return engine.service<services::AdMediation>(); }
    services::BannerAds& banners() { return engine.service<services::BannerAds>(); }
    services::DevicePlugin& plugin() { return engine.service<services::DevicePlugin>(); }
    AdsUtility::State& ads() { return AdsUtility::state(engine); }
    // Steps frames of 0.1 s, so 4.9 s is 49 frames. Rounding keeps a product that lands just under
    // a whole number from losing a frame, which matters where a test stops one frame short of the
    // reward.
    void runReal(double seconds) { stepFrames(static_cast<int>(std::lround(seconds * 10)), 0.1); }
    // Lets the SDK finish loading a rewarded video for the rewarded placement.
    void videoReady() {
        // The load time is set before the load is asked for, because a load keeps the time it
        // started with. The value stays at 1 s afterwards, so later loads in the same test take
        // one second too.
        sdk().rewardedLoadSeconds = 1;
        sdk().loadRewarded(AdsUtility::kRewardedPlacement);
        runReal(1);
        ASSERT_TRUE(sdk().isRewardedVideoAvailable(AdsUtility::kRewardedPlacement));
    }
    // Compares whole lines over the entire history, so a missing or extra prefix counts as no
    // match and repeated messages are counted separately.
    std::size_t logged(const std::string& line) {
        std::size_t n = 0;
        for (const auto& l : engine.log().history()) n += l == line;
        return n;
    }
    // Logged when a video completes while no listener is stored. Counting this line proves that
    // the completion did arrive and simply had nobody to reward.
    static constexpr const char* kNullListener =
        "HostUtilities : Call Back Object is Null, Cant Reward Users. Needs a Fix in Code.";
};

// Interstitials ---------------------------------------------------------------------------------

TEST_F(AdsUtilityTest, EveryThirdRequestGoesToTheCrossPromotionSlot) {
    // The counter goes 1, 2, then back to 0 on the third request, which is sent to placement 0
    // instead of the requested 2. Six requests make two full rounds and leave the counter at 0.
    for (int i = 0; i < 6; ++i) AdsUtility::showAd(engine, 2);
    EXPECT_EQ(sdk().interstitialHistory(), (std::vector<int>{2, 2, 0, 2, 2, 0}));
    EXPECT_EQ(ads().CPCheck, 0);
    EXPECT_EQ(logged("HostUtilities : Showing CP"), 2u);
    EXPECT_EQ(logged("HostUtilities : Showing Normal Ad from Mediation."), 4u);
    AdsUtility::showAd(engine, 5);
    EXPECT_EQ(ads().CPCheck, 1);
}

TEST_F(AdsUtilityTest, TheExitAdAsksForTheExitDialogFirstAndCountsAsARequest) {
    AdsUtility::showAd(engine, 1);
    AdsUtility::showAd(engine, 3);
    // Two requests came before, so this is the third: it takes the cross-promotion slot and resets
    // the counter, just as a plain request would.
    AdsUtility::showExitAd(engine);
    EXPECT_EQ(sdk().interstitialHistory(), (std::vector<int>{1, 3, 0}));
    EXPECT_EQ(ads().CPCheck, 0) << "the third request reset the counter";
    EXPECT_TRUE(plugin().exitDialogOpen());
    EXPECT_TRUE(engine.log().contains("HostUtilities : Showing CP"));

    // Merges device and interstitial events into one list in recorded order, since separate checks
    // on each service could not show that the dialog request precedes the ad.
    std::vector<std::string> order;
    for (const auto& e : engine.trace().recorded()) {
        if (e["event"] == "device") order.push_back(e["request"]);
        if (e["event"] == "ad" && e["request"] == "interstitial")
            order.push_back("interstitial " + e["placement"].dump());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"interstitial 1", "interstitial 3", "showExitDialog", "interstitial 0"}));
}

TEST_F(AdsUtilityTest, TheSmallBannerShowsPlacementZeroAndHidesWithItsOwnLogLine) {
    AdsUtility::showBanner(engine);
    EXPECT_TRUE(sdk().bannerVisible());
    EXPECT_EQ(sdk().bannerPlacement(), 0);
    EXPECT_EQ(logged("HostUtilities : Call sent for Banner..."), 1u);
    AdsUtility::hideBanner(engine);
    EXPECT_FALSE(sdk().bannerVisible());
    EXPECT_EQ(logged("Hiding Banner in Utils."), 1u) << "written without the prefix";
}

// The large banner ------------------------------------------------------------------------------

TEST_F(AdsUtilityTest, BigBannerGeometryFollowsTheScreenAndItsDensity) {
    // The first row can be followed by hand. A density of 480 over 160 gives a scale of 3, so
    // 1920x1080 becomes 640x360. The width is 640 / 3 = 213 and the height 360 / 2.2 = 163,
    // fractions dropped. On the right x is 640 - 213 - 32 = 395, and on the left it is 32, a
    // twentieth of the width. The y value is (360 - 163) / 2 + 16 = 114. An unknown position keeps
    // the size but leaves x and y at 0.
    const struct {
        int w, h;
        float dpi;
        Position position;
        AdsUtility::BigBannerGeometry expected;
    } cases[] = {
        {1920, 1080, 480, Position::Right, {640, 360, 213, 163, 395, 114}},  // the worked example
        {1920, 1080, 480, Position::Left, {640, 360, 213, 163, 32, 114}},
        {1280, 720, 0, Position::Right, {1280, 720, 426, 327, 790, 212}},  // no density: 160 dpi
        {1280, 720, -5, Position::Left, {1280, 720, 426, 327, 64, 212}},
        {1280, 720, 96, Position::Right, {2133, 1200, 711, 545, 1316, 343}},
        {1920, 1080, 480, static_cast<Position>(7), {640, 360, 213, 163, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto g = AdsUtility::bigBannerGeometry(c.w, c.h, c.dpi, c.position);
        const auto& e = c.expected;
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + "@" + std::to_string(c.dpi);
        EXPECT_EQ(g.widthDp, e.widthDp) << what;
        EXPECT_EQ(g.heightDp, e.heightDp) << what;
        EXPECT_EQ(g.bannerW, e.bannerW) << what;
        EXPECT_EQ(g.bannerH, e.bannerH) << what;
        EXPECT_EQ(g.x, e.x) << what;
        EXPECT_EQ(g.y, e.y) << what;
    }
}

TEST_F(AdsUtilityTest, ShowBigBannerLogsItsGeometryAndLoadsABannerThere) {
    // Size and density are set before the call because the banner is placed from the screen's
    // values at that moment. They match the first row of the geometry table, so the same numbers
    // are expected.
    engine.service<Screen>().setSize(1920, 1080);
    engine.service<Screen>().setDpi(480);
    sdk().bannerUnitId = "house-big";
    AdsUtility::showBigBanner(engine, Position::Right);
    EXPECT_EQ(logged("HostUtilities : Call Sent to Show BigBanner with :640 Height Is: 360  213X163:::395::114"), 1u);
    const auto* banner = banners().find(ads().BigbannerView);
    // The fatal form ends the test here when the handle finds no banner, before the pointer is
    // used below.
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->adUnitId, "house-big");
    EXPECT_EQ(banner->size.width, 213);
    EXPECT_EQ(banner->size.height, 163);
    EXPECT_EQ(banner->x, 395);
    EXPECT_EQ(banner->y, 114);
    EXPECT_TRUE(banner->visible);
}

TEST_F(AdsUtilityTest, OnlyADeclinedConsentAsksForNonPersonalisedAds) {
    const struct {
        int consent;
        bool npa;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    // The declined case runs first on purpose: the following cases then also prove that its extra
    // is not carried over into the next request.
    for (const auto& c : cases) {
        engine.prefs().setInt("ConsentValue", c.consent);
        AdsUtility::showBigBanner(engine, Position::Right);
        const auto& extras = ads().bigBannerView_request.extras;
        EXPECT_EQ(extras.size(), c.npa ? 1u : 0u) << c.consent;
        if (c.npa) {
            EXPECT_EQ(extras.at("npa"), "1");
        }
        EXPECT_EQ(banners().find(ads().BigbannerView)->request.extras, extras) << "the request that was loaded";
    }
    // The loop leaves 2 stored, so the key has to go before the default can be tested.
    engine.prefs().deleteKey("ConsentValue");
    AdsUtility::showBigBanner(engine, Position::Right);
    EXPECT_TRUE(ads().bigBannerView_request.extras.empty()) << "no answer stored reads as 0";
}

TEST_F(AdsUtilityTest, AtMostOneBigBannerLivesAndHidingDestroysItOnce) {
    AdsUtility::hideBigBanner(engine);  // none yet: nothing happens
    EXPECT_EQ(engine.trace().count("ad", {{"request", "bigBannerHide"}}), 0u);

    AdsUtility::showBigBanner(engine, Position::Right);
    const auto first = ads().BigbannerView;
    AdsUtility::showBigBanner(engine, Position::Right);
    // A replacement gets a new handle, so a handle kept from before the second show no longer
    // finds a banner.
    EXPECT_NE(ads().BigbannerView, first);
    EXPECT_EQ(banners().count(), 1u);
    EXPECT_EQ(banners().find(first), nullptr);

    AdsUtility::hideBigBanner(engine);
    // The first hide resets the handle to the no-banner value, which turns this second call into a
    // no-op. The trace therefore counts a single hide.
    AdsUtility::hideBigBanner(engine);
    EXPECT_EQ(ads().BigbannerView, services::kNoBanner);
    EXPECT_EQ(banners().count(), 0u);
    EXPECT_EQ(engine.trace().count("ad", {{"request", "bigBannerHide"}}), 1u);
    // Replacing a banner destroys it without a hide request, which is why there are two destroys
    // against one hide.
    EXPECT_EQ(engine.trace().count("ad", {{"request", "bigBannerDestroy"}}), 2u);  // the replaced one and this one
}

TEST_F(AdsUtilityTest, ABigBannerThatFailsToLoadIsLoggedAndKeptUntilHidden) {
    banners().failLoads = true;
    AdsUtility::showBigBanner(engine, Position::Right);
    AdsUtility::showBigBanner(engine, Position::Right);  // the replaced banner's failure must not arrive
    // A load failure is delivered on a later frame, not inside the show call. Two loads were
    // started, yet one message is expected, because the first banner was destroyed before its
    // failure could be delivered.
    stepFrames(1);
    EXPECT_EQ(logged(std::string("HandleBannerFailedToReceiveAd event received with message: ") +
                     services::BannerAds::kTestFailureMessage),
              1u);
    // A failed banner still holds its handle, so it has to be hidden like a loaded one to be
    // released.
    ASSERT_NE(banners().find(ads().BigbannerView), nullptr);
    AdsUtility::hideBigBanner(engine);
    EXPECT_EQ(banners().count(), 0u);
}

// Rewarded video --------------------------------------------------------------------------------

TEST_F(AdsUtilityTest, WithNoVideoReadyALoadStartsAndTheToastSaysSo) {
    RewardTaker& hud = spawn<RewardTaker>("HUD");
    AdsUtility::showRewardedVideo(engine, &hud);
    EXPECT_EQ(plugin().currentToast(), "No Video is Availble, Please Try Later.");
    EXPECT_TRUE(engine.log().contains("HostUtilities : Rewarded Button Clicked... showRewardedVideo"));
    EXPECT_TRUE(engine.log().contains("HostUtilities : Rewarded Button Clicked... NotRewardedVideoAvailable 4"));
    EXPECT_EQ(engine.trace().count("ad", {{"request", "loadRewarded"}, {"placement", "4"}}), 1u);
    EXPECT_FALSE(sdk().rewardedPlaying());

    sdk().rewardedLoadSeconds = 0;  // the load already asked for keeps its own time
    // The toast path has already started the load, so waiting the default time is enough and no
    // second request is needed.
    runReal(services::AdMediation::kDefaultLoadSeconds);
    EXPECT_TRUE(sdk().isRewardedVideoAvailable(4));
}

TEST_F(AdsUtilityTest, AWatchedVideoRewardsTheCallerAfterFiveRealSecondsAndLoadsTheNext) {
    RewardTaker& hud = spawn<RewardTaker>("HUD");
    videoReady();
    // At this scale five real seconds advance game time by only 0.00005 s, so a reward counted in
    // game time would not arrive within the test.
    engine.time().setTimeScale(0.00001f);  // the failure dialog has frozen the game
    AdsUtility::showRewardedVideo(engine, &hud);
    // Stops at 49 frames, one short of five seconds; the next single frame crosses the limit and
    // delivers the reward.
    runReal(4.9);
    EXPECT_EQ(hud.rewards, 0);
    runReal(0.1);
    EXPECT_EQ(hud.rewards, 1);
    EXPECT_TRUE(engine.log().contains("HostUtilities : Rewarded Video Complete User Shall be rewarded"));
    // One second is enough because the load time set by videoReady still applies, and loading goes
    // on although game time is almost frozen.
    runReal(1);
    EXPECT_TRUE(sdk().isRewardedVideoAvailable(4)) << "the next video was asked for";

    // A second watch: the facade's handler stays subscribed once, so one reward per video.
    AdsUtility::showRewardedVideo(engine, nullptr);
    AdsUtility::showRewardedVideo(engine, &hud);  // while the first plays: only a toast
    // Each show could add another subscription of the same handler, and each would pay out again.
    // With one subscription the total ends at 2 after two completed videos.
    EXPECT_EQ(sdk().rewardedCompletedSubscriptions("AdsUtility.internalRewardedComplete"), 1u);
    runReal(5);
    EXPECT_EQ(hud.rewards, 2);
}

TEST_F(AdsUtilityTest, AnAbsentCallerKeepsTheStoredListener) {
    RewardTaker& hud = spawn<RewardTaker>("HUD");
    videoReady();
    // A null caller means "keep what is stored", unlike a caller that is present but is no
    // listener, which clears the stored one.
    AdsUtility::showRewardedVideo(engine, nullptr);
    runReal(5);
    EXPECT_EQ(hud.rewards, 1) << "registered on enable, so it was stored already";
}

TEST_F(AdsUtilityTest, TheListenerNeverOutlivesItsHud) {
    RewardTaker& hud = spawn<RewardTaker>("HUD");
    videoReady();
    AdsUtility::showRewardedVideo(engine, &hud);
    // Disabling runs onDisable at once, which clears the stored listener while the video is still
    // playing. The completion five seconds later finds none and logs that instead of calling the
    // HUD.
    hud.setEnabled(false);  // the player leaves the mission while the video plays
    EXPECT_EQ(AdsUtility::rewardedListener(engine), nullptr);
    runReal(5);
    EXPECT_EQ(hud.rewards, 0);
    EXPECT_EQ(logged(kNullListener), 1u);

    // Enabling again registers the same component anew, so the second half starts with a stored
    // listener.
    hud.setEnabled(true);
    EXPECT_EQ(AdsUtility::rewardedListener(engine), &hud);
    videoReady();
    AdsUtility::showRewardedVideo(engine, &hud);
    // Destruction has to unregister through onDisable as well, otherwise the completion would call
    // into a destroyed component.
    engine.scene().destroy(&hud.gameObject());  // and a HUD destroyed outright
    runReal(5);
    EXPECT_EQ(logged(kNullListener), 2u);
    EXPECT_EQ(AdsUtility::rewardedListener(engine), nullptr);
}

TEST_F(AdsUtilityTest, UnregisteringAnotherListenerLeavesTheStoredOne) {
    RewardTaker& first = spawn<RewardTaker>("HUD");
    RewardTaker& second = spawn<RewardTaker>("OtherHUD");  // the newest registration holds
    EXPECT_EQ(AdsUtility::rewardedListener(engine), &second);
    // The first HUD passes itself, which is not the stored listener, so the second one's
    // registration survives.
    first.setEnabled(false);
    EXPECT_EQ(AdsUtility::rewardedListener(engine), &second);
}

TEST_F(AdsUtilityTest, ACallerThatIsNoListenerLeavesNobodyToReward) {
    // Registers itself on spawning, so a listener is already stored and the test shows that the
    // wrong caller displaces it.
    spawn<RewardTaker>("HUD");
    NotAListener& other = spawn<NotAListener>("Shop");
    videoReady();
    AdsUtility::showRewardedVideo(engine, &other);
    runReal(5);
    EXPECT_EQ(logged(kNullListener), 1u);
}

// Links and the rest ----------------------------------------------------------------------------

TEST_F(AdsUtilityTest, MyEscapeURLLeavesNoPlusAndSpacesBecomePercentTwenty) {
    // Spaces and literal plus signs must stay distinct: a space becomes %20 and a plus becomes
    // %2B, so "1 + 1" gives 1%20%2B%201. Non-ASCII text is escaped byte by byte, so é, stored as
    // C3 A9, becomes %C3%A9. A percent sign is escaped too, which means escaping the same text
    // twice changes it again: %20 turns into %2520.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"Strongroom-1.0_beta*", "Strongroom-1.0_beta*"},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"1 + 1", "1%20%2B%201"},
        {"Issues With: Strongroom", "Issues%20With%3A%20Strongroom"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf%C3%A9%20%E2%82%AC"},
        {"x@y.org?a=b&c", "x%40y.org%3Fa%3Db%26c"},
        {"%20", "%2520"},
    };
    for (const auto& c : cases) {
        const std::string out = AdsUtility::MyEscapeURL(c.in);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(out.find('+'), std::string::npos) << c.in;
    }
}

TEST_F(AdsUtilityTest, TheFeedbackMailAndTheStorePageOpenTheirAddresses) {
    std::vector<std::string> opened;
    // Collects the addresses in place of opening them. The callback holds a reference to the local
    // list, so it must not be called after this test has ended.
    engine.service<Application>().setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    AdsUtility::sendFeedbackEmail(engine, "support@strongroom.example.org");
    AdsUtility::openRateApp(engine);
    EXPECT_EQ(opened,
              (std::vector<std::string>{
                  "mailto:support@strongroom.example.org?subject=Issues%20With%3A%20Strongroom%20Platform%3A%20"
                  "Linux&body=Please%20Type%20Your%20Feedback%20Below",
                  "https://play.google.com/store/apps/details?id=com.strongroom.game"}));

    // The subject and body are escaped but the address is inserted as given, so its space reaches
    // the URL and the opener is not called. The count stays at 2.
    AdsUtility::sendFeedbackEmail(engine, "someone@x.org?cc=a b");  // the address is not escaped: refused
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(AdsUtilityTest, LogPrefixPacingCheckAndTheAdTime) {
    AdsUtility::log(engine, "consent asked");
    EXPECT_EQ(logged("HostUtilities : consent asked"), 1u);
    // Holds on a fresh engine before any time has passed, so the check imposes no initial wait.
    EXPECT_TRUE(AdsUtility::isDealayCompleteForAds());
    EXPECT_EQ(ads().fullClassName, "com.pellmor.pellmorutils.Utills");
    runReal(2);
    AdsUtility::setTime1ForAds(engine);
    // Twenty steps of 0.1 s need not add up to exactly 2 in floating point, hence the tolerance.
    EXPECT_NEAR(ads().Time1ForAds, 2.0, 1e-6);
}

}  // namespace
}  // namespace sr::test
