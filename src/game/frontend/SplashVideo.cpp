#include "game/frontend/SplashVideo.h"

namespace sr::game {

void SplashVideo::reflect(Reflection<SplashVideo>& r) { r.field("sceneToLoad", &SplashVideo::sceneToLoad); }

void SplashVideo::start() {
    // Left empty the app would sit on the splash for ever; say so instead of loading nothing.
    if (sceneToLoad.empty()) {
        engineLog().error(gameObject().path() + ": SplashVideo.sceneToLoad is not set");
        return;
    }
    engine().loadScene(sceneToLoad);
}

}  // namespace sr::game
