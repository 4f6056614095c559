#pragma once

// The shooting range the weapon tests share: the player rig of the gameplay scene (body, vitals,
// input, movement and aim, camera rig with mouse look, main camera with the camera kick, weapon
// holder with impact effects and two sound sources, one weapon "Gun"), an inactive mission
// controller whose fields the hits read and write, a floor and a back wall at z = 30.
//
// Each test patches the weapon's and the controller's fields and adds what it shoots at, all as
// JSON; the camera sits at eye height 1.62 m and looks down +z.
#include <fstream>
#include <string>

#include "game/GameFixture.h"
#include "game/controls/InputControl.h"
#include "game/mission/GameHandler.h"
#include "game/mission/MyGameConstants.h"
#include "game/player/WeaponBehavior.h"

namespace sr::test {

inline Json weaponRangeScene() {
    std::ifstream in(gameContentDir() / "scenes" / "WeaponRange.json");
    return Json::parse(in);
}

struct RangeSetup {
    Json weapon = Json::object();        // WeaponBehavior fields over the range's own
    Json mission = Json::object();       // GameHandler fields
    Json scenery = Json::array();        // more objects
    Json gunComponents = Json::array();  // more components on the weapon's object
    Json gunChildren = Json::array();    // objects under the weapon (its model, muzzle, ejection port)
    Json clips = Json::object();         // object path -> names of stand-in clips its Animation plays
};

// The clips a weapon model brings, as stand-ins: the reload and draw clips of the model, the two
// sprint swings of the weapon object. Each lasts a second and stops at its end.
inline void addWeaponClips(Engine& engine) {
    for (const char* name : {"Reload", "Ready", "Neutral", "Fire", "RifleSprinting", "PistolSprinting"}) {
        AnimationClip clip;
        clip.name = name;
        clip.length = 1;
        clip.wrapMode = WrapMode::Once;
        engine.service<ClipLibrary>().add(clip);
    }
}

// An Animation component for stand-in clips, which RangeSetup::clips hands it before its first frame
// (content can only name clips that have files).
inline Json clipPlayer() { return Json{{"type", "Animation"}, {"playAutomatically", false}}; }

class WeaponRangeTest : public GameTest {
protected:
    static constexpr int kSettleFrames = 40;  // on the floor, weapon raised and recovered

    void loadRange(const RangeSetup& setup = {}) {
        // The hostage's hit clip is a model clip in the game; a stand-in of the same name here.
        AnimationClip headshot;
        headshot.name = "Headshot_3";
        headshot.length = 1;
        headshot.wrapMode = WrapMode::Once;
        engine.service<ClipLibrary>().add(headshot);

        Json doc = weaponRangeScene();
        for (Json& o : doc["objects"]) {
            if (o["name"] == "Mission") o["components"][0].update(setup.mission);
        }
        Json& gun = doc["objects"][2]["children"][0]["children"][0]["children"][0]["children"][0];
        gun["components"][0].update(setup.weapon);
        for (const Json& c : setup.gunComponents) gun["components"].push_back(c);
        if (!setup.gunChildren.empty()) gun["children"] = setup.gunChildren;
        for (const Json& o : setup.scenery) doc["objects"].push_back(o);
        const auto errors = engine.loadSceneFromJson("WeaponRange", doc, "scenes/WeaponRange.json");
        ASSERT_TRUE(errors.empty()) << errors.front();
        for (const auto& [path, names] : setup.clips.items()) {
            auto& anim = component<Animation>(path);
            for (const Json& n : names) ASSERT_TRUE(anim.addClip(n.get<std::string>())) << n;
        }
        stepFrames(kSettleFrames);
    }

    game::WeaponBehavior& weapon() {
        return component<game::WeaponBehavior>("Player/CameraRig/MainCamera/Weapons/Gun");
    }
    game::InputControl& input() { return component<game::InputControl>("Player"); }
    game::GameHandler& mission() { return component<game::GameHandler>("Mission"); }
    Transform& camera() { return object("Player/CameraRig/MainCamera").transform(); }
    AudioSource& otherfx() { return *weapon().otherfx; }

    void hold() { input().fireHold = true; }
    void release() { input().fireHold = false; }
    // One press: held for `frames`, then released for a frame.
    void press(int frames = 1) {
        hold();
        stepFrames(frames);
        release();
        stepFrames(1);
    }
    int shotsFired(int bulletsBefore) { return bulletsBefore - weapon().bulletsLeft; }

    // Reloads are refused for the first 2 s of a scene: step past that.
    void passLoadGuard() {
        while (engine.time().timeSinceLevelLoad() <= 2.05) stepFrames(1);
    }

    int countObjects(const std::string& name) {
        int n = 0;
        engine.scene().forEachObject([&](GameObject& go) { n += go.name() == name && !go.isDestroyPending(); });
        return n;
    }
};

// An object for the scenery, centred `z` metres down the range at eye height.
inline Json target(const std::string& name, int layer, float z, Json components, const std::string& tag = "Untagged",
                   Json size = Json::array({2, 3, 0.5})) {
    components.insert(components.begin(), Json{{"type", "BoxCollider"}, {"size", size}});
    return Json{{"name", name},
                {"layer", layer},
                {"tag", tag},
                {"transform", {{"position", {0, 1.62, z}}}},
                {"components", components}};
}

}  // namespace sr::test
