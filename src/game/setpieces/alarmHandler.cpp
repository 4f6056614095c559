/*
 * Runs the alarm step from trigger volume to cut scene. Entry with the right kill count shows the
 * alarm image and hides the controls; a tap on the image then swaps it for the cut scene and
 * changes the sound. The volume, the image and the scene are separate objects, and each may be
 * unset.
 */
#include "game/setpieces/alarmHandler.h"

#include "game/mission/GameHandler.h"
#include "game/mission/soundManagerGamePlay.h"
#include "game/mission/uiHandler.h"

namespace sr::game {

namespace {
// The alarm is the last act of the bank job: every robber of the floor must be down first.
constexpr int kAlarmKills = 11;
}  // namespace

void alarmHandler::reflect(Reflection<alarmHandler>& r) {
    r.field("AlarmImage", &alarmHandler::AlarmImage);
    r.field("clickCounter", &alarmHandler::clickCounter);
    r.field("cutScene", &alarmHandler::cutScene);
    r.field("uiHandlerScript", &alarmHandler::uiHandlerScript);
    r.field("gameHandlerScript", &alarmHandler::gameHandlerScript);
    r.field("soundHandler", &alarmHandler::soundHandler);
    r.op("showAlarmImage", &alarmHandler::showAlarmImage);
    r.op("clickAlarmImage", &alarmHandler::clickAlarmImage);
    r.op("showCutScene", &alarmHandler::showCutScene);
}

void alarmHandler::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    const GameHandler* gh = gameHandlerScript.get();
    // Entry with 10 kills does nothing and leaves the volume enabled, so the player can come back
    // after the eleventh.
    if (!gh || gh->killCount != kAlarmKills) return;
    showAlarmImage();
    if (BoxCollider* volume = gameObject().getComponent<BoxCollider>()) volume->setEnabled(false);
}

void alarmHandler::showAlarmImage() {
    if (uiHandler* hud = uiHandlerScript.get()) hud->hideControls();
    if (GameObject* image = AlarmImage.get()) image->setActive(true);
}

void alarmHandler::clickAlarmImage() {
    ++clickCounter;
    // The count is raised before the test: from the default 0, the first tap makes it 1 and the
    // scene starts.
    if (clickCounter >= 1) showCutScene();
}

void alarmHandler::showCutScene() {
    // The controller's HUD, not our own link: the cut scene belongs to the mission.
    if (GameHandler* gh = gameHandlerScript.get()) {
        if (uiHandler* hud = gh->uiHandlerScript.get()) hud->hideControls();
    }
    if (GameObject* image = AlarmImage.get()) image->setActive(false);
    if (soundManagerGamePlay* sound = soundHandler.get()) {
        // The gameplay track is paused before the alarm sound is requested, so the two do not
        // compete.
        if (AudioSource* music = sound->gp.get()) music->pause();
        sound->playActiveAlarm();
    }
    if (GameObject* scene = cutScene.get()) scene->setActive(true);
}

}  // namespace sr::game
