#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "platform/engine.h"

namespace sr::game {
class AI;
class FPSPlayer;
class GameHandler;
class PlayerWeapons;
class uiHandler;
}  // namespace sr::game

namespace sr::kit {
class MouseLook;
}

namespace sr::app::autoplay {

// What the bot reads off the scene to decide: the mission's handlers, the player, who is still
// standing, and what the camera can see. Reading only.

// The first component of type T in the scene, active or not.
template <class T>
T* findFirst(Scene& scene) {
    for (Component* c : scene.componentsOfType(typeInfoOf<T>(), true)) {
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

bool shown(const Ref<GameObject>& object);

struct Facing {
    float yaw = 0, pitch = 0;  // degrees: yaw positive to the right, pitch positive up
};
Facing facingOf(const glm::vec3& direction);

// Where a shot at the object should go: the middle of its collider, else its origin.
glm::vec3 aimPoint(const GameObject& go);

// A robber still in play: an active AI whose damage record still has hit points.
std::vector<game::AI*> liveRobbers(Scene& scene);
// The hostage of the running level (tagged "Hostage", active), if any.
GameObject* activeHostage(Scene& scene);
// Whether level `level`'s object (the game handler's level child) holds a hostage, shown or not.
bool levelHasHostage(const game::GameHandler& game, int level);
// An explosive prop that is still whole in the running level.
GameObject* liveExplosive(Scene& scene);

// The set pieces' trigger volumes a player walks into (takedown and breach spots, switches, the
// alarm box, the code area, the rooms and floors of a staged level), active ones only.
std::vector<GameObject*> placesToVisit(Scene& scene);

// placesToVisit for a bot that asks every frame. The objects that could ever be such a place (a
// set piece with a collider, active or not) are looked up in one walk of the scene, again only
// when the scene or its number of objects changes or one of them has gone; each call then holds
// just those to the same rule, in scene order.
class PlaceFinder {
public:
    std::vector<GameObject*> placesToVisit(Scene& scene);

private:
    const Scene* scene_ = nullptr;
    std::size_t objectCount_ = 0;
    std::vector<Ref<GameObject>> candidates_;
};

// Whether a ray from `eye` reaches `target` (or a part of it) before anything else.
bool inSight(Scene& scene, const glm::vec3& eye, const GameObject& target);

// The mission's pieces, looked up once the gameplay scene runs.
struct MissionView {
    Ref<game::GameHandler> game;
    Ref<game::uiHandler> hud;
    Ref<game::FPSPlayer> player;
    Ref<kit::MouseLook> mouseLook;
    Ref<game::PlayerWeapons> weapons;
    Ref<GameObject> camera;
    // The controls a player taps, found by what they call.
    Ref<GameObject> fireButton;
    Ref<GameObject> okButton;          // the objective's OK
    Ref<GameObject> nextButton;        // the complete dialog's Next
    Ref<GameObject> watchVideoButton;  // the fail dialog's rewarded continue
    Ref<GameObject> reloadButton;

    bool complete() const;
};
MissionView lookAtMission(Scene& scene);

// The HUD control whose press binding calls `op` (the fire button: "fire_gun_down").
GameObject* controlCalling(Scene& scene, std::string_view op);

}  // namespace sr::app::autoplay
