#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Service.h"

namespace sr {
class Engine;
}

namespace sr::services {

// The advertising mediation service, simulated on the machine: every ad it shows is a house ad
// for the game itself, nothing is tracked and nothing goes over the network. It keeps the state a
// client draws (the small banner, the last interstitial, the rewarded "video" with its seconds
// left) and logs and traces every request as an "ad" event.
//
// A rewarded video becomes available `rewardedLoadSeconds` of real time after its load was asked
// for; showing it plays a `kVideoSeconds` video on real time (so it runs behind a frozen game),
// then raises the completed event and after it the shown event. Showing consumes the video: the
// next one must be loaded again.
//
// Some placements answer an interstitial request with a rewarded house video instead of a still
// ad (the gun shop asks for one and pays on the shown event): it needs no load, plays the same
// `kVideoSeconds` on real time and raises the same two events at its end. It counts as an
// interstitial all the same, and leaves a loaded rewarded video loaded.
//
// What a request shows is the network's to decide, as a real network's is: unless `houseAds` is
// on, it has no ad for the requests the player did not ask for (the interstitials and the small
// banner) and answers each with no fill: the request is logged and traced, followed by a
// "noFill" event, and nothing is there to draw. A no-fill raises none of the video events; the
// game's side treats those requests as fire and forget, so its pacing counts them all the same.
// The videos a player asks for (a rewarded video, the house video of a video placement) fill
// either way, and a player may close one before its end, forgoing what it would have paid.
class AdMediation final : public EngineService {
public:
    static constexpr int kPlacements = 6;         // placement indices 0..5
    static constexpr float kVideoSeconds = 5.0f;  // length of the rewarded "video"
    static constexpr float kDefaultLoadSeconds = 2.0f;

    using Handler = std::function<void()>;

    explicit AdMediation(Engine& engine);

    // Configuration (the SDK's ad-id settings).
    float rewardedLoadSeconds = kDefaultLoadSeconds;
    std::string moreAppsURL = "https://strongroom.example.org/more-games";
    std::string rateUsURL = "https://strongroom.example.org/rate";
    std::string bannerUnitId = "strongroom-house-banner";
    // The placements whose interstitials are rewarded house videos.
    std::set<int> rewardedInterstitialPlacements = {4};
    // Whether the network has house ads to fill interstitials and the small banner with
    // (`--house-ads`, or the desktop setting); setHouseAds() sets the banner network's too.
    bool houseAds = false;

    // Starts the service with the player's consent answer (true: personalised ads allowed).
    // Requests before it still work (house ads need nothing) but are logged as early.
    void initialize(bool personalisedConsent);
    bool initialized() const { return initialized_; }
    bool personalisedConsent() const { return consent_; }

    // Interstitials: fire and forget. A placement outside 0..5 is refused with a warning. On a
    // placement of `rewardedInterstitialPlacements` the house video starts, unless a video is
    // already playing (then the request is only an interstitial, and raises nothing); on any
    // other a still house ad shows when `houseAds` is on, and none fills otherwise.
    void showInterstitial(int placement);
    // The still house ads shown so far: each one the client draws until it is closed.
    int interstitialsShown() const { return interstitialsShown_; }
    int lastInterstitialPlacement() const { return lastInterstitial_; }  // -1 before the first
    // The placements asked for, in order, filled or not.
    const std::vector<int>& interstitialHistory() const { return interstitialHistory_; }

    // The small banner.
    void showBanner(int placement);
    void hideBanner();
    bool bannerVisible() const { return bannerVisible_; }
    int bannerPlacement() const { return bannerPlacement_; }

    // Rewarded videos.
    void loadRewarded(int placement);
    bool isRewardedVideoAvailable(int placement) const;
    // Refused with a log line when none is ready for the placement or one is already playing.
    void showRewardedVideo(int placement);
    bool rewardedPlaying() const { return playingPlacement_ >= 0; }
    float rewardedSecondsLeft() const;
    // The player closes the playing video before its end: it raises nothing, so pays nothing.
    void closeRewardedVideo();

    // Events, with the semantics of multicast delegates: subscribing twice under one key calls
    // the handler twice; an unsubscribe removes one subscription of that key (none: nothing).
    void subscribeRewardedCompleted(const std::string& key, Handler handler);
    void unsubscribeRewardedCompleted(const std::string& key);
    void subscribeRewardedShown(const std::string& key, Handler handler);
    void unsubscribeRewardedShown(const std::string& key);
    std::size_t rewardedCompletedSubscriptions(const std::string& key) const;
    // Raised at the end of the frame in which initialize() was asked for (every time it is).
    void subscribeInitSucceeded(const std::string& key, Handler handler);
    void unsubscribeInitSucceeded(const std::string& key);
    std::size_t initSucceededSubscriptions(const std::string& key) const;

    // The banner network's ad-unit identifier from the ad-id configuration.
    const std::string& bannerAdUnitId() const { return bannerUnitId; }

    // The text a house ad shows (the game's own name).
    std::string houseAdTitle() const;

    void endOfFrame() override;

private:
    struct Subscription {
        std::string key;
        Handler handler;
    };
    static void unsubscribe(std::vector<Subscription>& list, const std::string& key);
    static void raise(const std::vector<Subscription>& list);
    static std::size_t count(const std::vector<Subscription>& list, const std::string& key);
    bool validPlacement(int placement, const char* request) const;
    void request(const char* what, int placement) const;
    void noFill(const char* what, int placement) const;
    bool reached(double deadline) const;
    void playVideo(int placement);

    Engine& engine_;
    bool initialized_ = false;
    bool consent_ = false;
    int interstitialsShown_ = 0;
    int lastInterstitial_ = -1;
    std::vector<int> interstitialHistory_;
    bool bannerVisible_ = false;
    int bannerPlacement_ = -1;
    // The real time (the engine's unscaled clock) at which each asked-for rewarded load is ready.
    std::map<int, double> rewardedReadyAt_;
    int playingPlacement_ = -1;
    double playingEndsAt_ = 0;
    std::vector<Subscription> completed_;
    std::vector<Subscription> shown_;
    std::vector<Subscription> initSucceeded_;
    bool initPending_ = false;
};

// House ads on or off for both networks: the mediation's interstitials and small banner and the
// banner network's large banner.
void setHouseAds(Engine& engine, bool on);

}  // namespace sr::services
