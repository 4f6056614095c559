#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::game {

// The splash scene's only job: hand over to the menu as soon as it runs.
class SplashVideo final : public Component {
public:
    static void reflect(Reflection<SplashVideo>& r);

    void start() override;

    std::string sceneToLoad;
};

}  // namespace sr::game
