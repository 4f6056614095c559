#pragma once

#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/services/BannerAds.h"

namespace sr::game {

class RewardedVideoListenrer;

// The one place through which the game shows advertisements and reaches the device plug-in:
// interstitials with the every-third-request cross-promotion rule, the small banner, the large
// banner beside the end-of-mission dialogs, the rewarded video and its reward hand-off, the store
// and mail links, and the "HostUtilities : " log prefix of the advertising and consent code.
//
// All operations are static. Their state lives as long as the run (one engine), is never saved,
// and is reached through `state(engine)` so that every engine (and every test) starts afresh.
//
// The rewarded-video listener never outlives its owner: the HUD calls
// `registerRewardedListener(engine, *this)` when it is enabled and
// `unregisterRewardedListener(engine, *this)` when it is disabled; a listener that is a component
// is also held by a weak handle, so a destroyed one reads as absent. A completion with no live
// listener is logged ("Call Back Object is Null, ...") and rewards nobody.
class AdsUtility {
public:
    AdsUtility() = delete;

    enum class BigBannerPosition : std::int32_t { Left = 0, Right = 1 };

    static constexpr const char* kLogPrefix = "HostUtilities : ";
    static constexpr const char* kPluginClassName = "com.pellmor.pellmorutils.Utills";
    static constexpr int kRewardedPlacement = 4;
    static constexpr const char* kNoVideoToast = "No Video is Availble, Please Try Later.";
    // Where openRateApp sends the player (the app's identifier follows as the value of `id`).
    static constexpr const char* kStoreDetailsAddress = "https://play.google.com/store/apps/details";

    // The facade's run-wide state, in declared order.
    struct State final : EngineService {
        explicit State(Engine&) {}
        services::BannerId BigbannerView = services::kNoBanner;
        services::AdRequest bigBannerView_request;
        int CPCheck = 0;
        RewardedVideoListenrer* RewardedcallbackObj = nullptr;
        std::string fullClassName = kPluginClassName;
        // Real seconds of the run when setTime1ForAds was last called (no code reads a wall clock).
        double Time1ForAds = 0;
        // Weak handle on the listener when it is a component; null for plain listeners.
        Ref<Component> listenerOwner;
        bool listenerIsComponent = false;
    };
    static State& state(Engine& engine);

    // The large banner's size and position in density-independent pixels from the top-left.
    struct BigBannerGeometry {
        int widthDp = 0;
        int heightDp = 0;
        int bannerW = 0;
        int bannerH = 0;
        int x = 0;
        int y = 0;
    };
    // A screen that reports no density (0 dpi or less) is taken as 160 dpi (a factor of 1).
    static BigBannerGeometry bigBannerGeometry(int screenWidthPx, int screenHeightPx, float dpi,
                                               BigBannerPosition position);

    static void showAd(Engine& engine, int index);
    static void showExitAd(Engine& engine);
    static void showBanner(Engine& engine);
    // Hides the small banner of the main menu (the mission controller does it on entering play).
    static void hideBanner(Engine& engine);
    static void showBigBanner(Engine& engine, BigBannerPosition bigBannerPosition);
    static void hideBigBanner(Engine& engine);
    static void HandleOnBigBannerAdFailedToLoad(Engine& engine, services::BannerId sender, const std::string& message);

    // `callingScript` may be null (the stored listener stays); a component that is not a
    // RewardedVideoListenrer clears it.
    static void showRewardedVideo(Engine& engine, Component* callingScript);
    static void internalRewardedComplete(Engine& engine);

    // The listener's lifetime, tied to its owner (see above). Unregistering a listener that is
    // not the stored one leaves the stored one alone.
    static void registerRewardedListener(Engine& engine, RewardedVideoListenrer& listener);
    static void unregisterRewardedListener(Engine& engine, RewardedVideoListenrer& listener);
    // The stored listener if it is still alive, else null.
    static RewardedVideoListenrer* rewardedListener(Engine& engine);

    static void openRateApp(Engine& engine);
    static void sendFeedbackEmail(Engine& engine, const std::string& supportEmail);
    // Form-style URL escaping (UTF-8 bytes, a space as "+"), then every "+" as "%20".
    static std::string MyEscapeURL(const std::string& url);

    static bool isDealayCompleteForAds() { return true; }
    static void setTime1ForAds(Engine& engine);
    static void log(Engine& engine, const std::string& msg);

private:
    static void ShowLargeBanner(Engine& engine, int width, int height, int posX, int posY);
    static void setListener(Engine& engine, RewardedVideoListenrer* listener, Component* owner);
};

}  // namespace sr::game
