/*
 * Runs the main menu: its entry state, its dialogs, its outgoing links and its exit ad. On entry,
 * awake and start share a flag that decides between the normal main panel and the gun selection;
 * awake acts on it and start clears it, so that order matters. Dialog buttons use a down half that
 * shows a pressed-look overlay and an up half that does the work. Closing a dialog plays a clip
 * and hides the object later through a call by name. Volumes are held by the sound manager, and
 * the sliders only pass values to and from it.
 */
#include "game/frontend/mainMenuHandler.h"

#include "game/Shown.h"
#include "game/mission/AdsUtility.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/soundManagerGamePlay.h"
#include "platform/services.h"

namespace sr::game {

// Delayed calls and the smoke routine are started by string, for example "offMm" or "spreadSmoke".
// Those strings match the names registered here, so a rename has to cover both places. The smoke
// sequence is registered as a routine because it waits between steps; the others are plain
// operations.
void mainMenuHandler::reflect(Reflection<mainMenuHandler>& r) {
    using M = mainMenuHandler;
    r.field("smoke", &M::smoke);
    r.field("playButton", &M::playButton);
    r.field("aboutUsbutton", &M::aboutUsbutton);
    r.field("aboutUsbutton2", &M::aboutUsbutton2);
    r.field("settingsButton", &M::settingsButton);
    r.field("levelSelection", &M::levelSelection);
    r.field("mainMenu", &M::mainMenu);
    r.field("aboutUsDialogue", &M::aboutUsDialogue);
    r.field("backB", &M::backB);
    r.field("moreAppps", &M::moreAppps);
    r.field("musicSlider", &M::musicSlider);
    r.field("soundSlider", &M::soundSlider);
    r.field("soundManager", &M::soundManager);
    r.field("settingsDialogue", &M::settingsDialogue);
    r.field("settingsButton2", &M::settingsButton2);
    r.field("storeButton", &M::storeButton);
    r.field("storeButton2", &M::storeButton2);
    r.field("storeDialogue", &M::storeDialogue);
    r.field("guns", &M::guns);
    r.field("gunSelection", &M::gunSelection);
    r.field("gunSelection2", &M::gunSelection2);
    r.field("shopManager", &M::shopManager);
    r.field("consentDialogue", &M::consentDialogue);
    r.field("once", &M::once);
    r.field("closeButton2", &M::closeButton2);
    r.field("closeButton2Settings", &M::closeButton2Settings);
    r.field("rateUnsButton2", &M::rateUnsButton2);

    r.op("ShowBanner", &M::ShowBanner);
    r.op("EnableExitAd", &M::EnableExitAd);
    r.op("MusicSliderValueChanged", &M::MusicSliderValueChanged);
    r.op("SoundSliderValueChanged", &M::SoundSliderValueChanged);
    r.op("playButtonClicked", &M::playButtonClicked);
    r.op("storeButtonDown", &M::storeButtonDown);
    r.op("storeButtonUp", &M::storeButtonUp);
    r.op("closeButtonDown", &M::closeButtonDown);
    r.op("closeButtonUp", &M::closeButtonUp);
    r.op("hideStoreDialogue", &M::hideStoreDialogue);
    r.op("settingsbuttonDown", &M::settingsbuttonDown);
    r.op("showSettingDialogue", &M::showSettingDialogue);
    r.op("closeButtonSettingsClickedDown", &M::closeButtonSettingsClickedDown);
    r.op("closeButtonSettingsClickedUp", &M::closeButtonSettingsClickedUp);
    r.op("hideSettingDialogue", &M::hideSettingDialogue);
    r.op("aboutUsbuttonDown", &M::aboutUsbuttonDown);
    r.op("showAboutUsDialogue", &M::showAboutUsDialogue);
    r.op("offMm", &M::offMm);
    r.op("backToMmDown", &M::backToMmDown);
    r.op("backToMmClicked", &M::backToMmClicked);
    r.op("MoreAppsDown", &M::MoreAppsDown);
    r.op("moreAppsButton", &M::moreAppsButton);
    r.op("rateUsButtonDown", &M::rateUsButtonDown);
    r.op("RateUsClicked", &M::RateUsClicked);
    r.op("fb", &M::fb);
    r.op("yt", &M::yt);
    r.op("gplus", &M::gplus);
    r.op("tw", &M::tw);
    r.op("privacyPolicy", &M::privacyPolicy);
    r.op("playButtonAnim", &M::playButtonAnim);
    r.op("otherMmAnims", &M::otherMmAnims);
    r.routine("spreadSmoke", &M::spreadSmoke);
}

// Start-up ------------------------------------------------------------------------------------

void mainMenuHandler::awake() {
    // Back from a won mission: the player goes on to choose a gun, the main panel never shows.
    if (MyGameConstants::takeToWeaponSelection == 0) return;
    // No menu music has to be stopped first on this path, because start plays it only when the
    // flag is 0.
    if (soundManagerGamePlay* s = soundManager.get()) s->PlaySelectionScreenMusic();
    setShown(shopManager, true);
    setShown(guns, true);
    setShown(gunSelection, true);
    setShown(gunSelection2, true);
    setShown(mainMenu, false);
}

void mainMenuHandler::start() {
    // A mission may have left the game slowed or frozen behind a dialog.
    time().setTimeScale(1);
    // The banner is requested on both entry paths, five seconds after start.
    invoke("ShowBanner", 5.0f);
    if (soundManagerGamePlay* s = soundManager.get()) {
        // Sliders take the manager's current volumes so that they open where the player left them;
        // each is checked on its own, so one missing slider does not hold back the other.
        if (Slider* m = musicSlider.get()) m->setValue(s->musicValue);
        if (Slider* f = soundSlider.get()) f->setValue(s->soundValue);
    }
    // The flag still has the value awake saw. Menu music and smoke belong to the main panel, so
    // they are left out when the gun selection was opened instead.
    if (MyGameConstants::takeToWeaponSelection == 0) {
        if (soundManagerGamePlay* s = soundManager.get()) s->PlayMainMenuMusic();
        startRoutine("spreadSmoke");
    } else {
        // Cleared only now: awake has already opened the gun selection from it.
        MyGameConstants::takeToWeaponSelection = 0;
    }
}

void mainMenuHandler::update() {
    // Holding Back asks once a second, and only over the main panel itself.
    if (!engine().input().getKey("escape") || once) return;
    const GameObject* panel = mainMenu.get();
    // This looks at the panel's own active flag, so with the main panel switched off, as in level
    // or gun selection, Back requests no exit ad.
    if (!panel || !panel->activeSelf()) return;
    // Set before the ad is requested and cleared by EnableExitAd a second later; without it a held
    // key would request an ad every frame.
    once = true;
    AdsUtility::showExitAd(engine());
    invoke("EnableExitAd", 1.0f);
}

void mainMenuHandler::ShowBanner() { AdsUtility::showBanner(engine()); }

void mainMenuHandler::EnableExitAd() { once = false; }

// The first smoke object appears 3 seconds after the routine starts and the second at 6 seconds.
// The size checks let the list hold fewer than two entries.
Routine mainMenuHandler::spreadSmoke() {
    co_await waitSeconds(3.0f);
    if (!smoke.empty()) setShown(smoke[0], true);
    co_await waitSeconds(3.0f);
    if (smoke.size() > 1) setShown(smoke[1], true);
}

// Settings ------------------------------------------------------------------------------------

void mainMenuHandler::MusicSliderValueChanged() {
    soundManagerGamePlay* s = soundManager.get();
    const Slider* m = musicSlider.get();
    // The new volume goes through the manager rather than straight to a source, so the manager's
    // own value stays in step with the slider.
    if (s && m) s->musicValueChanged(m->value());
}

void mainMenuHandler::SoundSliderValueChanged() {
    soundManagerGamePlay* s = soundManager.get();
    const Slider* f = soundSlider.get();
    if (s && f) s->soundValueChanged(f->value());
}

void mainMenuHandler::settingsbuttonDown() { setShown(settingsButton2, true); }

void mainMenuHandler::showSettingDialogue() {
    click();
    dialogueSound();
    setShown(settingsDialogue, true);
    // Only the pressed-look overlay goes away here; the main panel stays active behind the dialog.
    setShown(settingsButton2, false);
}

void mainMenuHandler::closeButtonSettingsClickedDown() { setShown(closeButton2Settings, true); }

void mainMenuHandler::closeButtonSettingsClickedUp() {
    click();
    dialogueSound();
    setShown(closeButton2Settings, false);
    // The dialog must stay active while the clip runs, so hiding it is left to the delayed call
    // 1.5 seconds later.
    playOn(settingsDialogue, "settingGoneAnim", "settingsDialogue");
    invoke("hideSettingDialogue", 1.5f);
}

void mainMenuHandler::hideSettingDialogue() { setShown(settingsDialogue, false); }

// Play ----------------------------------------------------------------------------------------

void mainMenuHandler::playButtonClicked() {
    time().setTimeScale(1);
    click();
    if (soundManagerGamePlay* s = soundManager.get()) {
        // The menu track is stopped before the selection track starts, so the two do not play over
        // each other.
        s->StopMainMenuMusic();
        s->PlaySelectionScreenMusic();
    }
    setShown(levelSelection, true);
    setShown(mainMenu, false);
}

// Store ---------------------------------------------------------------------------------------

void mainMenuHandler::storeButtonDown() { setShown(storeButton2, true); }

void mainMenuHandler::storeButtonUp() {
    click();
    dialogueSound();
    setShown(storeDialogue, true);
    setShown(storeButton2, false);
}

void mainMenuHandler::closeButtonDown() { setShown(closeButton2, true); }

void mainMenuHandler::closeButtonUp() {
    click();
    dialogueSound();
    playOn(storeDialogue, "storeDialogueGone", "storeDialogue");
    setShown(closeButton2, false);
    // The same 1.5 second wait as for the settings dialog, leaving the closing clip time to be
    // seen.
    invoke("hideStoreDialogue", 1.5f);
}

void mainMenuHandler::hideStoreDialogue() { setShown(storeDialogue, false); }

// About ---------------------------------------------------------------------------------------

void mainMenuHandler::aboutUsbuttonDown() { setShown(aboutUsbutton2, true); }

void mainMenuHandler::showAboutUsDialogue() {
    time().setTimeScale(1);
    click();
    setShown(aboutUsDialogue, true);
    // The panel stays under the dialog while it opens, so nothing flashes through.
    invoke("offMm", 3.0f);
}

void mainMenuHandler::offMm() { setShown(mainMenu, false); }

void mainMenuHandler::backToMmDown() { setShown(backB, true); }

void mainMenuHandler::backToMmClicked() {
    click();
    // The whole menu starts again rather than undoing what the about screen hid.
    engine().loadScene(kMenuScene);
}

// Links ---------------------------------------------------------------------------------------

void mainMenuHandler::MoreAppsDown() { setShown(moreAppps, true); }

void mainMenuHandler::moreAppsButton() {
    click();
    // The address is read from the mediation service at the moment of the press, so it is whatever
    // the service holds then.
    openLink(engine().service<services::AdMediation>().moreAppsURL);
    setShown(moreAppps, false);
}

void mainMenuHandler::rateUsButtonDown() { setShown(rateUnsButton2, true); }

void mainMenuHandler::RateUsClicked() {
    click();
    setShown(rateUnsButton2, false);
    // Whoever went to rate the game is never asked again.
    prefs().setInt("RateUs", 1);
    openLink(engine().service<services::AdMediation>().rateUsURL);
}

void mainMenuHandler::fb() {
    click();
    openLink(kFacebookPage);
}

void mainMenuHandler::yt() {
    click();
    openLink(kYouTubeChannel);
}

void mainMenuHandler::gplus() {
    click();
    openLink(kGooglePlusPage);
}

void mainMenuHandler::tw() {
    // The studio never had a page there; the button has always led to Google+.
    click();
    openLink(kGooglePlusPage);
}

// Unlike the buttons above, this one opens a dialog inside the game and no outside page.
void mainMenuHandler::privacyPolicy() {
    click();
    setShown(consentDialogue, true);
}

// Entrance animation --------------------------------------------------------------------------

void mainMenuHandler::playButtonAnim() {
    // Shown while the rest still comes in, but not yet pressable.
    setPlayInteractable(false);
    setShown(playButton, true);
}

void mainMenuHandler::otherMmAnims() {
    setShown(aboutUsbutton, true);
    setShown(settingsButton, true);
    setShown(storeButton, true);
    setPlayInteractable(true);
}

// Helpers -------------------------------------------------------------------------------------

void mainMenuHandler::click() {
    if (soundManagerGamePlay* s = soundManager.get()) s->playButtonClickedSound();
}

void mainMenuHandler::dialogueSound() {
    if (soundManagerGamePlay* s = soundManager.get()) s->dialogueBoxSound();
}

void mainMenuHandler::openLink(const std::string& url) { engine().service<Application>().openURL(url); }

// Plays a closing clip on a dialog. An unset dialog is passed over silently, while one without an
// Animation is logged. The field argument serves only that message, where it names the reference
// to look at, such as "storeDialogue".
void mainMenuHandler::playOn(const Ref<GameObject>& dialog, const char* clip, const char* field) {
    GameObject* g = dialog.get();
    if (!g) return;
    Animation* anim = g->getComponent<Animation>();
    if (!anim) {
        // The dialog still closes on time; only its closing motion is missing.
        engineLog().warning(gameObject().path() + ": mainMenuHandler." + field + " (" + g->path() +
                            ") has no Animation to play \"" + clip + "\"");
        return;
    }
    anim->play(clip);
}

// Changes only whether Play reacts to presses, not whether it is visible; without a Button
// component on the object the call has no effect.
void mainMenuHandler::setPlayInteractable(bool interactable) {
    GameObject* g = playButton.get();
    if (!g) return;
    if (Button* b = g->getComponent<Button>()) b->interactable = interactable;
}

}  // namespace sr::game
