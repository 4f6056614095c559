/*
 * Drives the menus by tapping controls and waiting for scenes, with each wait limited by a number
 * of frames. startFromSplash has to succeed first; enterMission then runs once per mission,
 * answering prompts, picking the level and passing the gun shop as the screens call for it. Every
 * step returns false on failure after storing a reason through fail, and callers pass that false
 * straight up, so problem() holds the reason for the step that gave up.
 */
#include "app/autoplay/MenuRoute.h"

#include <cmath>
#include <ostream>

#include "app/autoplay/BotEyes.h"
#include "app/autoplay/BotHands.h"
#include "game/ads/Consent.h"
#include "game/frontend/RateUsHandler.h"
#include "game/frontend/ShopManager.h"
#include "game/mission/startLevel.h"

namespace sr::app::autoplay {

namespace {

constexpr const char* kMenuScene = "MainMenu";
constexpr const char* kGameplayScene = "gamePlay";
// Seconds a screen may take to offer what the bot waits for (entrance animations, loading).
constexpr double kScreenSeconds = 15;
// Time for a dialog to come to rest before the bot reaches for its buttons.
constexpr double kDialogSettleSeconds = 0.3;

}  // namespace

bool MenuRoute::fail(std::string why) {
    problem_ = std::move(why);
    return false;
}

bool MenuRoute::waitForScene(const std::string& name, double timeoutSeconds) {
    // Timeouts are counted in stepped frames, not wall-clock time: 15 s at 60 fps allows 900
    // frames however fast the machine runs them.
    const long until = hands_.frames() + hands_.framesFor(timeoutSeconds);
    while (hands_.scene().name() != name) {
        if (hands_.frames() >= until) {
            return fail("expected the scene " + name + " within " + std::to_string(std::lround(timeoutSeconds)) +
                        " s, got " + hands_.scene().name());
        }
        hands_.step();
    }
    return true;
}

// Taps the control that calls `op` once a finger can reach it.
bool MenuRoute::tapCalling(const char* op, double timeoutSeconds) {
    const long until = hands_.frames() + hands_.framesFor(timeoutSeconds);
    for (;;) {
        // The control is searched for again on every pass, since it may appear, or its scene may
        // be replaced, while the bot waits.
        if (GameObject* control = controlCalling(hands_.scene(), op); control && hands_.tap(*control)) return true;
        if (hands_.frames() >= until) return fail(std::string("no control calling ") + op + " could be tapped");
        hands_.step();
    }
}

bool MenuRoute::startFromSplash() {
    const auto errors = hands_.engine().loadSceneNow("Splash");
    if (!errors.empty()) return fail("the Splash scene has errors: " + errors.front());
    return waitForScene(kMenuScene, kScreenSeconds);
}

// The consent question on a first start and the rate-us prompt every few visits.
bool MenuRoute::answerPrompts() {
    // One frame first, so that a menu just loaded can bring up its prompts before they are looked
    // for.
    hands_.step();
    Scene& scene = hands_.scene();
    if (const Ref<game::Consent> consent(findFirst<game::Consent>(scene)); consent && shown(consent->AcceptButton)) {
        const long until = hands_.frames() + hands_.framesFor(kScreenSeconds);
        // Accept can be showing before it takes a finger, so the tap is retried each frame until
        // it lands or the time is up.
        while (!consent || !consent->AcceptButton || !hands_.tap(*consent->AcceptButton)) {
            if (hands_.frames() >= until) return fail("the consent dialog's Accept could not be tapped");
            hands_.step();
        }
        log_ << "  consent: accepted\n";
        hands_.step();
    }
    if (auto* rate = findFirst<game::RateUsHandler>(scene); rate && shown(rate->RateUsDialogue)) {
        hands_.wait(kDialogSettleSeconds);
        if (!tapCalling("NeverClicked", kScreenSeconds)) return false;
        hands_.wait(2);
    }
    return true;
}

bool MenuRoute::pickLevel(int level) {
    const long until = hands_.frames() + hands_.framesFor(kScreenSeconds);
    for (;;) {
        for (Component* c : hands_.scene().componentsOfType(typeInfoOf<game::startLevel>(), false)) {
            auto* button = dynamic_cast<game::startLevel*>(c);
            // The button is matched by its levelNo, not its position in the menu. One that cannot
            // be tapped, for instance because it is not interactable, is retried until the
            // timeout.
            if (button && button->levelNo == level && hands_.tap(button->gameObject())) return true;
        }
        if (hands_.frames() >= until)
            return fail("the button of level " + std::to_string(level) + " could not be tapped");
        hands_.step();
    }
}

// Buys the best gun the coins pay for (3, else 2), then selects the best one owned.
bool MenuRoute::shopAndSelect() {
    Scene& scene = hands_.scene();
    const Ref<game::ShopManager> shop(findFirst<game::ShopManager>(scene));
    if (!shop) return fail("the menu has no gun shop");
    Prefs& prefs = hands_.engine().prefs();
    // Gun 1 counts as owned without any pref; the others need their "Gun" pref to be 1.
    auto owned = [&](int gun) { return gun == 1 || prefs.getInt("Gun" + std::to_string(gun), 0) == 1; };
    auto price = [&](int gun) {
        // Costs are stored from index 0, so gun 3 reads element 2; the bounds check covers a list
        // too short to hold the gun.
        return gun - 1 < static_cast<int>(shop->gunCostCoins.size()) ? shop->gunCostCoins[gun - 1] : 0;
    };
    int want = 1;
    // Tries the higher gun first. With 500 coins, nothing owned and costs of 400 for gun 2 and 900
    // for gun 3, gun 3 is passed over and gun 2 is chosen. If neither is owned or affordable, gun
    // 1 remains.
    for (int gun = 3; gun >= 2; --gun) {
        if (owned(gun) || prefs.getInt("Coins", 0) >= price(gun)) {
            want = gun;
            break;
        }
    }
    // Pages are counted from gun 1, so the shop must be showing that gun on entry; gun 3 then
    // takes two taps of Next.
    for (int page = 1; page < want; ++page) {
        if (!tapCalling("NextClicked", kScreenSeconds)) return false;
        hands_.step();
    }
    if (!owned(want)) {
        if (!tapCalling("BuyClicked", kScreenSeconds)) return false;
        hands_.wait(kDialogSettleSeconds);
        if (!tapCalling("BuyYesClicked", kScreenSeconds)) return false;
        hands_.step();
        // A tap that landed does not prove a sale, so the pref is read again before going on.
        if (!owned(want)) return fail("buying gun " + std::to_string(want) + " left it unowned");
        log_ << "  shop: bought gun " << want << " (" << prefs.getInt("Coins", 0) << " coins left)\n";
        hands_.wait(1.2);
        if (!tapCalling("OkPurchasedClicked", kScreenSeconds)) return false;
        hands_.wait(1.2);
    }
    return tapCalling("SelectClicked", kScreenSeconds);
}

bool MenuRoute::enterMission(int level, const Scene* left) {
    const long until = hands_.frames() + hands_.framesFor(kScreenSeconds);
    // Next was tapped but the old scene may run on for some frames, and its name could pass for
    // the new mission's. Comparing addresses tells them apart; a null `left` never matches, so the
    // first mission does not wait.
    while (&hands_.scene() == left) {
        if (hands_.frames() >= until) return fail("the finished mission's scene stayed");
        hands_.step();
    }
    if (hands_.scene().name() == kGameplayScene) return true;
    if (!waitForScene(kMenuScene, kScreenSeconds)) return false;
    if (!answerPrompts()) return false;
    const Ref<game::ShopManager> shop(findFirst<game::ShopManager>(hands_.scene()));
    // After a mission the menu can open directly on the gun selection, where Play and the level
    // buttons are skipped.
    const bool onGunSelection = shop && shown(shop->gunSelection);
    if (!onGunSelection) {
        if (!tapCalling("playButtonClicked", kScreenSeconds)) return false;
        hands_.step();
        if (!pickLevel(level)) return false;
        hands_.step();
    }
    // The stealth levels go straight to loading; the others pass the gun shop first.
    if (hands_.scene().name() == kMenuScene && shop && shown(shop->gunSelection)) {
        if (!shopAndSelect()) return false;
    }
    return waitForScene(kGameplayScene, kScreenSeconds);
}

}  // namespace sr::app::autoplay
