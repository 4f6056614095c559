/*
 * Runs the gun shop screen on a few shared values: Gun is the gun on show, Select the page that
 * Next and Previous work from, and the handlers move the two together. Coins live in the saved
 * preferences; TotalCoins is a copy that update() refreshes, so a change to the balance lasts only
 * once it is saved. Paging goes through showGun() and CheckBuyStatus(), which swap Buy against
 * Select by the ownership flags that onEnable() loads. Buttons come in pairs, a Down handler
 * showing a pressed overlay and a Clicked handler acting, and closing dialogs are hidden by a
 * delayed call after their clip starts.
 */
#include "game/frontend/ShopManager.h"

#include <string>

#include "game/Shown.h"
#include "game/mission/AdsUtility.h"
#include "game/mission/MyPlayerPrefs.h"
#include "game/mission/soundManagerGamePlay.h"
#include "platform/services.h"

namespace sr::game {

namespace {

// Ownership keys of guns 1 to 3. Gun 1 is never written, and its default makes it owned.
constexpr const char* kGun1Key = "Gun1";
// Both are read with default 0, so guns 2 and 3 stay locked until BuyYesClicked() writes 1 under
// the key.
constexpr const char* kGun2Key = "Gun2";
constexpr const char* kGun3Key = "Gun3";

// A missing object counts as not shown. The hierarchy test also makes an object under a hidden
// parent count as hidden, which its own active flag would not tell.
bool shown(const Ref<GameObject>& object) {
    const GameObject* go = object.get();
    return go && go->activeInHierarchy();
}

}  // namespace

// The strings are the names by which fields and handlers are known outside the C++ code.
// goBuyDialogue, byeNotMuchDialogue and byePurchaseSuccessfullDialogue are also called by string
// through invoke(), so a rename must be made in both places. listening is read-only because it is
// worked out from subscriptionKey_.
void ShopManager::reflect(Reflection<ShopManager>& r) {
    using S = ShopManager;
    r.field("gunSelection", &S::gunSelection);
    r.field("overlayCanvas", &S::overlayCanvas);
    r.field("levelSelection", &S::levelSelection);
    r.field("DefaultSniper", &S::DefaultSniper);
    r.field("SeekRifle", &S::SeekRifle);
    r.field("Scar20", &S::Scar20);
    r.field("GunDefaultSniper", &S::GunDefaultSniper);
    r.field("GunSeekRifle", &S::GunSeekRifle);
    r.field("GunScar20", &S::GunScar20);
    r.field("Buy", &S::Buy);
    r.field("BuyDialogue", &S::BuyDialogue);
    r.field("notEnoughCoinsDialogue", &S::notEnoughCoinsDialogue);
    r.field("GunPurchasedDialogue", &S::GunPurchasedDialogue);
    r.field("RateUsDialogue", &S::RateUsDialogue);
    r.field("NextButton", &S::NextButton);
    r.field("PreviousButton", &S::PreviousButton);
    r.field("SelectButton", &S::SelectButton);
    r.field("TotalCoins", &S::TotalCoins);
    r.field("Coins", &S::Coins);
    r.field("TotalCost", &S::TotalCost);
    r.field("Cost", &S::Cost);
    r.field("loading", &S::loading);
    r.field("gunCostCoins", &S::gunCostCoins);
    r.field("Gun", &S::Gun);
    r.field("Gun1", &S::Gun1);
    r.field("Gun2", &S::Gun2);
    r.field("Gun3", &S::Gun3);
    r.field("Gun1Upgrade2", &S::Gun1Upgrade2);
    r.field("Gun2Upgrade2", &S::Gun2Upgrade2);
    r.field("Gun3Upgrade2", &S::Gun3Upgrade2);
    r.field("Select", &S::Select);
    r.field("backButton2", &S::backButton2);
    r.field("watchVideoButton22", &S::watchVideoButton22);
    r.field("selectButton2", &S::selectButton2);
    r.field("yesButton2", &S::yesButton2);
    r.field("noButton2", &S::noButton2);
    r.field("okButton2", &S::okButton2);
    r.field("okButton3", &S::okButton3);
    r.field("buyButton2", &S::buyButton2);
    r.field("soundManager", &S::soundManager);
    r.readOnly("listening", &S::listening);

    r.op("onRewardedVideoAdShown", &S::onRewardedVideoAdShown);
    r.op("DefaultSniperSelected", &S::DefaultSniperSelected);
    r.op("SeekRifleSelected", &S::SeekRifleSelected);
    r.op("Scar20Selected", &S::Scar20Selected);
    r.op("CheckBuyStatus", &S::CheckBuyStatus);
    r.op("NextClicked", &S::NextClicked);
    r.op("PreviousClicked", &S::PreviousClicked);
    r.op("buyButtonDown", &S::buyButtonDown);
    r.op("BuyClicked", &S::BuyClicked);
    r.op("yesButtonDown", &S::yesButtonDown);
    r.op("BuyYesClicked", &S::BuyYesClicked);
    r.op("noButtonDown", &S::noButtonDown);
    r.op("BuyNoClicked", &S::BuyNoClicked);
    r.op("okButtonDown", &S::okButtonDown);
    r.op("OkPurchasedClicked", &S::OkPurchasedClicked);
    r.op("goBuyDialogue", &S::goBuyDialogue);
    r.op("byeNotMuchDialogue", &S::byeNotMuchDialogue);
    r.op("byePurchaseSuccessfullDialogue", &S::byePurchaseSuccessfullDialogue);
    r.op("selectButtonDown", &S::selectButtonDown);
    r.op("SelectClicked", &S::SelectClicked);
    r.op("backButtonDown", &S::backButtonDown);
    r.op("backButtonClicked", &S::backButtonClicked);
    r.op("watchVideoButtonDown", &S::watchVideoButtonDown);
    r.op("watchVideoButtonClicked", &S::watchVideoButtonClicked);
    r.op("RateUsClicked", &S::RateUsClicked);
    r.op("OkRateUsClicked", &S::OkRateUsClicked);
}

// Showing and hiding ------------------------------------------------------------------------

void ShopManager::onEnable() {
    // A key still held means the subscription is still in place, so a second enable does not
    // subscribe twice and the video is not paid twice.
    if (!listening()) {
        // The mediation outlives the scene: the handler holds the shop by a weak handle, and the
        // key is this component's own, so a second shop never takes this one's subscription.
        subscriptionKey_ =
            "ShopManager.onRewardedVideoAdShown#" + std::to_string(slot()) + "." + std::to_string(generation());
        Ref<ShopManager> self(this);
        // (An event already being raised still holds the handler after an unsubscribe, hence the
        // second look at the shop itself.)
        engine().service<services::AdMediation>().subscribeRewardedShown(subscriptionKey_, [self] {
            ShopManager* shop = self.get();
            if (shop && shop->isActiveAndEnabled()) shop->onRewardedVideoAdShown();
        });
    }
    // The visit starts on gun 1, where Next must be available. Leaving from gun 3 had it hidden,
    // and backButtonClicked() does not bring it back.
    setShown(NextButton, true);
    setShown(backButton2, false);
    TotalCoins = prefs().getInt(MyPlayerPrefs::coins, 0);
    showCoins();
    if (Text* t = Cost.get()) t->text = std::to_string(price(1));
    // Ownership is only ever gained: a flag set by a purchase stays set.
    if (prefs().getInt(kGun1Key, 1) == 1) Gun1 = true;
    if (prefs().getInt(kGun2Key, 0) == 1) Gun2 = true;
    if (prefs().getInt(kGun3Key, 0) == 1) Gun3 = true;
    // The ownership flags must be loaded before this call: showGun() reads them to choose between
    // Buy and Select, and Gun1 starts out false.
    DefaultSniperSelected();
    Select = 1;
    setShown(PreviousButton, false);
}

// The saved balance overwrites TotalCoins every frame, so code that changes TotalCoins must save
// it in the same call or the change is lost at the next update.
void ShopManager::update() {
    TotalCoins = prefs().getInt(MyPlayerPrefs::coins, 0);
    showCoins();
}

void ShopManager::onDisable() { unsubscribe(); }

void ShopManager::onDestroy() { unsubscribe(); }

// Hiding and destroying both end here; whichever comes second finds the key empty and returns. The
// key is cleared last because the mediation needs it to find the subscription.
void ShopManager::unsubscribe() {
    if (!listening()) return;
    engine().service<services::AdMediation>().unsubscribeRewardedShown(subscriptionKey_);
    subscriptionKey_.clear();
}

void ShopManager::onRewardedVideoAdShown() {
    // Read again at this moment: a mission's reward may have changed it since the shop last looked.
    const int coins = prefs().getInt(MyPlayerPrefs::coins, 0) + kVideoReward;
    // Saved before it is shown, so the next update() reads the same number: with 250 coins saved,
    // 350 is written and displayed.
    prefs().setInt(MyPlayerPrefs::coins, coins);
    TotalCoins = coins;
    showCoins();
}

// The gun on show -----------------------------------------------------------------------------

void ShopManager::DefaultSniperSelected() { showGun(1); }
void ShopManager::SeekRifleSelected() { showGun(2); }
void ShopManager::Scar20Selected() { showGun(3); }

// Puts gun n on show; n must be 1 to 3, since n - 1 indexes the two arrays without a check. Gun is
// set first because CheckBuyStatus() reads it to find the price. Select is left to the callers,
// which must set it to the same number.
void ShopManager::showGun(int n) {
    Gun = n;
    const bool upgraded[kGuns] = {Gun1Upgrade2, Gun2Upgrade2, Gun3Upgrade2};
    const bool owned[kGuns] = {Gun1, Gun2, Gun3};
    // For a gun whose upgrade flag is set, the Buy and Select buttons and the cost text stay as
    // the previous gun left them.
    if (!upgraded[n - 1]) CheckBuyStatus(owned[n - 1]);
    // Each gun has two objects, and both follow the same test, so one pair is switched on and the
    // other two are switched off.
    setShown(DefaultSniper, n == 1);
    setShown(GunDefaultSniper, n == 1);
    setShown(SeekRifle, n == 2);
    setShown(GunSeekRifle, n == 2);
    setShown(Scar20, n == 3);
    setShown(GunScar20, n == 3);
}

// Buy and Select exclude each other: an owned gun can only be selected, an unowned one only
// bought. For an owned gun TotalCost keeps its earlier value, which is why the paging handlers set
// it themselves afterwards.
void ShopManager::CheckBuyStatus(bool owned) {
    GameObject* buy = Buy ? &Buy->gameObject() : nullptr;
    if (owned) {
        if (buy) buy->setActive(false);
        setShown(SelectButton, true);
    } else {
        if (buy) buy->setActive(true);
        setShown(SelectButton, false);
        // Gun 1 is owned from the start, so only the other two ever show a price here.
        if (Gun == 2 || Gun == 3) TotalCost = price(Gun);
    }
    showCost();
}

// Moves one page forward from Select. On page 3 neither branch applies and the click only plays
// its sound and redraws the cost.
void ShopManager::NextClicked() {
    playClick();
    if (Select == 1) {
        SeekRifleSelected();
        Select = 2;
        setShown(PreviousButton, true);
        // Needed even though SeekRifleSelected() has just run: for an owned gun 2 it leaves
        // TotalCost at the old price. The showCost() at the end then writes the new one.
        TotalCost = price(2);
    } else if (Select == 2) {
        Scar20Selected();
        Select = 3;
        // Gun 3 is the last page, so Next goes away until PreviousClicked() or the next onEnable()
        // shows it again.
        setShown(NextButton, false);
        TotalCost = price(3);
    }
    showCost();
}

// The mirror of NextClicked(). From page 3 it shows gun 2, brings Next back and sets the cost to
// price(2); from page 2 it shows gun 1 and hides Previous, as there is nothing before it.
void ShopManager::PreviousClicked() {
    playClick();
    if (Select == 2) {
        DefaultSniperSelected();
        Select = 1;
        setShown(PreviousButton, false);
        TotalCost = price(1);
    } else if (Select == 3) {
        SeekRifleSelected();
        Select = 2;
        setShown(NextButton, true);
        TotalCost = price(2);
    }
    showCost();
}

// Buying --------------------------------------------------------------------------------------

void ShopManager::buyButtonDown() { setShown(buyButton2, true); }

// Only opens the confirmation; no coins move until BuyYesClicked().
void ShopManager::BuyClicked() {
    playClick();
    // The dialog's buttons open unpressed, whatever a finger left on them last time.
    setShown(yesButton2, false);
    setShown(noButton2, false);
    setShown(okButton2, false);
    setShown(okButton3, false);
    playDialogue();
    setShown(BuyDialogue, true);
    setShown(buyButton2, false);
}

void ShopManager::yesButtonDown() { setShown(yesButton2, true); }

// Settles the purchase of the gun on show. With 1200 coins saved and gun 2 priced at 1000, the
// ownership key becomes 1, TotalCoins drops to 200 and that is saved. With 900 coins the
// not-enough-coins dialog opens and 900 is written back unchanged.
void ShopManager::BuyYesClicked() {
    playClick();
    playDialogue();
    // The balance on show is the one of the last frame; the purchase, and the balance written
    // back below, start from the saved coins of this moment.
    TotalCoins = prefs().getInt(MyPlayerPrefs::coins, 0);
    // Gun 1 has nothing to buy, so for it the balance is merely read, shown and written back.
    if (Gun == 2 || Gun == 3) {
        const int cost = price(Gun);
        playClip(BuyDialogue, "buyGoneDialogue");
        // The dialog closes whatever the outcome. It is hidden only after the delay, since hiding
        // it now would cut off the clip just started.
        invoke("goBuyDialogue", kDialogCloseSeconds);
        // Strictly less: a balance equal to the price is enough and leaves 0.
        if (TotalCoins < cost) {
            setShown(notEnoughCoinsDialogue, true);
        } else {
            if (Gun == 2) {
                Gun2 = true;
                prefs().setInt(kGun2Key, 1);
                // Swaps Buy for Select at once, without waiting for the player to page away and
                // back.
                CheckBuyStatus(Gun2);
            } else {
                Gun3 = true;
                prefs().setInt(kGun3Key, 1);
                CheckBuyStatus(Gun3);
            }
            TotalCoins -= cost;
            setShown(GunPurchasedDialogue, true);
        }
    }
    showCoins();
    // update() reads this key every frame, so the reduced balance must be saved here for the
    // deduction to hold.
    prefs().setInt(MyPlayerPrefs::coins, TotalCoins);
}

void ShopManager::noButtonDown() { setShown(noButton2, true); }

void ShopManager::BuyNoClicked() {
    // No in the buy dialog and OK in the not-enough-coins dialog share this handler: the buy
    // dialog, while it is up, is the one being answered.
    playClick();
    playDialogue();
    if (shown(BuyDialogue)) {
        playClip(BuyDialogue, "buyGoneDialogue");
        invoke("goBuyDialogue", kDialogCloseSeconds);
    } else {
        playClip(notEnoughCoinsDialogue, "notEnoughCoinsGone");
        invoke("byeNotMuchDialogue", kDialogCloseSeconds);
    }
}

// The two OK buttons share this handler too: okButton2 is the pressed look in the purchased
// dialog, okButton3 the one in the not-enough-coins dialog. The dialog on screen tells which was
// touched.
void ShopManager::okButtonDown() {
    if (shown(GunPurchasedDialogue)) {
        setShown(okButton2, true);
    } else {
        setShown(okButton3, true);
    }
}

void ShopManager::OkPurchasedClicked() {
    playClick();
    playDialogue();
    playClip(GunPurchasedDialogue, "purchasedDialogueGone");
    // Runs after kDialogCloseSeconds, giving the closing clip time before the dialog is switched
    // off.
    invoke("byePurchaseSuccessfullDialogue", kDialogCloseSeconds);
}

// These three are the delayed ends of the closing clips, reached by name through invoke().
void ShopManager::goBuyDialogue() { setShown(BuyDialogue, false); }
void ShopManager::byeNotMuchDialogue() { setShown(notEnoughCoinsDialogue, false); }
void ShopManager::byePurchaseSuccessfullDialogue() { setShown(GunPurchasedDialogue, false); }

// Leaving -------------------------------------------------------------------------------------

void ShopManager::selectButtonDown() { setShown(selectButton2, true); }

void ShopManager::SelectClicked() {
    playClick();
    if (soundManagerGamePlay* s = soundManager.get()) s->StopSelectionScreenMusic();
    // The choice is saved as the gun's number, 1 to 3, before the scene load is requested, so it
    // is already stored when gameplay starts.
    prefs().setInt(MyPlayerPrefs::gun, Gun);
    setShown(loading, true);
    engine().loadScene(kGameplayScene);
}

void ShopManager::backButtonDown() { setShown(backButton2, true); }

void ShopManager::backButtonClicked() {
    playClick();
    // The next visit opens on gun 1 again.
    DefaultSniperSelected();
    // Keeps the page in step with Gun, which DefaultSniperSelected() has just set to 1.
    Select = 1;
    setShown(PreviousButton, false);
    // Must follow DefaultSniperSelected(), which has just switched gun 1's two objects on; run
    // earlier, the loop would leave them showing over the level selection.
    for (const Ref<GameObject>* display :
         {&DefaultSniper, &SeekRifle, &Scar20, &GunDefaultSniper, &GunSeekRifle, &GunScar20}) {
        setShown(*display, false);
    }
    setShown(gunSelection, false);
    setShown(overlayCanvas, false);
    setShown(levelSelection, true);
    // Hiding the shop ends its listening to the video's pay.
    gameObject().setActive(false);
}

void ShopManager::watchVideoButtonDown() { setShown(watchVideoButton22, true); }

// Only asks for the ad. The coins arrive later through onRewardedVideoAdShown(), and only if the
// shop is still enabled then.
void ShopManager::watchVideoButtonClicked() {
    playClick();
    setShown(watchVideoButton22, false);
    // An interstitial request: the mediation decides whether a rewarded video answers it, and the
    // shop pays only when one is reported shown.
    AdsUtility::showAd(engine(), kWatchVideoPlacement);
}

void ShopManager::RateUsClicked() { setShown(RateUsDialogue, true); }
void ShopManager::OkRateUsClicked() { setShown(RateUsDialogue, false); }

// Helpers -------------------------------------------------------------------------------------

int ShopManager::price(int n) {
    const auto index = static_cast<std::size_t>(n - 1);
    // The n >= 1 test guards the subtraction above: for n = 0 the index would wrap to a huge
    // unsigned value. Gun 3 reads entry 2, so the list needs three entries.
    if (n >= 1 && index < gunCostCoins.size()) return gunCostCoins[index];
    if (!reportedPrices_) {
        // price() is called on each page turn and showing, so the flag keeps a short list from
        // filling the log.
        reportedPrices_ = true;
        engineLog().error(gameObject().path() + ": ShopManager.gunCostCoins has " +
                          std::to_string(gunCostCoins.size()) + " entries, needs one per gun (" +
                          std::to_string(kGuns) + "); a missing price reads as 0");
    }
    return 0;
}

// Display only: it writes the text and saves nothing.
void ShopManager::showCoins() const {
    if (Text* t = Coins.get()) t->text = std::to_string(TotalCoins);
}

void ShopManager::showCost() const {
    if (Text* t = Cost.get()) t->text = std::to_string(TotalCost);
}

void ShopManager::playClick() const {
    if (soundManagerGamePlay* s = soundManager.get()) s->playButtonClickedSound();
}

void ShopManager::playDialogue() const {
    if (soundManagerGamePlay* s = soundManager.get()) s->dialogueBoxSound();
}

// Without an Animation the clip is skipped, but the callers schedule the hiding separately, so the
// dialog still closes.
void ShopManager::playClip(const Ref<GameObject>& dialog, const char* clip) const {
    GameObject* go = dialog.get();
    if (Animation* anim = go ? go->getComponent<Animation>() : nullptr) anim->play(clip);
}

}  // namespace sr::game
