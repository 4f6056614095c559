#include "game/setpieces/RotatingTile.h"

#include <cmath>
#include <string>

namespace sr::game {

namespace {
constexpr int kSolvedQuarters = 3;  // 270 degrees
constexpr int kTilesPerPanel = 2;
constexpr double kPanelCloseDelay = 1.5;

// The nearest whole quarter turn of an angle, 0 to 3.
int quartersOf(float degrees) {
    const int q = static_cast<int>(std::lround(degrees / 90.0f)) % 4;
    return q < 0 ? q + 4 : q;
}
}  // namespace

void RotatingTile::reflect(Reflection<RotatingTile>& r) {
    r.field("BoxPuzzleCanvas", &RotatingTile::BoxPuzzleCanvas);
    r.op("OnClickRotation", &RotatingTile::OnClickRotation);
    r.routine("DoorUnlockdelay", &RotatingTile::DoorUnlockdelay);
}

void RotatingTile::start() { quarters_ = quartersOf(transform().localEulerAngles().z); }

void RotatingTile::OnClickRotation() {
    // The angle read back from the rectangle's rotation is never exactly a quarter turn; the tile
    // goes by the quarter it stands nearest to and snaps there, so the check below stays exact.
    Transform& tile = transform();
    quarters_ = (quartersOf(tile.localEulerAngles().z) + 1) % 4;
    const glm::vec3 e = tile.localEulerAngles();
    tile.setLocalEulerAngles({e.x, e.y, static_cast<float>(quarters_) * 90.0f});
    if (quarters_ != kSolvedQuarters) return;
    if (Button* b = gameObject().getComponent<Button>()) b->interactable = false;
    for (int i = 0; i < 4; ++i) {
        if (Transform* part = tile.child(i)) part->gameObject().setActive(i >= 2);
    }
    if (++solvedTiles_ == kTilesPerPanel) startRoutine("DoorUnlockdelay");
}

Routine RotatingTile::DoorUnlockdelay() {
    log(std::string("start ") + panelTag_);
    co_await waitSeconds(kPanelCloseDelay);
    log(std::string("wait ") + panelTag_);
    if (GameObject* panel = BoxPuzzleCanvas.get()) panel->setActive(false);
}

}  // namespace sr::game
