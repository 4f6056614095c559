#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace sr::game {

class soundManagerGamePlay;

// The health-pack store, on the main menu and in a mission: the coin balance and the packs
// owned, a sub-dialog of four bundles bought with coins, and a not-enough-coins dialog. A bundle
// button passes its own pressed-look overlay on the finger-down; the overlay's name ends in the
// bundle's number, which the release reads.
//
// Coins and packs change behind the store's back: a mission pays, the HUD's heal button uses a
// pack, the other store (menu or mission) sells. So `TotalCoins` and `noOfHealthPacks` are only
// what the store last read; the display follows the saved keys, and a purchase reads them,
// changes them and writes them back at once.
class StoreScript final : public Component {
public:
    static void reflect(Reflection<StoreScript>& r);

    // No purchase while this many packs or more are saved (tested before the bundle is added, so
    // a purchase at 99 still adds the whole bundle).
    static constexpr int kPackLimit = 100;
    static constexpr float kDialogCloseSeconds = 1.5f;

    struct Bundle {
        int price = 0;  // coins
        int packs = 0;
    };
    // The bundle an overlay's name selects by its last character ("1" to "4"); none for any
    // other name.
    static std::optional<Bundle> bundleFor(std::string_view overlayName);

    void start() override;
    void onEnable() override;
    void update() override;

    void HealthPacksButtonDown();
    void HealthPacksButtonUp();
    void CloseButtonDownHealthPacksDialog();
    void CloseButtonUpHealthPacksDialog();
    void HideHealthPacksDialogue();
    void BuyHealthPackButtonDown(Ref<GameObject> obj);
    void BuyHealthPackButtonUp();
    void OkButtonDownNoCoinsDialogDown();
    void OkButtonDownNoCoinsDialogUp();
    void HideNotEnoiughCoinsDialogue();

    Ref<soundManagerGamePlay> soundManager;
    Ref<GameObject> healthPacksDialog;
    Ref<GameObject> healthPacksButton2;
    Ref<GameObject> okButton2NoCoins;
    Ref<GameObject> healthPacksDialogCloseButton;
    Ref<GameObject> notEnoughCoinsDialog;
    Ref<Text> coinsText;
    Ref<Text> healthPacksText;
    int TotalCoins = 0;
    int noOfHealthPacks = 0;
    Ref<GameObject> secondButton;
    std::string name;

private:
    // Reads both saved keys into the copies and shows any that changed (or all, when asked).
    void readSaved(bool showAll);
    void showCoins() const;
    void showPacks() const;
    void playClick() const;
    void playDialogue() const;
    void playClip(const Ref<GameObject>& dialog, const char* clip) const;
};

}  // namespace sr::game
