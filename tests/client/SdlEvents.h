#pragma once

// Device events as SDL delivers them, for feeding the client's input by hand.
#include <SDL.h>

namespace sr::client::test {

inline SDL_Event keyEvent(SDL_Keycode key, bool down) {
    SDL_Event e;
    SDL_zero(e);  // every byte: braces would set only the union's first member
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Only the keycode is set; the scancode and modifiers stay zero, so code reading those will
    // not see this key.
    e.key.keysym.sym = key;
    return e;
}

inline SDL_Event mouseButton(Uint8 button, bool down, int x = 0, int y = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Position comes first, then the movement since the last event; the two are not checked against
// each other.
inline SDL_Event mouseMotion(int x, int y, int xrel, int yrel) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

inline SDL_Event padAxis(Uint8 axis, Sint16 value) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

inline SDL_Event padButton(Uint8 button, bool down) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

inline SDL_Event mouseWheel(int dy) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = dy;
    return e;
}

// A finger at x, y: fractions of the window from its top-left corner, as SDL gives them.
inline SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

inline SDL_Event windowEvent(Uint8 what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

}  // namespace sr::client::test
