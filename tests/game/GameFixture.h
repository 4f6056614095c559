#pragma once

#include "game/GameRegistration.h"
#include "platform/engine/EngineFixture.h"
#include "platform/kit/KitRegistration.h"
#include "platform/pathmover/PathMoverRegistration.h"
#include "platform/touch/TouchRegistration.h"

namespace sr::test {

inline std::filesystem::path gameContentDir() {
    return std::filesystem::path(STRONGROOM_FIXTURES_DIR) / "game" / "content";
}

// The engine fixture over the game's small test content, with the platform packages and every
// game component registered.
class GameTest : public EngineTest {
protected:
    GameTest() : EngineTest(gameContentDir()) {
        kit::registerKitComponents(engine.registry());
        touch::registerTouchComponents(engine.registry());
        pathmover::registerPathMoverComponents(engine.registry());
        game::registerGameComponents(engine.registry());
        // Run-wide values are process statics: every test starts from a fresh run.
        game::registerGameRunValues(engine.runValues());
        engine.runValues().resetAll();
    }
};

}  // namespace sr::test
