#include "game/setpieces/PuzzleSolving.h"

#include <cmath>

#include "game/mission/MyGameConstants.h"

namespace sr::game {

namespace {
constexpr int kSolvedQuarters = 3;  // 270 degrees
constexpr int kTilesPerPanel = 2;
constexpr double kCloseDelay = 1.5;

// The nearest whole quarter turn of an angle, 0 to 3.
int quartersOf(float degrees) {
    const int q = static_cast<int>(std::lround(degrees / 90.0f)) % 4;
    return q < 0 ? q + 4 : q;
}
}  // namespace

void PuzzleSolving::reflect(Reflection<PuzzleSolving>& r) {
    r.field("BoxPuzzleCanvas", &PuzzleSolving::BoxPuzzleCanvas);
    r.op("OnClickRotation", &PuzzleSolving::OnClickRotation);
    r.routine("DoorUnlockdelay", &PuzzleSolving::DoorUnlockdelay);
}

void PuzzleSolving::start() { quarters_ = quartersOf(transform().localEulerAngles().z); }

void PuzzleSolving::OnClickRotation() {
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
    if (++MyGameConstants::CounterAssembling == kTilesPerPanel) startRoutine("DoorUnlockdelay");
}

Routine PuzzleSolving::DoorUnlockdelay() {
    log("start 2");
    co_await waitSeconds(kCloseDelay);
    log("wait 2");
    if (GameObject* panel = BoxPuzzleCanvas.get()) panel->setActive(false);
}

}  // namespace sr::game
