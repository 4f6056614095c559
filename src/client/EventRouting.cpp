#include "client/EventRouting.h"

#include "client/ClientInput.h"
#include "client/ClientParts.h"
#include "client/MenuFocus.h"
#include "client/Overlays.h"

namespace sr::client {

void routeDeviceEvent(const SDL_Event& e, int widthPx, int heightPx, Overlays& overlays, SettingsScreen& settings,
                      MenuFocus& focus, ClientInput& input) {
    routerOf(input).noteDevice(e);
    const bool release = e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_CONTROLLERBUTTONUP;
    bool used = overlays.onEvent(e, widthPx, heightPx) || (settings.open() && settings.onEvent(e));
    if (!used || release) used = focus.onEvent(e) || used;
    // The input only lets go of what it holds: the release of a press it never saw is nothing.
    if (!used || release) input.onEvent(e);
}

}  // namespace sr::client
