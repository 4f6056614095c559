/*
 * Drives the intro character through clip events and ends the intro. changeToWalk and
 * changeToSneaking pick its movement, while fadeLevel activates the criminal, creates the screen
 * fade, opens the objective dialogue and finally switches this object off.
 */
#include "game/setpieces/endAnimation.h"

#include "game/mission/uiHandler.h"
#include "platform/kit/ScreenFade.h"
#include "platform/pathmover/PathMover.h"

namespace sr::game {

namespace {
constexpr float kEndFadeSeconds = 2;
constexpr float kWalkSpeed = 0.5f;
}  // namespace

void endAnimation::reflect(Reflection<endAnimation>& r) {
    r.field("criminal", &endAnimation::criminal);
    r.field("levelLoadFadeObj", &endAnimation::levelLoadFadeObj);
    r.field("player", &endAnimation::player);
    r.field("uiHandlerScript", &endAnimation::uiHandlerScript);
    r.op("stopAnim", &endAnimation::stopAnim);
    r.op("changeToWalk", &endAnimation::changeToWalk);
    r.op("changeToSneaking", &endAnimation::changeToSneaking);
    r.op("fadeLevel", &endAnimation::fadeLevel);
}

void endAnimation::stopAnim() { gameObject().setActive(false); }

// Starts the path movement and queues the same clip as changeToSneaking; the slower walk comes
// from setting that clip's speed to 0.5.
void endAnimation::changeToWalk() {
    if (pathmover::PathMover* mover = getComponent<pathmover::PathMover>()) mover->StartMoving();
    if (Animation* anim = getComponent<Animation>()) {
        anim->playQueued("sneaking");
        anim->state("sneaking").setSpeed(kWalkSpeed);
    }
}

void endAnimation::changeToSneaking() {
    if (Animation* anim = getComponent<Animation>()) anim->playQueued("sneaking");
}

void endAnimation::fadeLevel() {
    if (GameObject* c = criminal.get()) c->setActive(true);
    if (levelLoadFadeObj) {
        // The quaternion takes w first, so (1, 0, 0, 0) means no rotation.
        GameObject* fadeObj = engine().instantiate(levelLoadFadeObj, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        if (kit::ScreenFade* fade = fadeObj ? fadeObj->getComponent<kit::ScreenFade>() : nullptr) {
            fade->FadeIn(Color::black(), kEndFadeSeconds);
        } else if (fadeObj) {
            // Logged only when an instance exists without the fade component. An unset template is
            // passed over silently, and the dialogue opens in either case.
            engineLog().error(gameObject().path() + ": endAnimation.levelLoadFadeObj: template \"" +
                              levelLoadFadeObj.name + "\" has no ScreenFade");
        }
    }
    if (uiHandler* hud = uiHandlerScript.get()) {
        hud->objDialogue();
        if (GameObject* skip = hud->skipButton.get()) skip->setActive(false);
    }
    // Comes last because it deactivates the object this code runs on.
    stopAnim();
}

}  // namespace sr::game
