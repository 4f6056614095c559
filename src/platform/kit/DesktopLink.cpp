/*
 * Exposes the link's settings to content by name, and turns settings requests into a counter that
 * the client polls and clears, while quit goes straight to the Application service.
 */
#include "platform/kit/DesktopLink.h"

namespace sr::kit {

void DesktopLink::reflect(Reflection<DesktopLink>& r) {
    r.field("settingsStandIn", &DesktopLink::settingsStandIn);
    r.field("musicKey", &DesktopLink::musicKey);
    r.field("musicDefault", &DesktopLink::musicDefault);
    r.field("onMusicVolume", &DesktopLink::onMusicVolume);
    r.field("effectsKey", &DesktopLink::effectsKey);
    r.field("effectsDefault", &DesktopLink::effectsDefault);
    r.field("onEffectsVolume", &DesktopLink::onEffectsVolume);
    r.field("effectsVolumeFields", &DesktopLink::effectsVolumeFields);
    // Counts only requests not yet taken, so it drops back to 0 after a take.
    r.readOnly("settingsRequests", [](const DesktopLink& l) { return l.settingsRequests(); });
    r.op("openSettings", &DesktopLink::openSettings);
    r.op("quit", &DesktopLink::quit);
}

void DesktopLink::openSettings() {
    ++pending_;
    engine().trace().event("desktop", {{"request", "settings"}});
}

void DesktopLink::quit() {
    engine().trace().event("desktop", {{"request", "quit"}});
    engine().service<Application>().quit();
}

bool DesktopLink::takeSettingsRequest() {
    // Read before the reset: three requests since the last take give one true, and the next take
    // gives false.
    const bool asked = pending_ > 0;
    pending_ = 0;
    return asked;
}

}  // namespace sr::kit
