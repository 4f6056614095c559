#pragma once

#include <limits>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "client/HudNames.h"
#include "platform/engine.h"

namespace sr::kit {
class NpcRecord;
class NpcRegistry;
}  // namespace sr::kit

namespace sr::client {

// What the desktop HUD shows of a mission, read from the scene after each step: the player's
// health, the weapon in hand, the objective, the nearest robber still standing, and the moments
// of the last hit the player landed and the last hit the player took. The game's components are
// found by the names content/hud.json gives and read through their reflected fields, so the
// client needs none of the game's code nor its names; outside a mission `inMission` is false and
// the rest means nothing.
struct HudSnapshot {
    static constexpr double kNever = -std::numeric_limits<double>::infinity();

    bool inMission = false;
    float health = 0;

    bool haveWeapon = false;
    bool firearm = false;
    std::string weaponName;  // as the shop spells it
    std::string fireMode;    // "SEMI", "AUTO", ...
    int magazine = 0;
    int reserve = 0;
    float aimSpread = 0;  // tangent of the widest deviation of the next shot
    // The weapon's own ammunition text in the game's HUD, which the desktop readout replaces.
    Ref<GameObject> ammoTextObject;
    Ref<GameObject> healthBarObject;

    // The crosshair textures that mean "aiming" and "an enemy in the sights".
    std::string aimingReticle, enemyReticle;

    // The mission's goal as the objective dialog gave it, once that dialog has closed; when it
    // last changed (real seconds).
    std::string objective;
    double objectiveChangedAt = kNever;

    // The nearest robber still standing: bearing (degrees clockwise from the view) and distance.
    bool haveGoal = false;
    float goalBearing = 0;
    float goalDistance = 0;

    // Real seconds of the last hit on a robber (and whether it was the killing one), and of the
    // last hit taken, with the bearing it came from when the robber that fired is known.
    double hitAt = kNever;
    bool hitKilled = false;
    double hurtAt = kNever;
    bool hurtFromKnown = false;
    float hurtBearing = 0;
};

class HudReader {
public:
    // Reads the scene; `now` is real seconds (the HUD's marks fade on real time, like the menus).
    // The names are the scene's engine's, taken at the first update.
    void update(Scene& scene, double now);
    const HudSnapshot& snapshot() const { return snap_; }

private:
    struct Tracked {
        Ref<kit::NpcRecord> npc;
        Ref<Component> damage;  // what holds its health
        Ref<Component> attack;  // its gun, which counts the shots
        float hitPoints = 0;
        int shotsFired = 0;
    };
    void find(Scene& scene);
    void readPlayer();
    void readWeapon();
    void readObjective(double now);
    void readRobbers(const glm::vec3& eye, const glm::vec3& forward, double now, std::vector<glm::vec3>& shooters);

    HudNames names_;
    bool haveNames_ = false;
    HudSnapshot snap_;
    Ref<Component> player_, weapons_, hud_;
    Ref<kit::NpcRegistry> registry_;
    std::vector<Tracked> tracked_;
    int framesToSearch_ = 0;
    float lastHealth_ = 0;
    bool sawPlayer_ = false;
    Ref<Component> lastPlayer_;  // the player the snapshot is of
};

}  // namespace sr::client
