/*
 * Checks the big banners, which are created under an id, loaded, hidden and destroyed. A
 * successful load takes effect at once, while a failed one is reported to the banner's subscribers
 * when the next frame is stepped. The tests therefore step a frame after load() whenever they
 * expect a message, and look the banner up again by id after anything that may have destroyed it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/services/BannerAds.h"

namespace sr::test {
namespace {

using services::AdRequest;
using services::BannerAds;
using services::BannerId;

class BannerAdsTest : public EngineTest {
protected:
    // House ads are on for these tests so that loads succeed unless a test turns them off or sets
    // failLoads.
    BannerAdsTest() {
        engine.trace().setRecording(true);
        banners().houseAds = true;
    }
    BannerAds& banners() { return engine.service<BannerAds>(); }
};

TEST_F(BannerAdsTest, WithoutHouseAdsEveryLoadFailsWithNoFill) {
    banners().houseAds = false;
    const BannerId id = banners().create("unit", {100, 50}, 0, 0);
    std::vector<std::string> messages;
    banners().subscribeLoadFailed(id, "test", [&](const std::string& m) { messages.push_back(m); });
    banners().load(id, {});
    // The banner is already not visible before the frame that delivers the message, so only the
    // report is delayed, not the outcome.
    EXPECT_FALSE(banners().find(id)->visible);
    stepFrames(1);
    EXPECT_EQ(messages, std::vector<std::string>{BannerAds::kNoFillMessage});
    EXPECT_FALSE(banners().find(id)->loaded);
}

TEST_F(BannerAdsTest, ABannerLoadsWithItsExtrasHidesAndIsDestroyed) {
    const BannerId id = banners().create("unit", {213, 163}, 395, 114);
    // The pointer is read again after load(), which changes the banner in place. Once destroy()
    // has run it must not be used, so the later checks go through find().
    const BannerAds::Banner* b = banners().find(id);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->visible) << "nothing shows before a load";
    banners().load(id, AdRequest{}.addExtra("npa", "1"));
    EXPECT_TRUE(b->loaded);
    EXPECT_TRUE(b->visible);
    EXPECT_EQ(b->request.extras.at("npa"), "1");
    EXPECT_EQ(b->size.width, 213);
    EXPECT_EQ(b->x, 395);
    EXPECT_EQ(engine.trace().count("ad", {{"request", "bigBannerLoad"}}), 1u);

    banners().hide(id);
    EXPECT_FALSE(banners().find(id)->visible);
    banners().destroy(id);
    EXPECT_EQ(banners().find(id), nullptr);
    EXPECT_EQ(banners().count(), 0u);
    banners().hide(id);  // a stale id is only a warning
    EXPECT_TRUE(engine.log().contains("no such banner"));
}

TEST_F(BannerAdsTest, WithLoadsSetToFailTheFailureEventCarriesItsMessageAtTheEndOfTheFrame) {
    banners().failLoads = true;
    const BannerId id = banners().create("unit", {100, 50}, 0, 0);
    std::vector<std::string> messages;
    banners().subscribeLoadFailed(id, "test", [&](const std::string& m) { messages.push_back(m); });
    banners().load(id, {});
    EXPECT_TRUE(messages.empty()) << "the failure comes back later, as an SDK's would";
    stepFrames(1);
    EXPECT_EQ(messages, std::vector<std::string>{BannerAds::kTestFailureMessage});
    ASSERT_NE(banners().find(id), nullptr) << "a failed banner stays until destroyed";
    EXPECT_FALSE(banners().find(id)->visible);

    banners().unsubscribeLoadFailed(id, "test");
    banners().load(id, {});
    stepFrames(1);
    EXPECT_EQ(messages.size(), 1u);
    // The count covers failures raised, not handlers called: the second failure had no subscriber
    // left, yet it still counts.
    EXPECT_EQ(banners().failuresRaised(), 2u);
}

// The failure is already pending when the banner goes away, so delivery must depend on the banner
// still existing when the frame ends.
TEST_F(BannerAdsTest, ABannerDestroyedBeforeItsFailureArrivesReportsNothing) {
    banners().failLoads = true;
    const BannerId id = banners().create("unit", {100, 50}, 0, 0);
    int failures = 0;
    banners().subscribeLoadFailed(id, "test", [&](const std::string&) { ++failures; });
    banners().load(id, {});
    banners().destroy(id);
    stepFrames(1);
    EXPECT_EQ(failures, 0);
}

// The first handler removes the banner, and its subscriptions with it, while the event is being
// delivered. The second handler must still run, so delivery cannot walk a list that the
// destruction changes.
TEST_F(BannerAdsTest, AFailureHandlerMayDestroyItsBanner) {
    banners().failLoads = true;
    const BannerId id = banners().create("unit", {100, 50}, 0, 0);
    banners().subscribeLoadFailed(id, "first", [&](const std::string&) { banners().destroy(id); });
    int second = 0;
    banners().subscribeLoadFailed(id, "second", [&](const std::string&) { ++second; });
    banners().load(id, {});
    stepFrames(1);
    EXPECT_EQ(banners().find(id), nullptr);
    EXPECT_EQ(second, 1) << "the event was raised to everyone subscribed when it fired";
}

}  // namespace
}  // namespace sr::test
