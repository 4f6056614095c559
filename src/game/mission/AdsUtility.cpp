/*
 * Turns the game's ad requests into calls on the engine's services and keeps what must last
 * between calls (the request count, the large banner's id, the reward listener) in one `State` per
 * engine. A large banner goes from geometry through creation to loading, and the previous one is
 * released first. A rewarded video stores its listener before it is shown; the completion looks
 * the listener up again, so one destroyed while the video ran is not called. The callbacks capture
 * only the engine's pointer and reach the state through it.
 */
#include "game/mission/AdsUtility.h"

#include <cstdio>
#include <string>

#include "game/mission/RewardedVideoListenrer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Screen.h"
#include "platform/services.h"

namespace sr::game {

namespace {

// The key the facade's own handler is subscribed under, so that it is subscribed exactly once.
constexpr const char* kRewardedHandlerKey = "AdsUtility.internalRewardedComplete";
// Subscribing and unsubscribing must use this same key, or the handler of a destroyed banner would
// stay registered.
constexpr const char* kBigBannerFailedKey = "AdsUtility.HandleOnBigBannerAdFailedToLoad";
// A phone's baseline density: one density-independent pixel is one pixel.
constexpr float kBaselineDpi = 160.0f;

services::AdMediation& mediation(Engine& engine) { return engine.service<services::AdMediation>(); }

}  // namespace

AdsUtility::State& AdsUtility::state(Engine& engine) { return engine.service<State>(); }

void AdsUtility::log(Engine& engine, const std::string& msg) { engine.log().info(kLogPrefix + msg); }

// Interstitials ---------------------------------------------------------------------------------

void AdsUtility::showAd(Engine& engine, int index) {
    State& s = state(engine);
    // The count runs 1, 2, 3: the first two calls pass `index` on, the third shows interstitial 0
    // and restarts at 0, so calls 3, 6 and 9 ignore `index`.
    s.CPCheck += 1;
    if (s.CPCheck == 3) {
        mediation(engine).showInterstitial(0);
        log(engine, "Showing CP");
        s.CPCheck = 0;
    } else {
        mediation(engine).showInterstitial(index);
        log(engine, "Showing Normal Ad from Mediation.");
    }
}

void AdsUtility::showExitAd(Engine& engine) {
    engine.service<services::DevicePlugin>().callStatic(state(engine).fullClassName, "showExitDialog");
    // With index 0 both branches of showAd ask for interstitial 0, so the exit ad does not depend
    // on the count, though it still uses up one turn of it.
    showAd(engine, 0);
}

// Banners ---------------------------------------------------------------------------------------

void AdsUtility::showBanner(Engine& engine) {
    mediation(engine).showBanner(0);
    log(engine, "Call sent for Banner...");
}

void AdsUtility::hideBanner(Engine& engine) {
    engine.log().info("Hiding Banner in Utils.");
    mediation(engine).hideBanner();
}

AdsUtility::BigBannerGeometry AdsUtility::bigBannerGeometry(int screenWidthPx, int screenHeightPx, float dpi,
                                                            BigBannerPosition position) {
    // Pixels per density-independent pixel. Example: 1920x1080 at 320 dpi gives f = 2 and a
    // 960x540 screen; the banner is 320 wide and 540 / 2.2 = 245 high. Right puts x at 960 - 48 -
    // 320 = 592, Left at 48, and y is 270 - 122 + 15 = 163 for both.
    const float f = (dpi > 0 ? dpi : kBaselineDpi) / kBaselineDpi;
    BigBannerGeometry g;
    g.widthDp = static_cast<int>(static_cast<float>(screenWidthPx) / f);
    g.heightDp = static_cast<int>(static_cast<float>(screenHeightPx) / f);
    g.bannerW = static_cast<int>(g.widthDp / 3.0);
    g.bannerH = static_cast<int>(static_cast<float>(g.heightDp) / 2.2f);
    switch (position) {
        case BigBannerPosition::Right:
            g.x = g.widthDp - (g.widthDp / 20) - g.bannerW;
            g.y = (g.heightDp / 2) - (g.bannerH / 2) + 15;
            break;
        case BigBannerPosition::Left:
            g.x = g.widthDp / 20;
            g.y = (g.heightDp / 2) - (g.bannerH / 2) + 15;
            break;
        // Reached only by a value outside the two enumerators; the banner then goes to the
        // top-left corner.
        default:
            g.x = 0;
            g.y = 0;
            break;
    }
    return g;
}

void AdsUtility::showBigBanner(Engine& engine, BigBannerPosition bigBannerPosition) {
    const Screen& screen = engine.service<Screen>();
    const BigBannerGeometry g = bigBannerGeometry(screen.width(), screen.height(), screen.dpi(), bigBannerPosition);
    log(engine,
        "Call Sent to Show BigBanner with :" + std::to_string(g.widthDp) + " Height Is: " + std::to_string(g.heightDp) +
            "  " + std::to_string(g.bannerW) + "X" + std::to_string(g.bannerH) + ":::" + std::to_string(g.x) +
            "::" + std::to_string(g.y));
    ShowLargeBanner(engine, g.bannerW, g.bannerH, g.x, g.y);
}

void AdsUtility::ShowLargeBanner(Engine& engine, int width, int height, int posX, int posY) {
    State& s = state(engine);
    auto& banners = engine.service<services::BannerAds>();
    // One large banner exists at a time. The old one is unsubscribed and destroyed before its id
    // is overwritten, because afterwards nothing here could name it.
    if (s.BigbannerView != services::kNoBanner) {
        banners.unsubscribeLoadFailed(s.BigbannerView, kBigBannerFailedKey);
        banners.destroy(s.BigbannerView);
        s.BigbannerView = services::kNoBanner;
    }
    const services::AdSize size{width, height};
    s.BigbannerView = banners.create(mediation(engine).bannerAdUnitId(), size, posX, posY);
    Engine* e = &engine;
    // Subscribed before the load starts, so that an early failure is heard too. The lambda reads
    // the banner id when it fires, not when it is made.
    banners.subscribeLoadFailed(s.BigbannerView, kBigBannerFailedKey, [e](const std::string& message) {
        HandleOnBigBannerAdFailedToLoad(*e, state(*e).BigbannerView, message);
    });
    services::AdRequest request;
    // `npa` = 1 asks for non-personalised ads. A preference that was never stored reads as 0 and
    // adds nothing to the request.
    if (engine.prefs().getInt("ConsentValue", 0) == 1) request.addExtra("npa", "1");
    s.bigBannerView_request = request;
    banners.load(s.BigbannerView, s.bigBannerView_request);
}

void AdsUtility::hideBigBanner(Engine& engine) {
    State& s = state(engine);
    // With no banner up there is nothing to release, so hiding twice, or before any was shown,
    // does nothing.
    if (s.BigbannerView == services::kNoBanner) return;
    auto& banners = engine.service<services::BannerAds>();
    banners.unsubscribeLoadFailed(s.BigbannerView, kBigBannerFailedKey);
    banners.hide(s.BigbannerView);
    banners.destroy(s.BigbannerView);
    s.BigbannerView = services::kNoBanner;
}

void AdsUtility::HandleOnBigBannerAdFailedToLoad(Engine& engine, services::BannerId /*sender*/,
                                                 const std::string& message) {
    engine.log().info("HandleBannerFailedToReceiveAd event received with message: " + message);
}

// Rewarded video --------------------------------------------------------------------------------

void AdsUtility::setListener(Engine& engine, RewardedVideoListenrer* listener, Component* owner) {
    State& s = state(engine);
    s.RewardedcallbackObj = listener;
    s.listenerOwner = owner;
    // A weak handle reads as null both when it was never set and when its component has died. This
    // flag tells the two apart: without it a plain listener would look like a dead component.
    s.listenerIsComponent = owner != nullptr;
}

void AdsUtility::registerRewardedListener(Engine& engine, RewardedVideoListenrer& listener) {
    // A cross-cast to an unrelated base: it finds the component side of the object if there is
    // one, and gives null for a plain listener, which is then held without a weak handle.
    setListener(engine, &listener, dynamic_cast<Component*>(&listener));
}

void AdsUtility::unregisterRewardedListener(Engine& engine, RewardedVideoListenrer& listener) {
    // The comparison matters when a new owner registers before the old one is disabled: the late
    // call from the old one must not clear the new listener.
    if (state(engine).RewardedcallbackObj == &listener) setListener(engine, nullptr, nullptr);
}

RewardedVideoListenrer* AdsUtility::rewardedListener(Engine& engine) {
    State& s = state(engine);
    if (s.listenerIsComponent && (!s.listenerOwner || s.listenerOwner->isDestroyPending())) {
        // Its component is gone (or going) without having said so: forget it rather than call into it.
        setListener(engine, nullptr, nullptr);
    }
    return s.RewardedcallbackObj;
}

void AdsUtility::showRewardedVideo(Engine& engine, Component* callingScript) {
    log(engine, "Rewarded Button Clicked... showRewardedVideo");
    auto& sdk = mediation(engine);
    if (sdk.isRewardedVideoAvailable(kRewardedPlacement)) {
        if (callingScript) {
            auto* listener = dynamic_cast<RewardedVideoListenrer*>(callingScript);
            setListener(engine, listener, listener ? callingScript : nullptr);
        }
        Engine* e = &engine;
        // Dropping the key first keeps a single subscription however many videos are shown; two
        // would reward one video twice.
        sdk.unsubscribeRewardedCompleted(kRewardedHandlerKey);
        sdk.subscribeRewardedCompleted(kRewardedHandlerKey, [e] { internalRewardedComplete(*e); });
        sdk.showRewardedVideo(kRewardedPlacement);
    } else {
        // Starts a load so that a later tap can find a video; the stored listener is not touched
        // on this path.
        sdk.loadRewarded(kRewardedPlacement);
        log(engine, "Rewarded Button Clicked... NotRewardedVideoAvailable 4");
        engine.service<services::DevicePlugin>().callStatic(state(engine).fullClassName, "showToast", {kNoVideoToast});
    }
}

void AdsUtility::internalRewardedComplete(Engine& engine) {
    log(engine, "Rewarded Video Complete User Shall be rewarded");
    RewardedVideoListenrer* listener = rewardedListener(engine);
    if (!listener) {
        log(engine, "Call Back Object is Null, Cant Reward Users. Needs a Fix in Code.");
        return;
    }
    listener->RewardedVideoComplete();
    mediation(engine).loadRewarded(kRewardedPlacement);
}

// Links -----------------------------------------------------------------------------------------

std::string AdsUtility::MyEscapeURL(const std::string& url) {
    std::string escaped;
    escaped.reserve(url.size() * 3);
    for (const char ch : url) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and print as FFFFFFC3;
        // unsigned, it prints as C3 and fits the four-byte buffer with its "%" and terminator.
        const auto c = static_cast<unsigned char>(ch);
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '*';
        if (safe) {
            escaped += ch;
        } else if (c == ' ') {
            escaped += '+';
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    // A "+" from the input is already "%2B" here, so each "+" left stands for a space. Example: "a
    // b+c" becomes "a+b%2Bc", then "a%20b%2Bc".
    std::string out;
    out.reserve(escaped.size());
    for (const char ch : escaped) {
        if (ch == '+') {
            out += "%20";
        } else {
            out += ch;
        }
    }
    return out;
}

void AdsUtility::sendFeedbackEmail(Engine& engine, const std::string& supportEmail) {
    Application& app = engine.service<Application>();
    const std::string subject = MyEscapeURL("Issues With: " + app.productName() + " Platform: " + app.platformName());
    const std::string body = MyEscapeURL("Please Type Your Feedback Below");
    // Subject and body are escaped so that a space or "&" in the product name cannot break the
    // query; the address goes in as given.
    app.openURL("mailto:" + supportEmail + "?subject=" + subject + "&body=" + body);
}

void AdsUtility::openRateApp(Engine& engine) {
    Application& app = engine.service<Application>();
    app.openURL(std::string(kStoreDetailsAddress) + "?id=" + app.identifier());
}

void AdsUtility::setTime1ForAds(Engine& engine) { state(engine).Time1ForAds = engine.realTime(); }

}  // namespace sr::game
