#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::game {

class soundManagerGamePlay;

// The gun shop of the gun-selection screen: three guns paged with Next and Previous, Buy with
// its confirmation and the two answers (bought, not enough coins), Select that takes the gun on
// show into the mission, Back to the level selection, and a watch-video button whose video pays
// 100 coins. Gun 1 is always owned; guns 2 and 3 are bought once with coins and stay owned.
//
// The balance shown follows the saved coins every frame, so a video's pay appears at once, and a
// purchase reads them again at the press. The video's pay is heard only while the shop is on
// screen: it listens to the mediation's rewarded-video-shown event from each showing to each
// hiding.
class ShopManager final : public Component {
public:
    static void reflect(Reflection<ShopManager>& r);

    static constexpr int kGuns = 3;
    static constexpr int kVideoReward = 100;
    static constexpr int kWatchVideoPlacement = 4;
    static constexpr float kDialogCloseSeconds = 1;
    static constexpr const char* kGameplayScene = "gamePlay";

    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    void onRewardedVideoAdShown();

    // Showing gun 1, 2 or 3.
    void DefaultSniperSelected();
    void SeekRifleSelected();
    void Scar20Selected();
    // Buy or Select for the gun on show, and its price.
    void CheckBuyStatus(bool owned);

    void NextClicked();
    void PreviousClicked();
    void buyButtonDown();
    void BuyClicked();
    void yesButtonDown();
    void BuyYesClicked();
    void noButtonDown();
    void BuyNoClicked();
    void okButtonDown();
    void OkPurchasedClicked();
    void goBuyDialogue();
    void byeNotMuchDialogue();
    void byePurchaseSuccessfullDialogue();
    void selectButtonDown();
    void SelectClicked();
    void backButtonDown();
    void backButtonClicked();
    void watchVideoButtonDown();
    void watchVideoButtonClicked();
    void RateUsClicked();
    void OkRateUsClicked();

    Ref<GameObject> gunSelection;
    Ref<GameObject> overlayCanvas;
    Ref<GameObject> levelSelection;
    Ref<GameObject> DefaultSniper;
    Ref<GameObject> SeekRifle;
    Ref<GameObject> Scar20;
    Ref<GameObject> GunDefaultSniper;
    Ref<GameObject> GunSeekRifle;
    Ref<GameObject> GunScar20;
    Ref<Button> Buy;
    Ref<GameObject> BuyDialogue;
    Ref<GameObject> notEnoughCoinsDialogue;
    Ref<GameObject> GunPurchasedDialogue;
    Ref<GameObject> RateUsDialogue;
    Ref<GameObject> NextButton;
    Ref<GameObject> PreviousButton;
    Ref<GameObject> SelectButton;
    int TotalCoins = 0;
    Ref<Text> Coins;
    int TotalCost = 0;
    Ref<Text> Cost;
    Ref<GameObject> loading;
    std::vector<int> gunCostCoins = std::vector<int>(kGuns, 0);
    int Gun = 1;
    bool Gun1 = false;
    bool Gun2 = false;
    bool Gun3 = false;
    bool Gun1Upgrade2 = false;
    bool Gun2Upgrade2 = false;
    bool Gun3Upgrade2 = false;
    int Select = 1;
    Ref<GameObject> backButton2;
    Ref<GameObject> watchVideoButton22;
    Ref<GameObject> selectButton2;
    Ref<GameObject> yesButton2;
    Ref<GameObject> noButton2;
    Ref<GameObject> okButton2;
    Ref<GameObject> okButton3;
    Ref<GameObject> buyButton2;
    Ref<soundManagerGamePlay> soundManager;

    // True while the shop listens to the rewarded-video-shown event.
    bool listening() const { return !subscriptionKey_.empty(); }

private:
    void showGun(int n);
    // The price of gun n (1 to 3); a price list too short for it reads as 0, said once.
    int price(int n);
    void showCoins() const;
    void showCost() const;
    void playClick() const;
    void playDialogue() const;
    void playClip(const Ref<GameObject>& dialog, const char* clip) const;
    void unsubscribe();

    std::string subscriptionKey_;
    bool reportedPrices_ = false;
};

}  // namespace sr::game
