#pragma once

#include "platform/engine.h"

namespace sr::game {

class soundManagerGamePlay;

// Clip-event receiver of the door-blast cut scene. In level 0 the bank stays hidden until the
// blast's second shot reveals it.
class doorExplodeParticles final : public Component {
public:
    static void reflect(Reflection<doorExplodeParticles>& r);

    void awake() override;

    void explode();      // clip event
    void secondScene();  // clip event
    void hideBank();

    Ref<GameObject> doorExplode;
    Ref<GameObject> secondSceneAnim;
    Ref<GameObject> bank;
    Ref<GameObject> cutSceneParent;
    Ref<soundManagerGamePlay> soundHandler;
    Ref<GameObject> fakeWall;
};

}  // namespace sr::game
