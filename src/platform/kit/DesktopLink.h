#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::kit {

// What a scene tells the desktop client, and what its buttons ask of it. The client keeps one
// Settings screen of its own: the scene's buttons open it through `openSettings`, and the scene's
// own settings dialog, when it has one (`settingsStandIn`), is what the client shows in its place:
// once that dialog comes up, the client hides it again and opens its screen. The game's music and
// effects volumes are named here with the calls that set them, so the client's sliders move the
// same saved keys the game's own sliders do.
//
// Nothing here draws or opens anything: without the client (headless runs, scripts) a request
// is only counted and traced, and the stand-in dialog shows as it is.
class DesktopLink final : public Component {
public:
    static void reflect(Reflection<DesktopLink>& r);

    Ref<GameObject> settingsStandIn;
    // A saved float key, its default, and the calls that store a new value and make it heard
    // (each gets the value, as a slider's bindings do).
    std::string musicKey;
    float musicDefault = 1;
    std::vector<UiBinding> onMusicVolume;
    std::string effectsKey;
    float effectsDefault = 1;
    std::vector<UiBinding> onEffectsVolume;
    // Float fields of the scene's components that took the effects volume when they were made;
    // the client sets them too, so a change is heard at once and not only in the next scene.
    std::vector<std::string> effectsVolumeFields;

    // A button's call: the client's Settings screen, please.
    void openSettings();
    // A button's call: end the run at the end of the frame, as the exit dialog's Yes does.
    void quit();

    // The client's side: true when openSettings was called since the last take.
    bool takeSettingsRequest();
    int settingsRequests() const { return pending_; }

private:
    int pending_ = 0;
};

}  // namespace sr::kit
