#pragma once

#include "platform/engine/EngineFixture.h"
#include "platform/kit/KitRegistration.h"

namespace sr::test {

inline std::filesystem::path kitContentDir() {
    return std::filesystem::path(STRONGROOM_FIXTURES_DIR) / "kit" / "content";
}

// The engine fixture over the kit's small content, with every kit component registered.
class KitTest : public EngineTest {
protected:
    KitTest() : EngineTest(kitContentDir()) { kit::registerKitComponents(engine.registry()); }
};

}  // namespace sr::test
