#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "game/GameFixture.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MyGameConstants.h"
#include "game/mission/soundManagerGamePlay.h"

namespace sr::test {

// A set piece's trigger volume at the origin with its scene links: a mission controller and a
// HUD that stay inactive (the set pieces only read the controller's counters and call the HUD),
// the mission audio with the gameplay music playing, a player 10 m away and the objects the set
// piece shows and hides.
class DoorTest : public GameTest {
protected:
    DoorTest() { engine.trace().setRecording(true); }

    // `piece` is the component under test on the volume; `extra` more objects.
    void build(nlohmann::json piece, nlohmann::json extra = nlohmann::json::array()) {
        using nlohmann::json;
        auto source = [](const char* name, const char* sound) {
            return json{{"name", name}, {"components", {{{"type", "AudioSource"}, {"clip", {{"sound", sound}}}}}}};
        };
        auto hidden = [](const char* name) { return json{{"name", name}, {"active", false}}; };
        json objects = {
            {{"name", "Mission"},
             {"active", false},
             {"components", {{{"type", "GameHandler"}, {"uiHandlerScript", {{"ref", "HUD"}}}}}}},
            {{"name", "HUD"}, {"active", false}, {"components", {{{"type", "uiHandler"}}}}},
            {{"name", "Audio"},
             {"components",
              {{{"type", "soundManagerGamePlay"},
                {"gp", {{"ref", "Audio/gp"}}},
                {"neckGrab", {{"ref", "Audio/neckGrab"}}},
                {"lockerOpen", {{"ref", "Audio/lockerOpen"}}},
                {"kickDoor", {{"ref", "Audio/kickDoor"}}}}}},
             {"children",
              {source("gp", "AudioMusic"),
               source("neckGrab", "AudioCue"),
               source("lockerOpen", "AudioCue"),
               source("kickDoor", "AudioCue")}}},
            {{"name", "Player"},
             {"tag", "Player"},
             {"transform", {{"position", {0, 0, -10}}}},
             {"components",
              {{{"type", "Rigidbody"}, {"useGravity", false}},
               {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}}}}},
            {{"name", "Volume"},
             {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 3, 3}}}, std::move(piece)}}},
            hidden("Image"),
            hidden("CutScene"),
            {{"name", "Criminal"}},
            {{"name", "Hostage"}},
        };
        for (auto& o : extra) objects.push_back(std::move(o));
        load(json{{"objects", objects}}.dump());
        stepFrames(1);
        music().play();
        stepFrames(1);
    }

    game::GameHandler& mission() { return component<game::GameHandler>("Mission"); }
    AudioSource& music() { return component<AudioSource>("Audio/gp"); }
    bool active(std::string_view path) { return object(path).activeSelf(); }

    // Moves the player in or out of the volume and lets the physics steps report it.
    void walkIn() { walkTo({0, 0, 0}); }
    void walkOut() { walkTo({0, 0, -10}); }
    void walkTo(const glm::vec3& p) {
        object("Player").transform().setPosition(p);
        stepFrames(3);
    }

    // A tap on the tap-to-act image: its binding calls the operation by name.
    void tap(std::string_view op) { object("Volume").sendMessage(op); }

    std::size_t hudCalls(const std::string& op) { return engine.trace().count("hud", {{"op", op}}); }
    std::size_t cues(const std::string& sound) { return engine.trace().count("cue", {{"sound", sound}}); }
};

}  // namespace sr::test
