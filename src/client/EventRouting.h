#pragma once

#include <SDL.h>

namespace sr::client {

class ClientInput;
class Overlays;
class SettingsScreen;

// Where one device event goes: the device overlays first, then the settings screen, then the
// game's input, each keeping what it used. A release (a key, a mouse button or a pad button let
// go) reaches the game's input all the same, whoever used it: a press the game saw must end for
// the game too, or the game holds that key until it is pressed and let go once more.
void routeDeviceEvent(const SDL_Event& e, int widthPx, int heightPx, Overlays& overlays, SettingsScreen& settings,
                      ClientInput& input);

}  // namespace sr::client
