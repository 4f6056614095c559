/*
 * Checks the ad service through its calls and through the history, log lines, trace entries and
 * events they leave behind. A valid interstitial request is recorded first, then answered with a
 * still house ad, no fill or a house video, depending on houseAds and the set of video placements.
 * Rewarded videos go through load, wait, show and finish, so those tests have to step frames
 * between the calls. Time moves in 0.1 s frames, which makes the end of a load or of a five-second
 * video fall on a predictable frame.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/services/AdMediation.h"

namespace sr::test {
namespace {

using services::AdMediation;

// runReal() turns seconds into whole frames and adds 0.5 before the cast so that floating-point
// error cannot lose one: 2.9 s gives int(29.5), which is 29 frames of 0.1 s.
class AdMediationTest : public EngineTest {
protected:
    // Recording is switched on before any request, because the tests count trace entries from the
    // first call onwards.
    AdMediationTest() { engine.trace().setRecording(true); }
    AdMediation& ads() { return engine.service<AdMediation>(); }
    // Real seconds in 0.1 s frames (the video and loads run on real time).
    void runReal(double seconds) { stepFrames(static_cast<int>(seconds * 10 + 0.5), 0.1); }
};

// With house ads on, both requests must fill: the history keeps them in request order (2, then 0),
// the shown count reaches 2 and no noFill entry is traced.
TEST_F(AdMediationTest, WithHouseAdsInterstitialsAndTheSmallBannerAreLoggedTracedAndShown) {
    ads().houseAds = true;
    ads().initialize(false);
    EXPECT_EQ(engine.trace().count("ad", {{"request", "initialize"}, {"consent", "false"}}), 1u);
    ads().showInterstitial(2);
    ads().showInterstitial(0);
    EXPECT_EQ(ads().interstitialHistory(), (std::vector<int>{2, 0}));
    EXPECT_EQ(engine.trace().count("ad", {{"request", "interstitial"}, {"placement", "2"}}), 1u);
    EXPECT_TRUE(engine.log().contains("AdMediation: interstitial placement 2"));

    EXPECT_EQ(ads().interstitialsShown(), 2);
    EXPECT_EQ(engine.trace().count("ad", {{"request", "noFill"}}), 0u);

    ads().showBanner(0);
    EXPECT_TRUE(ads().bannerVisible());
    ads().hideBanner();
    EXPECT_FALSE(ads().bannerVisible());
    EXPECT_EQ(engine.trace().count("ad", {{"request", "hideBanner"}}), 1u);
}

// As a real network with nothing to show: each request is made, logged and traced, and answered
// with no fill; nothing is there to draw and no video event comes of it.
TEST_F(AdMediationTest, WithoutHouseAdsNoInterstitialOrSmallBannerFillsButTheVideosThePlayerAsksForDo) {
    // The other expectations rest on the default being off, so a changed default stops the test
    // here instead of failing further down.
    ASSERT_FALSE(ads().houseAds) << "no house ads unless asked for";
    int events = 0;
    ads().subscribeRewardedCompleted("test", [&] { ++events; });
    ads().subscribeRewardedShown("test", [&] { ++events; });
    for (int placement : {2, 3, 0, 1, 5}) ads().showInterstitial(placement);
    ads().showBanner(0);
    // Six seconds is longer than a five-second video, so an event wrongly started by one of the
    // five requests would have arrived by now.
    runReal(6);
    EXPECT_EQ(ads().interstitialHistory(), (std::vector<int>{2, 3, 0, 1, 5})) << "every request was made";
    EXPECT_EQ(engine.trace().count("ad", {{"request", "interstitial"}}), 5u);
    EXPECT_EQ(engine.trace().count("ad", {{"request", "noFill"}, {"format", "interstitial"}}), 5u);
    EXPECT_EQ(engine.trace().count("ad", {{"request", "noFill"}, {"format", "banner"}, {"placement", "0"}}), 1u);
    EXPECT_TRUE(engine.log().contains("AdMediation: interstitial placement 3: no fill"));
    EXPECT_EQ(ads().interstitialsShown(), 0) << "nothing to draw";
    EXPECT_FALSE(ads().bannerVisible());
    EXPECT_EQ(events, 0);

    ads().showInterstitial(4);  // the gun shop's watch-video: the house video plays
    EXPECT_TRUE(ads().rewardedPlaying());
    runReal(5);
    EXPECT_EQ(events, 2) << "completed, then shown";
    // Even with a load time of zero the load is completed by a frame, not by loadRewarded()
    // itself, hence the single step before the show.
    ads().rewardedLoadSeconds = 0;
    ads().loadRewarded(4);
    stepFrames(1);
    ads().showRewardedVideo(4);
    EXPECT_TRUE(ads().rewardedPlaying());
    runReal(5);
    EXPECT_EQ(events, 4);
    EXPECT_EQ(ads().interstitialsShown(), 0) << "a video answers its request alone: no still ad after it";
}

// Closing at 4 s of 5 drops the rest of the video. The 6 s that follow run past the point where it
// would have ended, which shows that no completion is still pending, and the second close leaves
// no second trace entry.
TEST_F(AdMediationTest, AVideoClosedBeforeItsEndRaisesNothing) {
    int events = 0;
    ads().subscribeRewardedCompleted("test", [&] { ++events; });
    ads().subscribeRewardedShown("test", [&] { ++events; });
    ads().showInterstitial(4);
    runReal(4);
    ads().closeRewardedVideo();
    EXPECT_FALSE(ads().rewardedPlaying());
    EXPECT_EQ(engine.trace().count("ad", {{"request", "rewardedClosed"}, {"placement", "4"}}), 1u);
    ads().closeRewardedVideo();  // none playing: nothing
    runReal(6);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(engine.trace().count("ad", {{"request", "rewardedClosed"}}), 1u);
}

TEST_F(AdMediationTest, APlacementOutsideTheSixIsRefusedWithAWarning) {
    // The two values sit just outside each end of the valid range 0..5. Both the interstitial and
    // the rewarded calls have to reject them without showing anything.
    for (int bad : {-1, 6}) {
        ads().showInterstitial(bad);
        ads().loadRewarded(bad);
        EXPECT_FALSE(ads().isRewardedVideoAvailable(bad));
    }
    EXPECT_EQ(ads().interstitialsShown(), 0);
    EXPECT_TRUE(engine.log().contains("placement 6 is not one of 0..5"));
}

TEST_F(AdMediationTest, ARewardedVideoIsAvailableOnlyAfterItsLoadTimeEvenBehindAFrozenGame) {
    ads().rewardedLoadSeconds = 3;
    // At this scale 3 real seconds are only 0.00003 s of game time, so a load that counted game
    // time would not finish within the test.
    engine.time().setTimeScale(0.00001f);
    EXPECT_FALSE(ads().isRewardedVideoAvailable(4)) << "nothing loads without being asked";
    ads().loadRewarded(4);
    runReal(2.9);
    EXPECT_FALSE(ads().isRewardedVideoAvailable(4));
    EXPECT_FALSE(ads().isRewardedVideoAvailable(3)) << "a load is per placement";
    ads().loadRewarded(4);  // asking again does not start over
    // 2.9 s and 0.2 s add up to 3.1 s, just past the 3 s load. Had the second loadRewarded()
    // restarted the wait, only 0.2 s would have counted and the video would still be unavailable.
    runReal(0.2);
    EXPECT_TRUE(ads().isRewardedVideoAvailable(4));
}

// Follows one loaded video from availability to being used up. Both callbacks write to the same
// vector, so the comparison checks their order as well as their number.
TEST_F(AdMediationTest, TheVideoPlaysFiveRealSecondsThenRaisesCompletedAndShownOnce) {
    ads().rewardedLoadSeconds = 0;
    ads().loadRewarded(4);
    stepFrames(1);
    ASSERT_TRUE(ads().isRewardedVideoAvailable(4));
    std::vector<std::string> events;
    ads().subscribeRewardedCompleted("test", [&] { events.push_back("completed"); });
    ads().subscribeRewardedShown("test", [&] { events.push_back("shown"); });

    engine.time().setTimeScale(0.00001f);
    ads().showRewardedVideo(4);
    EXPECT_TRUE(ads().rewardedPlaying());
    EXPECT_FALSE(ads().isRewardedVideoAvailable(4));
    ads().showRewardedVideo(4);  // refused while one plays
    runReal(4.9);
    EXPECT_TRUE(events.empty());
    // 49 frames of 0.1 s leave one frame of the five seconds. The remaining 0.1 s also shows that
    // the refused second call did not restart the video; the tolerance absorbs the rounding of the
    // repeated subtraction.
    EXPECT_NEAR(ads().rewardedSecondsLeft(), 0.1f, 1e-3f);
    runReal(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"completed", "shown"}));
    EXPECT_FALSE(ads().rewardedPlaying());
    EXPECT_EQ(engine.trace().count("ad", {{"request", "rewardedCompleted"}, {"placement", "4"}}), 1u);

    // Another full video length passes without a new event, so completion is reported once and not
    // on each later frame.
    runReal(6);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_FALSE(ads().isRewardedVideoAvailable(4)) << "a shown video is used up";
    ads().showRewardedVideo(4);
    EXPECT_FALSE(ads().rewardedPlaying());
    EXPECT_TRUE(engine.log().contains("none loaded for placement 4"));
}

// Subscribing twice under one key gives two entries, and unsubscribing takes away one of them, not
// both. An unknown key changes nothing. The count therefore goes 2, then 1, and one finished video
// calls the remaining handler once.
TEST_F(AdMediationTest, SubscriptionsBehaveLikeMulticastDelegates) {
    int calls = 0;
    ads().subscribeRewardedCompleted("a", [&] { ++calls; });
    ads().subscribeRewardedCompleted("a", [&] { ++calls; });
    EXPECT_EQ(ads().rewardedCompletedSubscriptions("a"), 2u);
    ads().unsubscribeRewardedCompleted("a");
    ads().unsubscribeRewardedCompleted("nobody");
    EXPECT_EQ(ads().rewardedCompletedSubscriptions("a"), 1u);

    ads().rewardedLoadSeconds = 0;
    ads().loadRewarded(4);
    stepFrames(1);
    ads().showRewardedVideo(4);
    runReal(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdMediationTest, ItsAddressesAndBannerUnitAreConfiguration) {
    ads().bannerUnitId = "unit-7";
    EXPECT_EQ(ads().bannerAdUnitId(), "unit-7");
    // rfind with position 0 can match only at the start of the string, so a result of 0 means the
    // address begins with https.
    EXPECT_EQ(ads().moreAppsURL.rfind("https://", 0), 0u);
    EXPECT_EQ(ads().rateUsURL.rfind("https://", 0), 0u);
    EXPECT_NE(ads().houseAdTitle().find("Strongroom"), std::string::npos);
}

// The gun shop's watch-video button asks for an interstitial; its placement is configured to
// answer with a rewarded house video, so the shop's pay arrives on the shown event.
TEST_F(AdMediationTest, AnInterstitialOnAVideoPlacementPlaysTheHouseVideoThenRaisesBothEvents) {
    std::vector<std::string> events;
    ads().subscribeRewardedCompleted("test", [&] { events.push_back("completed"); });
    ads().subscribeRewardedShown("test", [&] { events.push_back("shown"); });
    // Pins the default set, since the rest of the test relies on placement 4 being answered with a
    // video.
    ASSERT_EQ(ads().rewardedInterstitialPlacements, (std::set<int>{4}));

    engine.time().setTimeScale(0.00001f);  // real time: it plays behind a frozen game too
    ads().showInterstitial(4);
    EXPECT_EQ(ads().interstitialHistory(), std::vector<int>{4}) << "it is an interstitial all the same";
    EXPECT_TRUE(ads().rewardedPlaying());
    EXPECT_EQ(engine.trace().count("ad", {{"request", "houseVideo"}, {"placement", "4"}}), 1u);
    ads().showInterstitial(4);  // a second request while it plays neither restarts nor doubles it
    EXPECT_EQ(engine.trace().count("ad", {{"request", "houseVideo"}}), 1u);
    runReal(4.9);
    EXPECT_TRUE(events.empty());
    runReal(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"completed", "shown"}));
    EXPECT_FALSE(ads().rewardedPlaying());
    runReal(6);
    EXPECT_EQ(events.size(), 2u);

    // Once it is over, the next request plays it again.
    ads().showInterstitial(4);
    // The second playback needs its own five seconds and adds one completed and one shown event,
    // taking the total from 2 to 4.
    runReal(5);
    EXPECT_EQ(events.size(), 4u);
}

// The set is read when a request is made, so replacing it takes effect on the next call: 4 stops
// playing a video and 2 starts. With the set empty, 2 gets no video either and the shown count
// stays at 1.
TEST_F(AdMediationTest, WhichInterstitialsAreHouseVideosIsConfiguration) {
    int shown = 0;
    ads().subscribeRewardedShown("test", [&] { ++shown; });
    for (int placement = 0; placement < AdMediation::kPlacements; ++placement) {
        if (placement != 4) ads().showInterstitial(placement);
    }
    EXPECT_FALSE(ads().rewardedPlaying()) << "only placement 4 by default";

    ads().rewardedInterstitialPlacements = {2};
    ads().showInterstitial(4);
    EXPECT_FALSE(ads().rewardedPlaying());
    ads().showInterstitial(2);
    EXPECT_TRUE(ads().rewardedPlaying());
    runReal(5);
    EXPECT_EQ(shown, 1);

    ads().rewardedInterstitialPlacements.clear();
    ads().showInterstitial(2);
    runReal(6);
    EXPECT_EQ(shown, 1);
}

// Two sources can start a video, a loaded rewarded one and the house one, but they share a single
// player. While either plays, the other is refused, and the house video leaves the loaded one in
// place for later.
TEST_F(AdMediationTest, TheHouseVideoNeitherNeedsNorUsesALoadedRewardedVideo) {
    ads().rewardedLoadSeconds = 0;
    ads().loadRewarded(4);
    stepFrames(1);
    ads().showInterstitial(4);
    EXPECT_FALSE(ads().isRewardedVideoAvailable(4)) << "nothing else plays while it does";
    ads().showRewardedVideo(4);
    EXPECT_TRUE(engine.log().contains("one is already playing"));
    runReal(5);
    EXPECT_TRUE(ads().isRewardedVideoAvailable(4)) << "the loaded video is still there";

    // And a rewarded video already playing keeps the interstitial from starting a second one.
    int completed = 0;
    // Subscribing only now keeps the finished house video out of the count, so completed covers
    // the rewarded video alone.
    ads().subscribeRewardedCompleted("test", [&] { ++completed; });
    ads().showRewardedVideo(4);
    runReal(2);
    ads().showInterstitial(4);
    EXPECT_EQ(engine.trace().count("ad", {{"request", "houseVideo"}}), 1u);
    // 2 s and 3 s make up the original five seconds, so the interstitial request in between
    // neither restarted nor lengthened the video. The further 6 s show that it was not queued to
    // play afterwards.
    runReal(3);
    EXPECT_EQ(completed, 1);
    runReal(6);
    EXPECT_EQ(completed, 1);
}

// The success event comes at the end of the frame of each initialisation, once per subscription.
TEST_F(AdMediationTest, InitialisationSuccessIsRaisedAtTheEndOfItsFrameForEverySubscription) {
    int calls = 0;
    ads().subscribeInitSucceeded("consent", [&] { ++calls; });
    engine.step(0.1f);
    EXPECT_EQ(calls, 0) << "nothing to report before an initialisation";
    ads().initialize(true);
    // initialize() only marks the success as due; the handlers run during the next step, so a
    // caller can still subscribe after the call.
    EXPECT_EQ(calls, 0);
    engine.step(0.1f);
    EXPECT_EQ(calls, 1);
    engine.step(0.1f);
    EXPECT_EQ(calls, 1);
    ads().subscribeInitSucceeded("consent", [&] { ++calls; });
    EXPECT_EQ(ads().initSucceededSubscriptions("consent"), 2u);
    ads().initialize(false);
    engine.step(0.1f);
    // The first initialisation raised one call. The second reaches two subscriptions under the
    // same key, giving 1 + 2 = 3.
    EXPECT_EQ(calls, 3);
    ads().unsubscribeInitSucceeded("consent");
    EXPECT_EQ(ads().initSucceededSubscriptions("consent"), 1u);
}

}  // namespace
}  // namespace sr::test
