#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace sr {

class AudioSystem;

// The ears of the scene, normally on the main camera: positional sounds fade and pan from this
// object's world position and facing. With several enabled, the one enabled first hears the scene
// (a warning names both); with none, positional sounds are heard from the world origin facing +Z.
//
// The run-wide volume and pause-all belong to the run, not to a scene's camera; they are on the
// AudioSystem (listenerVolume, setListenerPaused) and outlive scene changes.
class AudioListener : public Component {
public:
    static void reflect(Reflection<AudioListener>& r);

    ~AudioListener() override;

    void onEnable() override;
    void onDisable() override;

private:
    AudioSystem* registeredWith_ = nullptr;
};

}  // namespace sr
