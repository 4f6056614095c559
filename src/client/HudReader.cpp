/*
 * Turns the scene into a HudSnapshot, once per update. The mission's components are found by
 * content names and held as references, then their reflected fields are read through small helpers
 * that give a default when a component or field is absent. Hits are not reported by the game: they
 * are inferred by comparing health and shot counts with those of the previous update, so the
 * reader keeps that state and drops it when the player reference changes. Robbers are read before
 * the player's loss of health is judged, because that pass collects who fired.
 */
#include "client/HudReader.h"

#include <algorithm>
#include <cmath>

#include "client/ClientTables.h"
#include "client/HudGeometry.h"
#include "platform/kit/NpcRecord.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/WeaponPoseRecord.h"

namespace sr::client {

namespace {

// A scene without a player (the menus) is searched again this many frames later, not every frame.
constexpr int kSearchEveryFrames = 30;

// The base of the readers below. A null component and an unknown field name both give an empty
// Value, so callers need no checks of their own and end up with their defaults.
Value fieldOf(const Component* c, std::string_view name) {
    if (!c) return {};
    const FieldInfo* f = c->typeInfo().findField(name);
    return f ? f->get(*c) : Value();
}

float numberOf(const Component* c, std::string_view name, float fallback = 0) {
    float f = 0;
    return fieldOf(c, name).toFloat(f) ? f : fallback;
}

int wholeOf(const Component* c, std::string_view name) {
    int i = 0;
    return fieldOf(c, name).toInt(i) ? i : 0;
}

bool flagOf(const Component* c, std::string_view name) {
    // The Value is held in a local so that it outlives the pointer taken from it; the text and
    // reference readers do the same.
    const Value v = fieldOf(c, name);
    const bool* b = v.as<bool>();
    return b && *b;
}

std::string textOf(const Component* c, std::string_view name) {
    const Value v = fieldOf(c, name);
    const std::string* s = v.as<std::string>();
    return s ? *s : std::string();
}

Object* referenceOf(const Component* c, std::string_view name) {
    const Value v = fieldOf(c, name);
    const Ref<Object>* r = v.as<Ref<Object>>();
    return r ? r->get() : nullptr;
}

// The object a reference field points at: the object itself, or the object of a component.
GameObject* objectOf(const Component* c, std::string_view name) {
    Object* o = referenceOf(c, name);
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* comp = dynamic_cast<Component*>(o)) return &comp->gameObject();
    return nullptr;
}

// Unlike objectOf, this gives null when the field points at a GameObject, since no component of it
// is picked.
Component* componentOf(const Component* c, std::string_view name) {
    return dynamic_cast<Component*>(referenceOf(c, name));
}

}  // namespace

void HudReader::find(Scene& scene) {
    if (player_ && weapons_ && hud_ && registry_) return;
    // After a search that left something unfound, the next 30 calls only count down and the one
    // after them searches again.
    if (framesToSearch_ > 0) {
        --framesToSearch_;
        return;
    }
    scene.forEachObject([&](GameObject& go) {
        // Each slot is filled by the first object that has the component, and a slot already held
        // is left alone, so a partial find is completed by later searches.
        if (!player_) player_ = go.getComponent(names_.player);
        if (!weapons_) weapons_ = go.getComponent(names_.weapons);
        if (!hud_) hud_ = go.getComponent(names_.objective);
        if (!registry_) registry_ = go.getComponent<kit::NpcRegistry>();
    });
    // A mission found whole is looked for again at once when it goes (a restart loads it anew).
    framesToSearch_ = player_ && weapons_ && hud_ && registry_ ? 0 : kSearchEveryFrames;
}

void HudReader::update(Scene& scene, double now) {
    // The names are copied once and kept, so a later change to the engine's table does not reach
    // this reader.
    if (!haveNames_) {
        names_ = scene.engine().service<ClientTables>().hud();
        haveNames_ = true;
    }
    find(scene);
    const Component* player = player_.get();
    if (!(player_ == lastPlayer_)) {
        // Nothing of a mission that is gone carries over into the next one, a restart included.
        snap_ = HudSnapshot{};
        // Without this the new player's first health would be compared with the old one's: 100 at
        // the end of one mission and 80 at the start of the next would show as a hit.
        sawPlayer_ = false;
        tracked_.clear();
        lastPlayer_ = player_;
    }
    snap_.inMission = player != nullptr;
    if (!player) return;
    readPlayer();
    readWeapon();
    readObjective(now);

    const Camera* cam = Camera::main(scene);
    // With no main camera, bearings and distances are taken from the player's own transform.
    const Transform* view = cam ? &cam->transform() : &player->transform();
    const glm::vec3 eye = view->position();
    const glm::vec3 forward = view->forward();
    std::vector<glm::vec3> shooters;
    readRobbers(eye, forward, now, shooters);

    // A hit taken in the frame a robber fired came from that robber (from the nearest, when two
    // fired at once).
    const float health = snap_.health;
    // Only a drop counts; a rise merely moves the mark for the next comparison. If health goes
    // from 100 to 80 while robbers 12 and 5 units away fired, hurtBearing points to the one at 5.
    // With no shooter known, hurtBearing keeps its old value and hurtFromKnown says not to use it.
    if (sawPlayer_ && health < lastHealth_) {
        snap_.hurtAt = now;
        snap_.hurtFromKnown = !shooters.empty();
        if (!shooters.empty()) {
            const auto nearest = std::min_element(shooters.begin(), shooters.end(), [&](const auto& a, const auto& b) {
                return glm::length(a - eye) < glm::length(b - eye);
            });
            snap_.hurtBearing = bearingDeg(eye, forward, *nearest);
        }
    }
    lastHealth_ = health;
    sawPlayer_ = true;
}

