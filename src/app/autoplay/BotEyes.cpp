/*
 * Answers the bot's questions about a scene by searching its objects and components. lookAtMission
 * gathers the long-lived pieces of a mission in one go, finding controls even while they are
 * hidden, so callers test later whether one can be used. Robbers, hostages and explosives are
 * looked up anew on each call, since they change as the mission runs. Sight and aim share
 * aimPoint, so the line that is tested is the line that is shot along. The two place searches
 * share isPlace, and PlaceFinder alone keeps state between calls.
 */
#include "app/autoplay/BotEyes.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"
#include "game/mission/GameHandler.h"
#include "game/mission/uiHandler.h"
#include "game/player/FPSPlayer.h"
#include "game/player/PlayerWeapons.h"
#include "platform/engine/Button.h"
#include "platform/kit.h"
#include "platform/kit/MouseLook.h"

namespace sr::app::autoplay {

bool shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

// Yaw is measured from +Z towards +X, and pitch against the horizontal length, so straight up
// gives 90 without a division. For (1, 1, 1) the yaw is 45 and the horizontal length 1.41, which
// makes the pitch about 35.3.
Facing facingOf(const glm::vec3& direction) {
    const float horizontal = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    return {glm::degrees(std::atan2(direction.x, direction.z)), glm::degrees(std::atan2(direction.y, horizontal))};
}

glm::vec3 aimPoint(const GameObject& go) {
    // The collider's centre is in the object's own space and has to go through the transform
    // before it can be compared with world positions such as the eye.
    if (const Collider* c = go.getComponent<Collider>()) return go.transform().transformPoint(c->center);
    return go.transform().position();
}

std::vector<game::AI*> liveRobbers(Scene& scene) {
    std::vector<game::AI*> out;
    for (Component* c : scene.componentsOfType(typeInfoOf<game::AI>(), false)) {
        auto* ai = dynamic_cast<game::AI*>(c);
        if (!ai || !ai->enabled() || !ai->gameObject().activeInHierarchy()) continue;
        const auto* damage = ai->gameObject().getComponent<game::CharacterDamage>();
        // Only a damage record at zero or below rules a robber out; one without any record still
        // counts as live.
        if (damage && damage->hitPoints <= 0) continue;
        out.push_back(ai);
    }
    return out;
}

GameObject* activeHostage(Scene& scene) { return scene.findWithTag("Hostage"); }

// Walks the level's whole subtree, inactive objects included, because the answer is wanted even
// for a hostage not yet shown. A level number outside the children of levelObject gives false.
bool levelHasHostage(const game::GameHandler& game, int level) {
    const GameObject* levels = game.levelObject.get();
    const GameObject* mission = levels && level >= 0 && level < levels->childCount() ? levels->child(level) : nullptr;
    if (!mission) return false;
    std::vector<const GameObject*> stack{mission};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (go->compareTag("Hostage")) return true;
        for (int i = 0; i < go->childCount(); ++i) stack.push_back(go->child(i));
    }
    return false;
}

GameObject* liveExplosive(Scene& scene) {
    for (Component* c : scene.componentsOfType(typeInfoOf<kit::ExplosiveProp>(), false)) {
        auto* prop = dynamic_cast<kit::ExplosiveProp*>(c);
        if (prop && prop->hitPoints > 0 && prop->gameObject().activeInHierarchy()) return &prop->gameObject();
    }
    return nullptr;
}

namespace {

// Component type names, matched as strings by getComponent. A set piece whose type is not listed
// here is never offered to the bot as a place to visit.
constexpr std::string_view kSetPieces[] = {"neckGrabHandler",
                                           "LockerHandler",
                                           "DoorHighJack",
                                           "doorOpen",
                                           "SearchLightOn",
                                           "VoltCodeArea",
                                           "alarmHandler",
                                           "roomHandler",
                                           "otherRoomHandler",
                                           "floorHandler",
                                           "hostageHandler"};

bool isSetPiece(const GameObject& go) {
    for (std::string_view type : kSetPieces) {
        if (go.getComponent(type)) return true;
    }
    return false;
}

// The place rule, for an object active in the hierarchy.
bool isPlace(const GameObject& go) {
    const Collider* trigger = go.getComponent<Collider>();
    return trigger && trigger->isTrigger && trigger->enabled() && isSetPiece(go);
}

}  // namespace

