#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sr::client {

// Where the desktop HUD finds what it shows: the components of a mission by their content names
// and the reflected fields it reads on them, from content/hud.json. The client knows the roles
// (a player's health, the weapon in hand, ...), the content names who plays them:
//   {"mission": COMPONENT,
//    "player": {"component": C, "health": F, "aimingReticle": F, "enemyReticle": F, "healthBar": F},
//    "weapons": {"component": C, "current": F},
//    "weapon": {"component": C, "unarmed": F, "meleeDelay": F, "semiAuto": F, "burstFire": F,
//               "magazine": F, "reserve": F, "ammoText": F},
//    "objective": {"component": C, "dialog": F, "text": F},
//    "objectiveText": {"component": C, "line": F},
//    "robberHealth": {"component": C, "health": F},
//    "robberAttack": {"component": C, "shots": F, "aim": F}}
// The player, the weapons and the objective are looked for in the scene by their component; the
// weapon in hand is what the weapons' `current` field points at, and the objective's words the
// component its `text` field points at: their "component" is the type the reference gives.
struct HudNames {
    // A scene holding this component is a mission: there the mouse looks.
    std::string mission;

    std::string player, playerHealth, aimingReticle, enemyReticle, healthBar;
    std::string weapons, currentWeapon;
    std::string weapon, unarmed, meleeDelay, semiAuto, burstFire, magazine, reserve, ammoText;
    std::string objective, objectiveDialog, objectiveText;
    std::string text, textLine;
    std::string robberHealth, robberHitPoints;
    std::string robberAttack, robberShots, robberAim;

    // One section of the file as written: its component and the fields of its roles, in the
    // order above (for the content check).
    struct Section {
        std::string name;
        std::string component;
        std::vector<std::pair<std::string, std::string>> fields;  // role -> field
    };
    std::vector<Section> sections() const;
};

// On error `error` is "LABEL: SECTION.ROLE: message" and `out` is left as it was. Every role is
// needed: a HUD that silently loses its health number is a fault to hear of.
bool readHudNames(const nlohmann::json& doc, const std::string& label, HudNames& out, std::string& error);

// The names of the shipped content, built into the client.
const HudNames& builtinHudNames();

}  // namespace sr::client
