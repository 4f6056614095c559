#pragma once

#include "platform/engine.h"

namespace sr::game {

// One rotating tile: each tap turns it a quarter turn; at three quarters it locks in its solved
// look. The second solved tile of the panel closes the panel 1.5 s later. The two tile panels of
// the bank differ only in the run-wide counter they share and the line they log.
class RotatingTile : public Component {
public:
    static void reflect(Reflection<RotatingTile>& r);

    void start() override;

    void OnClickRotation();
    Routine DoorUnlockdelay();

    Ref<GameObject> BoxPuzzleCanvas;

    // Quarter turns the tile stands at (0 to 3), read from its placement once and counted per tap
    // after that, so float drift of the rectangle's angle never hides the solved position.
    int quarterTurns() const { return quarters_; }

protected:
    RotatingTile(int& solvedTiles, const char* panelTag) : solvedTiles_(solvedTiles), panelTag_(panelTag) {}

private:
    int& solvedTiles_;
    const char* panelTag_;
    int quarters_ = 0;
};

}  // namespace sr::game
