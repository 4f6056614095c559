#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MyGameConstants.h"

namespace sr::test {

// A gameplay scene in small: the controller, eighteen inactive levels under a moved and turned
// level object (each with its start point and a door spawn point as child 7), a player with a
// camera and the weapon holder, the HUD and the mission audio stubs, and the three stages of
// level 17 under their own turned parent.
struct MissionSceneOptions {
    std::vector<int> totals = std::vector<int>(18, 3);
    std::vector<int> stageTotals = {2, 2, 1};
    std::string handlerExtra;      // more fields of the controller: `, "name": value`
    std::string extraObjects;      // more objects, after the others in scene order
    std::string playerExtra;       // more components of the player: `, {"type": ...}`
    std::string cameraComponents;  // components of the camera: `"components": [...], `
};

inline std::string jsonInts(const std::vector<int>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
    return s + "]";
}

// Where the start point of level n sits inside its level object, and which way it faces.
inline glm::vec3 startLocal(int level) { return {static_cast<float>(level), 0, 2}; }
inline float startYaw(int level) { return 10.0f * static_cast<float>(level); }

inline std::string missionScene(const MissionSceneOptions& o = {}) {
    std::string levels;
    for (int i = 0; i < 18; ++i) {
        const glm::vec3 p = startLocal(i);
        levels += std::string(i ? ",\n" : "") + R"({"name": "Level)" + std::to_string(i) +
                  R"(", "active": false, "children": [
                {"name": "Start", "transform": {"position": [)" +
                  std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
                  R"(], "rotation": [0, )" + std::to_string(startYaw(i)) + R"(, 0]}},
                {"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}, {"name": "E"}, {"name": "F"},
                {"name": "Door", "transform": {"position": [0, 1, -4], "rotation": [0, 180, 0]}}]})";
    }
    return R"({"objects": [
        {"name": "Mission", "components": [{"type": "GameHandler",
            "totalCriminals": )" +
           jsonInts(o.totals) + R"(, "totalLevels": 18,
            "levelObject": {"ref": "Levels"}, "playerObject": {"ref": "Player"},
            "fpsCamera": {"ref": "Player/Camera"}, "gunHandler": {"ref": "Player/Camera/Holder"},
            "uiHandlerScript": {"ref": "HUD"}, "soundHandler": {"ref": "Audio"},
            "specialLevel": {"ref": "Stages"}, "specialStageEnemyCount": )" +
           jsonInts(o.stageTotals) + R"(,
            "levelLoadFadeObj": {"template": "MissionFade"},
            "criminal": {"ref": "Criminal"}, "cutScene": {"ref": "Intro"},
            "gangster": {"ref": "Gangster"}, "bank": {"ref": "Bank"},
            "CutsceneSwitch": {"ref": "Switch"}, "CriminalsLevel2": {"ref": "Robbers"})" +
           o.handlerExtra + R"(}]},
        {"name": "Levels", "transform": {"position": [100, 0, 50], "rotation": [0, 90, 0]}, "children": [
            )" +
           levels + R"(]},
        {"name": "Stages", "active": false, "transform": {"position": [-20, 3, 0], "rotation": [0, -90, 0]},
         "children": [
            {"name": "Stage0", "children": [{"name": "Spawn", "transform": {"position": [1, 0, 1]}}]},
            {"name": "Stage1", "active": false, "children": [
                {"name": "Spawn", "transform": {"position": [5, 0, 0], "rotation": [0, 45, 0]}}]},
            {"name": "Stage2", "active": false, "children": [
                {"name": "Spawn", "transform": {"position": [9, 0, 0], "rotation": [0, 90, 0]}}]}]},
        {"name": "Player", "components": [{"type": "Rigidbody", "isKinematic": true})" +
           o.playerExtra +
           R"(], "children": [
            {"name": "Camera", )" +
           o.cameraComponents + R"("transform": {"position": [0, 1.6, 0]}, "children": [
                {"name": "Holder", "components": [{"type": "PlayerWeapons", "firstWeapon": 5}]}]}]},
        {"name": "HUD", "components": [{"type": "uiHandler",
            "ObjectiveDialogue": {"ref": "HUD/Objective"}, "loading": {"ref": "HUD/Loading"}}],
         "children": [{"name": "Objective", "active": false}, {"name": "Loading", "active": false}]},
        {"name": "Audio", "components": [{"type": "soundManagerGamePlay",
            "neckGrab": {"ref": "Audio/NeckGrab"}, "lockerOpen": {"ref": "Audio/Locker"}}],
         "children": [
            {"name": "NeckGrab", "components": [{"type": "AudioSource", "clip": {"sound": "MissionCue"}}]},
            {"name": "Locker", "components": [{"type": "AudioSource", "clip": {"sound": "MissionCue"}}]}]},
        {"name": "Criminal", "components": [{"type": "Animation", "clip": {"clip": "Idle"},
            "clips": [{"clip": "Idle"}, {"clip": "Fire"}, {"clip": "Death_3"}], "playAutomatically": false}]},
        {"name": "Intro"},
        {"name": "Gangster", "active": false},
        {"name": "Bank", "active": false},
        {"name": "Switch", "active": false},
        {"name": "Robbers"})" +
           (o.extraObjects.empty() ? "" : ",\n" + o.extraObjects) + "]}";
}

// The controller's scene, loaded for one level, with the HUD's and the audio's calls on record.
class MissionTest : public GameTest {
protected:
    MissionTest() { engine.trace().setRecording(true); }

    void loadMission(int level, const MissionSceneOptions& o = {}) {
        game::MyGameConstants::currentLevel = level;
        engine.trace().clearRecorded();
        load(missionScene(o));
    }
    game::GameHandler& gh() { return component<game::GameHandler>("Mission"); }

    // Game time in frames of 0.05 s.
    void run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        stepFrames(frames, kStep);
    }
    static constexpr double kStep = 0.05;

    // How often an operation of the HUD has been called ("uiHandler.hideControls").
    std::size_t calls(const std::string& op) { return engine.trace().count("hud", {{"op", op}}); }
    // How often the mission audio was asked for a sound ("heyStop").
    std::size_t cues(const std::string& sound) { return engine.trace().count("cue", {{"sound", sound}}); }
    std::size_t completeDialogs() { return calls("uiHandler.showLevelCompleteDialogue"); }

    // An enemy's death as it reports to the controller.
    void kill() {
        game::GameHandler& g = gh();
        if (game::MyGameConstants::currentLevel == 17) g.specialStageEnemyKilled += 1;
        g.killCount += 1;
        const int level = g.currentLevel;
        if (game::MyGameConstants::currentLevel != 16 && level < static_cast<int>(g.totalCriminals.size()) &&
            g.killCount == g.totalCriminals[static_cast<std::size_t>(level)]) {
            g.isLevelComplete = true;
        }
        g.levelCompleteHandler();
    }
    // The completion trigger of a level whose goal is a place or an event.
    void reachGoal() {
        gh().isLevelComplete = true;
        gh().levelCompleteHandler();
    }
};

}  // namespace sr::test
