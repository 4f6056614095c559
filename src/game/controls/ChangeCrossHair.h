#pragma once

#include <vector>

#include "platform/engine.h"

namespace sr::game {

class FPSPlayer;

// What the crosshair says about the first thing that matters along a hit list (nearest first):
// an enemy (layers 13 and 27) says enemy, a hostage (26) or an object that stops shots (10, 19)
// says not; everything else is looked through. Nothing that matters keeps `previous`.
bool crosshairSeesEnemy(const std::vector<RaycastHit>& hits, bool previous);

// On the main camera: every frame a ray through the centre of the screen decides whether the
// player's crosshair shows the enemy reticle or the normal one.
class ChangeCrossHair final : public Component {
public:
    static void reflect(Reflection<ChangeCrossHair>& r);

    void start() override;
    void update() override;

    Ref<FPSPlayer> fpsPlayer;      // the player whose crosshair is switched (scene)
    float DetectorLength = 20000;  // m
    bool isEnemyDetected = false;
    Ref<Camera> myCamera;  // the camera on this object, found at start
};

}  // namespace sr::game
