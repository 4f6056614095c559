#include "app/validate/PlayerRigChecks.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/validate/ComponentFields.h"
#include "app/validate/ContentFiles.h"
#include "app/validate/Report.h"
#include "app/validate/SceneFiles.h"
#include "app/validate/WiringChecks.h"

namespace sr::app::validate {

namespace {

// The clips a weapon plays on its model, by kind: every firearm fires, reloads and is drawn; one
// loaded a cartridge at a time also settles with "Neutral" when a switch cuts its reload short; a
// melee weapon swings to either side.
std::vector<std::string> modelClips(const Component& weapon) {
    const bool melee = floatField(weapon, "meleeSwingDelay").value_or(0) > 0;
    if (melee) return {"MeleeSwingLeft", "MeleeSwingRight", "Ready"};
    std::vector<std::string> clips = {"Fire", "Reload", "Ready"};
    // The weapon's set-up holds the rounds a step loads to the magazine's size.
    const int magazine = intField(weapon, "bulletsPerClip").value_or(0);
    const int perStep = std::min(intField(weapon, "bulletsToReload").value_or(0), magazine);
    if (perStep != magazine) clips.emplace_back("Neutral");
    return clips;
}

void checkInputRecord(const SceneFile& scene, Report& report) {
    for (Component* input : componentsIn(*scene.scene, "InputControl")) {
        if (!objectField(*input, "joystickValue")) {
            report.add(scene.label,
                       fieldPlace(*input, "joystickValue"),
                       "not set (the on-screen stick: without it the stick moves nothing)");
        }
        GameObject* turner = objectField(*input, "rc");
        if (!turner) {
            report.add(scene.label,
                       fieldPlace(*input, "rc"),
                       "not set (the touch camera's RotateCamera: the camera area turns nothing, and the sniper's "
                       "zoom cannot slow it)");
        }
    }
    for (Component* turner : componentsIn(*scene.scene, "RotateCamera")) {
        if (!objectField(*turner, "OriginTransform")) {
            report.add(scene.label, fieldPlace(*turner, "OriginTransform"), "not set (the node the touch area turns)");
        }
    }
}

// The sprint pose's clips on the weapon's own object run forwards into the pose and backwards out
// of it, and the fire gates read their normalised time (below 0.35: raised). A clip that starts
// over at an end reads "lowered" again every other pass while the weapon is up.
void checkSprintClips(const SceneFile& scene, const ContentFiles& files, const Component& weapon, Report& report) {
    const Component* anim = component(weapon.gameObject(), "Animation");
    if (!anim) return;
    const auto held = heldClips(*anim);
    for (const char* name : {"RifleSprinting", "PistolSprinting"}) {
        if (std::find(held.begin(), held.end(), name) == held.end()) continue;
        const AnimationClip* clip = files.clip(name);
        if (!clip) continue;  // reported with the clip file
        const WrapMode mode = clip->wrapMode
                                  ? *clip->wrapMode
                                  : wrapModeFromName(stringField(*anim, "wrapMode")).value_or(WrapMode::Once);
        if (mode == WrapMode::Loop || mode == WrapMode::PingPong) {
            report.add(scene.label,
                       componentPlace(*anim),
                       std::string("clip \"") + name + "\" wraps as " + wrapModeName(mode) +
                           ": the sprint pose must hold its end (once or clampForever), or a raised weapon reads as "
                           "lowered every other pass and its bursts and fire-mode key stop");
        }
    }
}

void checkWeaponModels(const SceneFile& scene, const ContentFiles& files, Report& report) {
    for (Component* weapon : componentsIn(*scene.scene, "WeaponBehavior")) {
        if (boolField(*weapon, "unarmed")) continue;  // empty hands play nothing
        checkSprintClips(scene, files, *weapon, report);
        const std::vector<std::string> clips = modelClips(*weapon);
        GameObject* model = objectField(*weapon, "weaponMesh");
        if (!model) {
            std::string names;
            for (const auto& c : clips) names += (names.empty() ? "\"" : ", \"") + c + "\"";
            report.add(scene.label, fieldPlace(*weapon, "weaponMesh"), "not set (the model that plays " + names + ")");
            continue;
        }
        requireClips(scene, fieldPlace(*weapon, "weaponMesh"), *model, clips, report);
    }
}

void checkReticles(const SceneFile& scene, const ContentFiles& files, Report& report) {
    for (Component* player : componentsIn(*scene.scene, "FPSPlayer")) {
        const std::string aim = stringField(*player, "aimingReticle");
        const std::string enemy = stringField(*player, "enemyAimingReticle");
        for (const auto& [field, sprite] : {std::pair{"aimingReticle", aim}, std::pair{"enemyAimingReticle", enemy}}) {
            if (sprite.empty()) {
                report.add(scene.label,
                           fieldPlace(*player, field),
                           "not set (a crosshair sprite; the crosshair switches between the two)");
            } else if (!std::filesystem::is_regular_file(files.dir / "sprites" / (sprite + ".png"))) {
                report.add(scene.label, fieldPlace(*player, field), "no sprites/" + sprite + ".png in the content");
            }
        }
        if (!aim.empty() && aim == enemy) {
            report.add(scene.label,
                       fieldPlace(*player, "enemyAimingReticle"),
                       "is \"" + enemy +
                           "\", the same sprite as aimingReticle: a robber under the crosshair would not show");
        }
    }
}

}  // namespace

void checkPlayerRigWiring(const SceneFile& scene, const ContentFiles& files, Report& report) {
    if (!scene.scene) return;
    checkInputRecord(scene, report);
    checkWeaponModels(scene, files, report);
    checkReticles(scene, files, report);
}

}  // namespace sr::app::validate
