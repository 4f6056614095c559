#include "game/controls/ChangeCrossHair.h"

#include "game/player/FPSPlayer.h"
#include "game/player/WeaponBehavior.h"

namespace sr::game {

// The crosshair reads the layers the way the weapon's shot does.
bool crosshairSeesEnemy(const std::vector<RaycastHit>& hits, bool previous) {
    using W = WeaponBehavior;
    for (const RaycastHit& hit : hits) {
        const Collider* collider = hit.collider.get();
        if (!collider) continue;
        const int layer = collider->gameObject().layer();
        if (layer == W::kNpcLayer || layer == W::kNpcPartLayer) return true;
        // A hostage in front of a robber must never read as a target.
        if (layer == W::kHostageLayer || layer == W::kShotStopperLayer || layer == W::kPropLayer) return false;
    }
    return previous;
}

void ChangeCrossHair::reflect(Reflection<ChangeCrossHair>& r) {
    r.field("fpsPlayer", &ChangeCrossHair::fpsPlayer);
    r.field("DetectorLength", &ChangeCrossHair::DetectorLength);
    r.field("isEnemyDetected", &ChangeCrossHair::isEnemyDetected);
    r.field("myCamera", &ChangeCrossHair::myCamera);
}

void ChangeCrossHair::start() {
    if (!myCamera) myCamera = getComponent<Camera>();
}

void ChangeCrossHair::update() {
    const Screen& screen = engine().service<Screen>();
    // The centre in whole pixels (halves rounded down): on an odd-sized screen the ray leaves
    // half a pixel off the exact middle, and that is intended.
    const int centreX = screen.width() / 2;
    const int centreY = screen.height() / 2;
    const glm::vec3 centre(static_cast<float>(centreX), static_cast<float>(centreY), 0);
    const Camera* cam = myCamera.get();
    const glm::vec3 origin = cam ? cam->screenToWorldPoint(centre) : transform().position();

    const std::vector<RaycastHit> hits =
        physics(*this).raycastAll(origin, transform().forward(), DetectorLength, kDefaultRaycastLayers);
    isEnemyDetected = hits.empty() ? false : crosshairSeesEnemy(hits, isEnemyDetected);

    if (FPSPlayer* player = fpsPlayer.get()) player->ChangeCrossHair(isEnemyDetected);
}

}  // namespace sr::game
