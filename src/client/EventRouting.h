#pragma once

#include <SDL.h>

namespace sr::client {

class ClientInput;
class MenuFocus;
class Overlays;
class SettingsScreen;

// Where one device event goes: the device overlays first, then the settings screen, then the
// keys' way to the scene's buttons (a prompt, a dialog's focus), then the game's input, each
// keeping what it used. Before any of them, the input notes which device the player is on (a
// key pressed on the exit dialog still hides the touch controls). A release (a key, a mouse
// button or a pad button let go) reaches the buttons' keys and the game's input all the same,
// whoever used it: a press the game saw must end for the game too, or the game holds that key
// until it is pressed and let go once more.
void routeDeviceEvent(const SDL_Event& e, int widthPx, int heightPx, Overlays& overlays, SettingsScreen& settings,
                      MenuFocus& focus, ClientInput& input);

}  // namespace sr::client
