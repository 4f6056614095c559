/*
 * Simulates an ad service inside the engine: requests are logged and traced, then change state
 * that endOfFrame later turns into events. At most one video plays at a time, held as a placement
 * and a real-time deadline, with a negative placement meaning none. A rewarded video must be
 * loaded and its wait over before it can be shown, while an interstitial on a chosen placement can
 * start one directly. Both run through playVideo and finish in endOfFrame, which raises the
 * completion events, or in closeRewardedVideo, which raises none.
 */
#include "platform/services/AdMediation.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/services/BannerAds.h"

namespace sr::services {

AdMediation::AdMediation(Engine& engine) : engine_(engine) {}

// Success is only marked as pending here and raised by the next endOfFrame, so a caller may
// subscribe after this call in the same frame and still hear it.
void AdMediation::initialize(bool personalisedConsent) {
    initialized_ = true;
    consent_ = personalisedConsent;
    engine_.log().info(std::string("AdMediation: initialised, ") +
                       (personalisedConsent ? "personalised" : "non-personalised") + " ads (house ads only)");
    engine_.trace().event("ad", {{"request", "initialize"}, {"consent", personalisedConsent}});
    initPending_ = true;
}

// Negative numbers have to be refused because playingPlacement_ uses them for "no video".
bool AdMediation::validPlacement(int placement, const char* what) const {
    if (placement >= 0 && placement < kPlacements) return true;
    engine_.log().warning(std::string("AdMediation: ") + what + " refused: placement " + std::to_string(placement) +
                          " is not one of 0.." + std::to_string(kPlacements - 1));
    return false;
}

// Runs ahead of the placement check in its callers, so refused requests show up in the log and
// trace too.
void AdMediation::request(const char* what, int placement) const {
    engine_.log().info(std::string("AdMediation: ") + what + " placement " + std::to_string(placement) +
                       (initialized_ ? "" : " (before initialisation)"));
    engine_.trace().event("ad", {{"request", what}, {"placement", placement}});
}

void AdMediation::noFill(const char* what, int placement) const {
    engine_.log().info(std::string("AdMediation: ") + what + " placement " + std::to_string(placement) +
                       ": no fill (house ads are off)");
    engine_.trace().event("ad", {{"request", "noFill"}, {"format", what}, {"placement", placement}});
}

void AdMediation::showInterstitial(int placement) {
    request("interstitial", placement);
    if (!validPlacement(placement, "interstitial")) return;
    // Recorded before the outcome is known: a request that ends in no fill still counts as the
    // last one and enters the history.
    lastInterstitial_ = placement;
    interstitialHistory_.push_back(placement);
    if (rewardedInterstitialPlacements.contains(placement)) {
        if (playingPlacement_ < 0) {
            // The video the player asked for is the ad: no still one comes after it.
            engine_.log().info("AdMediation: interstitial placement " + std::to_string(placement) +
                               " answered with a rewarded house video");
            engine_.trace().event("ad", {{"request", "houseVideo"}, {"placement", placement}});
            playVideo(placement);
            return;
        }
        // Falls through to the still ad, which is shown or not according to houseAds; the running
        // video keeps its deadline.
        engine_.log().info("AdMediation: no house video for interstitial placement " + std::to_string(placement) +
                           ": a video is already playing");
    }
    if (!houseAds) {
        noFill("interstitial", placement);
        return;
    }
    ++interstitialsShown_;
}

void AdMediation::playVideo(int placement) {
    playingPlacement_ = placement;
    playingEndsAt_ = engine_.realTime() + kVideoSeconds;
}

void AdMediation::showBanner(int placement) {
    request("banner", placement);
    if (!validPlacement(placement, "banner")) return;
    if (!houseAds) {
        noFill("banner", placement);
        return;
    }
    bannerVisible_ = true;
    bannerPlacement_ = placement;
}

void AdMediation::hideBanner() {
    engine_.log().info("AdMediation: hide banner");
    engine_.trace().event("ad", {{"request", "hideBanner"}});
    bannerVisible_ = false;
}

// With a load time of 2 s, a call at 10 s makes the placement ready at 12 s, and a second call at
// 11 s leaves it at 12. A negative load time counts as 0.
void AdMediation::loadRewarded(int placement) {
    request("loadRewarded", placement);
    if (!validPlacement(placement, "rewarded load")) return;
    // A load already under way or done keeps its progress.
    rewardedReadyAt_.try_emplace(placement, engine_.realTime() + std::max(0.0f, rewardedLoadSeconds));
}

bool AdMediation::isRewardedVideoAvailable(int placement) const {
    auto it = rewardedReadyAt_.find(placement);
    // A loaded placement also reports false while a video plays on any placement, and becomes
    // available again once that one ends.
    return it != rewardedReadyAt_.end() && reached(it->second) && playingPlacement_ < 0;
}

bool AdMediation::reached(double deadline) const {
    // Frame times add up with rounding; a microsecond short is there.
    constexpr double kSlack = 1e-6;
    // For a deadline of 12, a clock at 11.9999995 already counts as reached.
    return engine_.realTime() + kSlack >= deadline;
}

float AdMediation::rewardedSecondsLeft() const {
    if (playingPlacement_ < 0) return 0;
    // The deadline can pass before endOfFrame clears the video, hence the floor at 0.
    return static_cast<float>(std::max(0.0, playingEndsAt_ - engine_.realTime()));
}

void AdMediation::showRewardedVideo(int placement) {
    request("showRewarded", placement);
    if (!validPlacement(placement, "rewarded video")) return;
    if (playingPlacement_ >= 0) {
        engine_.log().warning("AdMediation: rewarded video refused: one is already playing");
        return;
    }
    if (!isRewardedVideoAvailable(placement)) {
        engine_.log().warning("AdMediation: rewarded video refused: none loaded for placement " +
                              std::to_string(placement));
        return;
    }
    // Showing uses up the load, even if the video is closed early; the placement needs another
    // loadRewarded before its next video.
    rewardedReadyAt_.erase(placement);
    playVideo(placement);
}

void AdMediation::closeRewardedVideo() {
    if (playingPlacement_ < 0) return;
    engine_.log().info("AdMediation: rewarded video placement " + std::to_string(playingPlacement_) +
                       " closed before its end: no reward");
    engine_.trace().event("ad", {{"request", "rewardedClosed"}, {"placement", playingPlacement_}});
    // With no placement playing, endOfFrame finds nothing to finish, so neither the completed nor
    // the shown handlers run.
    playingPlacement_ = -1;
    playingEndsAt_ = 0;
}

void AdMediation::subscribeRewardedCompleted(const std::string& key, Handler handler) {
    // Keys need not be unique: a key added twice is called twice per event and takes two
    // unsubscribes to clear.
    completed_.push_back({key, std::move(handler)});
}
void AdMediation::unsubscribeRewardedCompleted(const std::string& key) { unsubscribe(completed_, key); }
void AdMediation::subscribeRewardedShown(const std::string& key, Handler handler) {
    shown_.push_back({key, std::move(handler)});
}
void AdMediation::unsubscribeRewardedShown(const std::string& key) { unsubscribe(shown_, key); }

std::size_t AdMediation::rewardedCompletedSubscriptions(const std::string& key) const { return count(completed_, key); }

void AdMediation::subscribeInitSucceeded(const std::string& key, Handler handler) {
    initSucceeded_.push_back({key, std::move(handler)});
}
void AdMediation::unsubscribeInitSucceeded(const std::string& key) { unsubscribe(initSucceeded_, key); }
std::size_t AdMediation::initSucceededSubscriptions(const std::string& key) const { return count(initSucceeded_, key); }

std::size_t AdMediation::count(const std::vector<Subscription>& list, const std::string& key) {
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [&](const Subscription& s) { return s.key == key; }));
}

