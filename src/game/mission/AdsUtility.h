#pragma once

#include "platform/engine.h"

namespace sr::game {

// The one facade over the advertising services. Only what the missions call today is here; the
// services themselves arrive later, so each call is traced as not built yet.
class AdsUtility {
public:
    AdsUtility() = delete;

    // Hides the small banner of the main menu (the mission controller does it on entering play).
    static void hideBanner(Engine& engine);
};

}  // namespace sr::game
