/*
 * Sells health packs in bundles for coins and keeps both counts on screen. The saved preferences
 * hold the real numbers; readSaved() copies them into TotalCoins and noOfHealthPacks and redraws
 * what changed. A purchase takes two steps that must come in order: the press remembers the held
 * overlay and its name, and the release turns the last character of that name into a bundle,
 * checks the limit and the coins, then saves both counts. Dialogs close by starting a clip and
 * hiding the object through a delayed call.
 */
#include "game/frontend/StoreScript.h"

#include <array>
#include <string>

#include "game/Shown.h"
#include "game/mission/MyPlayerPrefs.h"
#include "game/mission/soundManagerGamePlay.h"

namespace sr::game {

namespace {

// Ties the final character of an overlay's name to the bundle it sells.
struct BundleRow {
    char lastCharacter;
    StoreScript::Bundle bundle;
};
// Tested in this order.
constexpr std::array<BundleRow, 4> kBundles = {{
    {'1', {500, 1}},
    {'2', {1300, 3}},
    {'3', {3500, 8}},
    {'4', {5000, 12}},
}};

}  // namespace

// HideHealthPacksDialogue and HideNotEnoiughCoinsDialogue are also called by these exact strings
// through invoke(), so the spelling must stay the same in both places.
void StoreScript::reflect(Reflection<StoreScript>& r) {
    using S = StoreScript;
    r.field("soundManager", &S::soundManager);
    r.field("healthPacksDialog", &S::healthPacksDialog);
    r.field("healthPacksButton2", &S::healthPacksButton2);
    r.field("okButton2NoCoins", &S::okButton2NoCoins);
    r.field("healthPacksDialogCloseButton", &S::healthPacksDialogCloseButton);
    r.field("notEnoughCoinsDialog", &S::notEnoughCoinsDialog);
    r.field("coinsText", &S::coinsText);
    r.field("healthPacksText", &S::healthPacksText);
    r.field("TotalCoins", &S::TotalCoins);
    r.field("noOfHealthPacks", &S::noOfHealthPacks);
    r.field("secondButton", &S::secondButton);
    r.field("name", &S::name);

    r.op("HealthPacksButtonDown", &S::HealthPacksButtonDown);
    r.op("HealthPacksButtonUp", &S::HealthPacksButtonUp);
    r.op("CloseButtonDownHealthPacksDialog", &S::CloseButtonDownHealthPacksDialog);
    r.op("CloseButtonUpHealthPacksDialog", &S::CloseButtonUpHealthPacksDialog);
    r.op("HideHealthPacksDialogue", &S::HideHealthPacksDialogue);
    r.op("BuyHealthPackButtonDown", &S::BuyHealthPackButtonDown);
    r.op("BuyHealthPackButtonUp", &S::BuyHealthPackButtonUp);
    r.op("OkButtonDownNoCoinsDialogDown", &S::OkButtonDownNoCoinsDialogDown);
    r.op("OkButtonDownNoCoinsDialogUp", &S::OkButtonDownNoCoinsDialogUp);
    r.op("HideNotEnoiughCoinsDialogue", &S::HideNotEnoiughCoinsDialogue);
}

// Looks only at the last character: a name ending in 2 gives the row {1300, 3}, and so would one
// ending in 12. An empty name or another ending gives no bundle; the empty test must come first,
// as back() on an empty view is undefined.
std::optional<StoreScript::Bundle> StoreScript::bundleFor(std::string_view overlayName) {
    if (overlayName.empty()) return std::nullopt;
    const char last = overlayName.back();
    for (const BundleRow& row : kBundles) {
        if (row.lastCharacter == last) return row.bundle;
    }
    return std::nullopt;
}

void StoreScript::start() { readSaved(true); }

// Redraws both texts even if the numbers have not moved, because the texts may not show them yet.
void StoreScript::onEnable() { readSaved(true); }

// Runs every frame, so a text is rewritten only when its number differs from the last one read.
void StoreScript::update() { readSaved(false); }

void StoreScript::readSaved(bool showAll) {
    const int coins = prefs().getInt(MyPlayerPrefs::coins, 0);
    const int packs = prefs().getInt(MyPlayerPrefs::healthPacks, 0);
    // Compared before the fields are overwritten below; afterwards the difference would be gone.
    const bool coinsChanged = coins != TotalCoins;
    const bool packsChanged = packs != noOfHealthPacks;
    TotalCoins = coins;
    noOfHealthPacks = packs;
    if (showAll || coinsChanged) showCoins();
    if (showAll || packsChanged) showPacks();
}

// The health-pack sub-dialog ------------------------------------------------------------------

void StoreScript::HealthPacksButtonDown() { setShown(healthPacksButton2, true); }

void StoreScript::HealthPacksButtonUp() {
    playClick();
    playDialogue();
    setShown(healthPacksButton2, false);
    setShown(healthPacksDialog, true);
    playClip(healthPacksDialog, "settingsAnim");
}

void StoreScript::CloseButtonDownHealthPacksDialog() { setShown(healthPacksDialogCloseButton, true); }

// The release starts the closing clip; HideHealthPacksDialogue() switches the dialog off once the
// delay has passed.
void StoreScript::CloseButtonUpHealthPacksDialog() {
    playClick();
    playDialogue();
    setShown(healthPacksDialogCloseButton, false);
    // It stays up while its closing clip plays.
    setShown(healthPacksDialog, true);
    playClip(healthPacksDialog, "settingGoneAnim");
    invoke("HideHealthPacksDialogue", kDialogCloseSeconds);
}

void StoreScript::HideHealthPacksDialogue() { setShown(healthPacksDialog, false); }

// Buying a bundle -----------------------------------------------------------------------------

void StoreScript::BuyHealthPackButtonDown(Ref<GameObject> obj) {
    // Kept for the release, which receives no argument and must know which overlay to hide and
    // which bundle was meant.
    secondButton = obj;
    GameObject* overlay = obj.get();
    // A missing overlay leaves an empty name, which bundleFor() rejects, so the release buys
    // nothing.
    name = overlay ? overlay->name() : std::string();
    if (overlay) overlay->setActive(true);
}

void StoreScript::BuyHealthPackButtonUp() {
    playClick();
    // Done before the early returns below, so the pressed look is cleared whether or not the
    // purchase goes through.
    setShown(secondButton, false);
    const std::optional<Bundle> bundle = bundleFor(name);
    if (!bundle) {
        // A content slip: the overlay's name must end in the bundle's number. Selling something
        // at a made-up price would be worse than selling nothing.
        const GameObject* overlay = secondButton.get();
        engineLog().warning(gameObject().path() + ": StoreScript: the held bundle overlay \"" +
                            (overlay ? overlay->path() : name) +
                            "\" names no bundle (its name must end in 1 to 4); nothing bought");
        return;
    }
    // Everything below stands on the saved keys of this moment.
    readSaved(false);
    // The limit is tested on the packs already held, before the bundle is added, and comes ahead
    // of the price check: at the limit the release ends without a dialog, even when coins are
    // short too.
    if (noOfHealthPacks >= kPackLimit) return;
    // A balance equal to the price is enough and leaves 0 coins.
    if (TotalCoins < bundle->price) {
        playDialogue();
        setShown(notEnoughCoinsDialog, true);
        return;
    }
    TotalCoins -= bundle->price;
    noOfHealthPacks += bundle->packs;
    prefs().setInt(MyPlayerPrefs::coins, TotalCoins);
    prefs().setInt(MyPlayerPrefs::healthPacks, noOfHealthPacks);
    // Both texts must be redrawn here: the fields now equal the saved keys, so the next update()
    // sees no change and would leave the old numbers standing.
    showCoins();
    showPacks();
}

// The not-enough-coins dialog -----------------------------------------------------------------

void StoreScript::OkButtonDownNoCoinsDialogDown() { setShown(okButton2NoCoins, true); }

void StoreScript::OkButtonDownNoCoinsDialogUp() {
    playClick();
    setShown(okButton2NoCoins, false);
    playDialogue();
    playClip(notEnoughCoinsDialog, "notEnoughCoinsGone");
    // The dialog stays active for the delay so that its closing clip can be seen.
    invoke("HideNotEnoiughCoinsDialogue", kDialogCloseSeconds);
}

void StoreScript::HideNotEnoiughCoinsDialogue() { setShown(notEnoughCoinsDialog, false); }

// Helpers -------------------------------------------------------------------------------------

void StoreScript::showCoins() const {
    if (Text* t = coinsText.get()) t->text = std::to_string(TotalCoins);
}

void StoreScript::showPacks() const {
    if (Text* t = healthPacksText.get()) t->text = std::to_string(noOfHealthPacks);
}

void StoreScript::playClick() const {
    if (soundManagerGamePlay* s = soundManager.get()) s->playButtonClickedSound();
}

void StoreScript::playDialogue() const {
    if (soundManagerGamePlay* s = soundManager.get()) s->dialogueBoxSound();
}

// A dialog without an Animation just skips the clip; the delayed hide is the caller's and still
// runs.
void StoreScript::playClip(const Ref<GameObject>& dialog, const char* clip) const {
    GameObject* go = dialog.get();
    if (Animation* anim = go ? go->getComponent<Animation>() : nullptr) anim->play(clip);
}

}  // namespace sr::game