void HudReader::readPlayer() {
    const Component* player = player_.get();
    snap_.health = numberOf(player, names_.playerHealth);
    snap_.aimingReticle = textOf(player, names_.aimingReticle);
    snap_.enemyReticle = textOf(player, names_.enemyReticle);
    snap_.healthBarObject = objectOf(player, names_.healthBar);
}

void HudReader::readWeapon() {
    const Component* weapon = componentOf(weapons_.get(), names_.currentWeapon);
    snap_.haveWeapon = weapon && weapon->isActiveAndEnabled();
    if (!snap_.haveWeapon) {
        // Only this reference is cleared. The name, counts and fire mode keep the last weapon's
        // values, so they mean something only while haveWeapon is true.
        snap_.ammoTextObject = nullptr;
        return;
    }
    FireModeFlags flags;
    flags.unarmed = flagOf(weapon, names_.unarmed);
    // Melee has no flag of its own: a delay above zero marks it, and a missing field reads as 0,
    // thus not melee.
    flags.melee = numberOf(weapon, names_.meleeDelay) > 0;
    flags.semiAuto = flagOf(weapon, names_.semiAuto);
    flags.burstFire = flagOf(weapon, names_.burstFire);
    snap_.firearm = !flags.unarmed && !flags.melee;
    snap_.weaponName = flags.unarmed ? std::string() : weaponDisplayName(weapon->gameObject().name());
    snap_.fireMode = fireModeName(flags);
    snap_.magazine = wholeOf(weapon, names_.magazine);
    snap_.reserve = wholeOf(weapon, names_.reserve);
    const auto* pose = dynamic_cast<const kit::WeaponPoseRecord*>(weapon);
    // A weapon component that is not a WeaponPoseRecord has no spread to read and counts as
    // perfectly accurate.
    snap_.aimSpread = pose ? pose->aimSpread : 0.0f;
    snap_.ammoTextObject = objectOf(weapon, names_.ammoText);
}

void HudReader::readObjective(double now) {
    const Component* hud = hud_.get();
    const GameObject* dialog = objectOf(hud, names_.objectiveDialog);
    const Component* text = componentOf(hud, names_.objectiveText);
    // Taken once the dialog has closed: while it is up the line is still being typed out.
    if (!text || (dialog && dialog->activeInHierarchy())) return;
    const std::string line = textOf(text, names_.textLine);
    // An empty line never wipes the goal, and an unchanged one does not restart
    // objectiveChangedAt.
    if (!line.empty() && line != snap_.objective) {
        snap_.objective = line;
        snap_.objectiveChangedAt = now;
    }
}

void HudReader::readRobbers(const glm::vec3& eye, const glm::vec3& forward, double now,
                            std::vector<glm::vec3>& shooters) {
    // The registry lists robbers from their start until they die; they are kept here after that
    // so the killing hit is still seen.
    if (kit::NpcRegistry* registry = registry_.get()) {
        for (const Ref<kit::NpcRecord>& npc : registry->Npcs) {
            kit::NpcRecord* record = npc.get();
            if (!record) continue;
            const bool known =
                std::any_of(tracked_.begin(), tracked_.end(), [&](const Tracked& t) { return t.npc.get() == record; });
            if (known) continue;
            Tracked t;
            t.npc = record;
            t.damage = record->gameObject().getComponent(names_.robberHealth);
            t.attack = record->gameObject().getComponent(names_.robberAttack);
            // The starting values are today's, so a robber first seen with 60 points and 4 shots
            // causes neither a hit nor a shot in this same pass.
            t.hitPoints = numberOf(t.damage.get(), names_.robberHitPoints);
            t.shotsFired = wholeOf(t.attack.get(), names_.robberShots);
            tracked_.push_back(t);
        }
    }
    // Must come before the loop below, which dereferences the record without a null check.
    tracked_.erase(std::remove_if(tracked_.begin(), tracked_.end(), [](const Tracked& t) { return !t.npc; }),
                   tracked_.end());

    snap_.haveGoal = false;
    float nearest = 0;
    for (Tracked& t : tracked_) {
        const kit::NpcRecord* npc = t.npc.get();
        const Component* damage = t.damage.get();
        const float hp = damage ? numberOf(damage, names_.robberHitPoints) : 0.0f;
        // Going from 100 to 60 is a hit, and from 60 to 0 a killing one; the next pass compares 0
        // with 0 and reports nothing. A health component that has gone reads as 0 but is not taken
        // for a hit.
        if (damage && hp < t.hitPoints) {
            snap_.hitAt = now;
            snap_.hitKilled = hp <= 0 && t.hitPoints > 0;
        }
        t.hitPoints = hp;
        if (const Component* attack = t.attack.get()) {
            const int shots = wholeOf(attack, names_.robberShots);
            // Several shots since the last pass add one position, which is enough to choose the
            // nearest shooter.
            if (shots != t.shotsFired) {
                const Value origin = fieldOf(attack, names_.robberAim);
                const glm::vec3* at = origin.as<glm::vec3>();
                shooters.push_back(at ? *at : npc->transform().position());
            }
            t.shotsFired = shots;
        }
        // Dead or inactive robbers stay tracked for hits and shots, but cannot be the goal.
        if (!damage || hp <= 0 || !npc->gameObject().activeInHierarchy()) continue;
        const glm::vec3 at = npc->transform().position();
        // Height is left out: from an eye at the origin, a robber at (3, 9, 4) is 5 away.
        const float distance = glm::length(glm::vec2(at.x - eye.x, at.z - eye.z));
        if (!snap_.haveGoal || distance < nearest) {
            snap_.haveGoal = true;
            nearest = distance;
            snap_.goalBearing = bearingDeg(eye, forward, at);
            snap_.goalDistance = distance;
        }
    }
}

}  // namespace sr::client
