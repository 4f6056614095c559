#pragma once

// A small bank floor for robber tests: a 60 m walkable floor with a baked navigation mesh, the
// player at the origin (body kinematic, movement controller switched off so a test writes its
// lean and stance), a camera-kick hub on the main camera, the player's weapon inventory with one
// gun whose last shot the test sets, and the "NPC Manager" registry. Robbers are added per test.

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "game/GameFixture.h"
#include "game/enemies/AI.h"
#include "game/player/PlayerWeapons.h"
#include "game/player/WeaponBehavior.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/NpcRegistry.h"

namespace sr::test {

class AITest : public GameTest {
protected:
    using json = nlohmann::json;

    AITest() {
        objects = json::array({
            {{"name", "Floor"},
             {"transform", {{"position", {0, -0.5, 0}}}},
             {"components", json::array({{{"type", "BoxCollider"}, {"size", {60, 1, 60}}, {"walkable", true}}})}},
            {{"name", "Main Camera"},
             {"tag", "MainCamera"},
             {"components",
              json::array({{{"type", "CameraKick"},
                            {"playerObj", {{"ref", "Player"}}},
                            {"weaponObj", {{"ref", "Player/Weapons"}}}}})}},
            {{"name", "Player"},
             {"tag", "Player"},
             {"components",
              json::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                           {{"type", "MovementController"}, {"enabled", false}}})},
             {"children",
              json::array({{{"name", "Weapons"},
                            {"components",
                             json::array({{{"type", "PlayerWeapons"},
                                           {"CurrentWeaponBehaviorComponent", {{"ref", "Player/Weapons/Gun"}}}}})},
                            // Dormant: the test only sets when it last fired and whether it is silenced.
                            {"children",
                             json::array({{{"name", "Gun"},
                                           {"active", false},
                                           {"components", json::array({{{"type", "WeaponBehavior"}}})}}})}}})}},
            {{"name", "NPC Manager"},
             {"components", json::array({{{"type", "NpcRegistry"}, {"playerObj", {{"ref", "Player"}}}}})}},
        });
    }

    // A robber standing at `position` (feet) turned `yaw` degrees, with the AI fields given.
    // `spawned` true keeps its own spawn routine from starting, for tests that drive it by hand.
    json& addRobber(const std::string& name, glm::vec3 position, const json& aiFields = json::object(), float yaw = 0) {
        json ai = {{"type", "AI"}};
        ai.update(aiFields);
        objects.push_back(
            {{"name", name},
             {"layer", 13},
             {"transform", {{"position", {position.x, position.y, position.z}}, {"rotation", {0, yaw, 0}}}},
             {"components",
              json::array(
                  {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 2}, {"center", {0, 1, 0}}},
                   {{"type", "NavMeshAgent"}},
                   {{"type", "Animation"},
                    {"playAutomatically", false},
                    {"clips",
                     json::array({{{"clip", "Idle"}}, {{"clip", "Walk"}}, {{"clip", "Run"}}, {{"clip", "Fire"}}})}},
                   ai})}});
        return objects.back();
    }

    void build() {
        load(json({{"objects", objects}}).dump());
        loadedAt = engine.time().timeExact();
    }
    // Back to the bare floor, for tables whose rows each need their own scene.
    void clearRobbers() { objects.erase(objects.begin() + static_cast<long>(kBaseObjects), objects.end()); }
    static constexpr std::size_t kBaseObjects = 4;

    game::AI& ai(const std::string& name) { return component<game::AI>(name); }
    kit::MovementController& walker() { return component<kit::MovementController>("Player"); }
    game::WeaponBehavior& gun() {
        return *component<game::PlayerWeapons>("Player/Weapons").CurrentWeaponBehaviorComponent;
    }
    Transform& player() { return object("Player").transform(); }
    kit::NpcRegistry& registry() { return component<kit::NpcRegistry>("NPC Manager"); }

    // Game time keeps running across scene loads; tests count from their scene's load.
    float now() { return static_cast<float>(engine.time().timeExact() - loadedAt); }
    // Whole frames of 1/60 s up to at least `seconds` more of game time.
    void runFor(double seconds) { stepFrames(static_cast<int>(std::ceil(seconds * 60 - 1e-6))); }
    // Frames until `t` seconds of game time since the scene loaded.
    void runUntil(double t) {
        while (engine.time().timeExact() - loadedAt < t - 1e-9) engine.step(kFrame);
    }

    json objects;
    double loadedAt = 0;
};

}  // namespace sr::test
