#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::game {

class soundManagerGamePlay;

// The menu scene's controller: the main panel and its entrance, the settings dialog with the two
// volume sliders, the store and about dialogs, the links, the exit advertisement on Back, the
// delayed small banner and the smoke. Returning from a won mission with `takeToWeaponSelection`
// set opens the gun selection instead of the main panel.
//
// Each button comes as a pair of handlers: the finger's down shows the pressed-look overlay (the
// fields ending in 2, `backB`, `moreAppps`), the release hides it and acts.
class mainMenuHandler final : public Component {
public:
    static void reflect(Reflection<mainMenuHandler>& r);

    // The maker's pages.
    static constexpr const char* kFacebookPage = "https://www.facebook.com/strongroomgame";
    static constexpr const char* kYouTubeChannel = "https://www.youtube.com/@strongroomgame";
    static constexpr const char* kGooglePlusPage = "https://plus.google.com/+strongroomgame";
    static constexpr const char* kMenuScene = "MainMenu";

    void awake() override;
    void start() override;
    void update() override;

    void ShowBanner();
    void EnableExitAd();
    void MusicSliderValueChanged();
    void SoundSliderValueChanged();
    void playButtonClicked();

    void storeButtonDown();
    void storeButtonUp();
    void closeButtonDown();
    void closeButtonUp();
    void hideStoreDialogue();
    void settingsbuttonDown();
    void showSettingDialogue();
    void closeButtonSettingsClickedDown();
    void closeButtonSettingsClickedUp();
    void hideSettingDialogue();
    void aboutUsbuttonDown();
    void showAboutUsDialogue();
    void offMm();
    void backToMmDown();
    void backToMmClicked();
    void MoreAppsDown();
    void moreAppsButton();
    void rateUsButtonDown();
    void RateUsClicked();
    void fb();
    void yt();
    void gplus();
    void tw();
    void privacyPolicy();
    void playButtonAnim();
    void otherMmAnims();

    Routine spreadSmoke();

    std::vector<Ref<GameObject>> smoke;
    Ref<GameObject> playButton;
    Ref<GameObject> aboutUsbutton;
    Ref<GameObject> aboutUsbutton2;
    Ref<GameObject> settingsButton;
    Ref<GameObject> levelSelection;
    Ref<GameObject> mainMenu;
    Ref<GameObject> aboutUsDialogue;
    Ref<GameObject> backB;
    Ref<GameObject> moreAppps;
    Ref<Slider> musicSlider;
    Ref<Slider> soundSlider;
    Ref<soundManagerGamePlay> soundManager;
    Ref<GameObject> settingsDialogue;
    Ref<GameObject> settingsButton2;
    Ref<GameObject> storeButton;
    Ref<GameObject> storeButton2;
    Ref<GameObject> storeDialogue;
    Ref<GameObject> guns;
    Ref<GameObject> gunSelection;
    Ref<GameObject> gunSelection2;
    Ref<GameObject> shopManager;
    Ref<GameObject> consentDialogue;
    bool once = false;
    Ref<GameObject> closeButton2;
    Ref<GameObject> closeButton2Settings;
    Ref<GameObject> rateUnsButton2;

private:
    void click();
    void dialogueSound();
    void openLink(const std::string& url);
    void playOn(const Ref<GameObject>& dialog, const char* clip, const char* field);
    void setPlayInteractable(bool interactable);
};

}  // namespace sr::game
