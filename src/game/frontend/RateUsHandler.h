#pragma once

#include "platform/engine.h"

namespace sr::game {

class soundManagerGamePlay;

// The rate-us prompt of the main menu. Every menu load that is not a straight return to the gun
// selection counts one check in "RateIt"; every third check opens the dialog, until the player
// rates the game or says never ("RateUs" = 1, which the main menu's own Rate Us button also sets).
// An extra button opens the dialog on demand, whatever the counters say.
class RateUsHandler final : public Component {
public:
    static void reflect(Reflection<RateUsHandler>& r);

    static constexpr const char* kRateUsKey = "RateUs";
    static constexpr const char* kRateItKey = "RateIt";
    static constexpr int kPromptEvery = 3;
    static constexpr const char* kCloseClip = "rateUsDownAnim";
    // Long enough for the closing clip to play out.
    static constexpr float kCloseSeconds = 1.5f;

    void awake() override;
    void start() override;

    void rateUsButton2Down();
    void showRateUsDialogue();
    void rateUsButtonDown();
    void RateUsClicked();
    void laterButtonDown();
    void NotNowClicked();
    void neverButtonDown();
    void NeverClicked();
    void disappearDialogue();

    Ref<GameObject> RateUsDialogue;
    Ref<GameObject> rateNowButton;
    Ref<GameObject> laterButton;
    Ref<GameObject> neverButton;
    Ref<GameObject> rateNowButton2;
    bool notAllow = false;
    Ref<soundManagerGamePlay> soundManager;

private:
    void clickAndDialogSound();
    void playCloseClip();
};

}  // namespace sr::game