std::vector<GameObject*> placesToVisit(Scene& scene) {
    std::vector<GameObject*> out;
    scene.forEachObject(
        [&](GameObject& go) {
            if (isPlace(go)) out.push_back(&go);
        },
        false);
    return out;
}

std::vector<GameObject*> PlaceFinder::placesToVisit(Scene& scene) {
    // This test has to come before the loop below, which dereferences every candidate without a
    // null check: one lost reference forces a new walk.
    const bool gone = std::any_of(candidates_.begin(), candidates_.end(), [](const Ref<GameObject>& c) { return !c; });
    if (&scene != scene_ || scene.objectCount() != objectCount_ || gone) {
        scene_ = &scene;
        objectCount_ = scene.objectCount();
        candidates_.clear();
        scene.forEachObject([&](GameObject& go) {
            // Only what decides candidacy is tested here. Whether the collider is an enabled
            // trigger and the object active can change during play, so those are left to the check
            // on each call.
            if (go.getComponent<Collider>() && isSetPiece(go)) candidates_.emplace_back(&go);
        });
    }
    std::vector<GameObject*> out;
    for (const Ref<GameObject>& c : candidates_) {
        GameObject* go = c.get();
        if (go->activeInHierarchy() && isPlace(*go)) out.push_back(go);
    }
    return out;
}

// Casts a ray from the eye to the aim point and accepts the target only when the first thing hit
// belongs to it.
bool inSight(Scene& scene, const glm::vec3& eye, const GameObject& target) {
    const glm::vec3 to = aimPoint(target) - eye;
    const float distance = glm::length(to);
    // At practically no distance there is no direction to normalise, and the division below would
    // be by zero.
    if (distance < 1e-3f) return true;
    RaycastHit hit;
    // The ray runs one unit past the aim point, so a surface slightly behind that point is still
    // met. Hitting nothing at all counts as not in sight.
    if (!scene.service<PhysicsWorld>().raycast(eye, to / distance, hit, distance + 1)) return false;
    // The hit may land on a child's collider, such as a limb, so the parents are climbed until the
    // target turns up.
    for (const GameObject* g = hit.gameObject.get(); g; g = g->parent()) {
        if (g == &target) return true;
    }
    return false;
}

// Within a button the press bindings are searched first, then click, then release; the first
// button with a match wins. Inactive buttons are included, so a result may not be tappable yet,
// and null means no button calls `op`.
GameObject* controlCalling(Scene& scene, std::string_view op) {
    for (Component* c : scene.componentsOfType(typeInfoOf<Button>(), true)) {
        auto* button = dynamic_cast<Button*>(c);
        if (!button) continue;
        for (const UiBinding& b : button->onPointerDown) {
            if (b.op == op) return &button->gameObject();
        }
        for (const UiBinding& b : button->onClick) {
            if (b.op == op) return &button->gameObject();
        }
        for (const UiBinding& b : button->onPointerUp) {
            if (b.op == op) return &button->gameObject();
        }
    }
    return nullptr;
}

// The weapons and the buttons are left out on purpose of this check: they may be null in a
// complete view, and users of the view have to test them.
bool MissionView::complete() const { return game && hud && player && mouseLook && camera; }

MissionView lookAtMission(Scene& scene) {
    MissionView v;
    v.game = findFirst<game::GameHandler>(scene);
    v.hud = findFirst<game::uiHandler>(scene);
    v.player = findFirst<game::FPSPlayer>(scene);
    v.mouseLook = findFirst<kit::MouseLook>(scene);
    v.weapons = findFirst<game::PlayerWeapons>(scene);
    v.camera = scene.mainCamera();
    v.fireButton = controlCalling(scene, "fire_gun_down");
    v.okButton = controlCalling(scene, "okButtonClicked");
    v.nextButton = controlCalling(scene, "nextButtonClicked");
    v.watchVideoButton = controlCalling(scene, "watchVideoButtonUp");
    v.reloadButton = controlCalling(scene, "reload_gun");
    return v;
}

}  // namespace sr::app::autoplay
