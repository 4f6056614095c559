/*
 * Decides at menu start whether to prompt for a rating, and handles the dialog's answers. awake()
 * settles whether this visit counts, then start() tests and advances the stored counter. Each
 * button has two steps: a Down method shows an object, and the matching click handler hides it and
 * does the work. Answers play the closing clip first and hide the dialog later through
 * disappearDialogue().
 */
#include "game/frontend/RateUsHandler.h"

#include "game/mission/MyGameConstants.h"
#include "game/mission/soundManagerGamePlay.h"
#include "platform/services.h"

namespace sr::game {

namespace {

void show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->setActive(shown);
}

}  // namespace

void RateUsHandler::reflect(Reflection<RateUsHandler>& r) {
    r.field("RateUsDialogue", &RateUsHandler::RateUsDialogue);
    r.field("rateNowButton", &RateUsHandler::rateNowButton);
    r.field("laterButton", &RateUsHandler::laterButton);
    r.field("neverButton", &RateUsHandler::neverButton);
    r.field("rateNowButton2", &RateUsHandler::rateNowButton2);
    r.field("notAllow", &RateUsHandler::notAllow);
    r.field("soundManager", &RateUsHandler::soundManager);
    r.op("rateUsButton2Down", &RateUsHandler::rateUsButton2Down);
    r.op("showRateUsDialogue", &RateUsHandler::showRateUsDialogue);
    r.op("rateUsButtonDown", &RateUsHandler::rateUsButtonDown);
    r.op("RateUsClicked", &RateUsHandler::RateUsClicked);
    r.op("laterButtonDown", &RateUsHandler::laterButtonDown);
    r.op("NotNowClicked", &RateUsHandler::NotNowClicked);
    r.op("neverButtonDown", &RateUsHandler::neverButtonDown);
    r.op("NeverClicked", &RateUsHandler::NeverClicked);
    r.op("disappearDialogue", &RateUsHandler::disappearDialogue);
}

void RateUsHandler::awake() {
    // A return from a mission straight to the gun selection is no visit to the menu: the main
    // menu clears the flag in its first frame, so it must be read before then.
    if (MyGameConstants::takeToWeaponSelection != 0) notAllow = true;
}

void RateUsHandler::start() {
    // Once "RateUs" is set, counting stops along with the prompt, so "RateIt" keeps its last
    // value.
    if (notAllow || prefs().getInt(kRateUsKey, 0) != 0) return;
    const int checks = prefs().getInt(kRateItKey, 1);
    // The count starts at 1: visits with 1 and 2 only store 2 and 3, the visit with 3 opens the
    // dialog and stores 4, and the next prompt comes at 6.
    if (checks % kPromptEvery == 0) {
        show(rateNowButton, false);
        show(laterButton, false);
        show(neverButton, false);
        if (soundManagerGamePlay* s = soundManager.get()) s->dialogueBoxSound();
        show(RateUsDialogue, true);
    }
    prefs().setInt(kRateItKey, checks + 1);
}

void RateUsHandler::clickAndDialogSound() {
    if (soundManagerGamePlay* s = soundManager.get()) {
        s->playButtonClickedSound();
        s->dialogueBoxSound();
    }
}

// Only starts the clip; hiding the dialog is left to the caller's timer. A missing Animation is
// logged, and the timer still closes the dialog.
void RateUsHandler::playCloseClip() {
    GameObject* dialog = RateUsDialogue.get();
    if (!dialog) return;
    if (Animation* anim = dialog->getComponent<Animation>()) {
        anim->play(kCloseClip);
    } else {
        engineLog().error(gameObject().path() + ": RateUsHandler.RateUsDialogue " + dialog->path() +
                          " has no Animation to play \"" + kCloseClip + "\"");
    }
}

void RateUsHandler::rateUsButton2Down() { show(rateNowButton2, true); }

// Neither reads nor writes the two preference keys, so opening the dialog this way does not shift
// the next automatic prompt.
void RateUsHandler::showRateUsDialogue() {
    clickAndDialogSound();
    show(RateUsDialogue, true);
    show(rateNowButton2, false);
    show(rateNowButton, false);
}

void RateUsHandler::rateUsButtonDown() { show(rateNowButton, true); }

void RateUsHandler::RateUsClicked() {
    clickAndDialogSound();
    playCloseClip();
    show(rateNowButton, false);
    prefs().setInt(kRateUsKey, 1);
    // The hide is scheduled only if the dialog is up, since this handler also works with the
    // dialog closed or unset.
    if (GameObject* dialog = RateUsDialogue.get(); dialog && dialog->activeSelf()) {
        invoke("disappearDialogue", kCloseSeconds);
    }
    engine().service<Application>().openURL(engine().service<services::AdMediation>().rateUsURL);
}

void RateUsHandler::laterButtonDown() {
    show(rateNowButton2, false);
    show(laterButton, true);
}

// Leaves "RateUs" alone, so the prompt returns: put off at check 3, it opens again at check 6.
void RateUsHandler::NotNowClicked() {
    clickAndDialogSound();
    playCloseClip();
    show(laterButton, false);
    invoke("disappearDialogue", kCloseSeconds);
}

void RateUsHandler::neverButtonDown() {
    show(rateNowButton2, false);
    show(neverButton, true);
}

void RateUsHandler::NeverClicked() {
    clickAndDialogSound();
    playCloseClip();
    show(neverButton, false);
    invoke("disappearDialogue", kCloseSeconds);
    // Sets the same key as a rating does, which ends the automatic prompts for good while the key
    // is kept.
    prefs().setInt(kRateUsKey, 1);
}

void RateUsHandler::disappearDialogue() { show(RateUsDialogue, false); }

}  // namespace sr::game