void AdMediation::unsubscribe(std::vector<Subscription>& list, const std::string& key) {
    // Like a delegate: the last subscription of that key goes.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->key == key) {
            // A reverse iterator's base() lies one past its element, so the step forward is needed
            // to erase the match itself: for index 2 of 3, base() is 3 and next's base() is 2. The
            // erase invalidates the iterators, so the loop must end here.
            list.erase(std::next(it).base());
            return;
        }
    }
}

void AdMediation::raise(const std::vector<Subscription>& list) {
    // A copy: a handler may subscribe or unsubscribe while the event runs.
    const std::vector<Subscription> snapshot = list;
    // A handler removed during the event is still called this time, and one added waits for the
    // next event.
    for (const auto& s : snapshot) {
        if (s.handler) s.handler();
    }
}

std::string AdMediation::houseAdTitle() const {
    return std::string("Play ") + Application::kProductName + ": clear the bank, floor by floor";
}

void AdMediation::endOfFrame() {
    // The flag is cleared before the handlers run, so an initialize called from one of them is
    // raised at the following endOfFrame instead of being lost.
    if (std::exchange(initPending_, false)) {
        engine_.trace().event("ad", {{"request", "initSucceeded"}});
        raise(initSucceeded_);
    }
    if (playingPlacement_ < 0 || !reached(playingEndsAt_)) return;
    const int placement = playingPlacement_;
    // Cleared before the events: a completion handler may start the next video at once, which
    // would otherwise be refused as already playing or wiped by a later reset.
    playingPlacement_ = -1;
    playingEndsAt_ = 0;
    engine_.log().info("AdMediation: rewarded video placement " + std::to_string(placement) + " watched to the end");
    engine_.trace().event("ad", {{"request", "rewardedCompleted"}, {"placement", placement}});
    raise(completed_);
    raise(shown_);
}

// The two services each keep their own flag, so switching goes through here to hold them in step.
void setHouseAds(Engine& engine, bool on) {
    engine.service<AdMediation>().houseAds = on;
    engine.service<BannerAds>().houseAds = on;
}

}  // namespace sr::services
