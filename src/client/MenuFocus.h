#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/FocusRules.h"
#include "client/UiRenderer.h"
#include "platform/engine.h"

namespace sr::client {

class ClientInput;
class InputRouter;

// The scene's buttons from the keyboard and the pad, for a player with no finger on the screen.
//
// While play goes on, the Use key, Enter and the pad's A press the prompt on screen (a button
// content marks `submit`: a takedown, a breach, the lights, GO), and only when there is one:
// otherwise they keep their jobs in the game. Over a dialog or a menu (no mission, or a picture
// covering the whole screen) one button has the focus, drawn with a frame: the arrows, the
// D-pad and the left stick move it to the nearest button that way, Enter, the Use key or A
// press it, and Escape or B press the dialog's `cancel` button. Where there is none, B stands
// in for Escape, which keeps the game's own meaning (the exit dialog on the main menu); Start
// is Escape everywhere, so it pauses in play. Each press is the button's down when the key goes
// down and its up and click when it comes up, as a finger's would be, so the game sees a normal
// click. The key that answers a button is drawn on it, from the current bindings.
class MenuFocus {
public:
    MenuFocus(Engine& engine, ClientInput& input);
    MenuFocus(const MenuFocus&) = delete;
    MenuFocus& operator=(const MenuFocus&) = delete;

    // True when the event pressed, moved or went back here; a release is never kept, and a key
    // with nothing to press here is left to the game.
    bool onEvent(const SDL_Event& e);
    // The focus frame and the key caps, over the scene's canvases.
    void draw(UiRenderer& ui);

    // The button the focus is on, or null while play goes on or nothing can be pressed. Asking
    // settles the focus as a frame's drawing does (a focus whose button went is forgotten), so
    // a loop that draws nothing asks once a frame to press what the window would.
    Button* focused();
    // The button the Use key would press now in play, or null.
    Button* prompt();

private:
    struct Target {
        Button* button;
        FocusTarget place;
    };
    struct View {
        std::vector<Target> targets;
        bool playing = false;
    };
    struct Held {
        std::string source;
        Ref<Button> button;
        std::uint32_t serial = 0;
    };
    View look();
    int focusIndex(const View& v);
    std::vector<FocusTarget> places(const View& v) const;
    bool press(const std::string& source);
    bool back(const std::string& source, bool escapeStandsIn);
    bool move(FocusMove m);
    bool start(const std::string& source, Button& b, bool playing);
    void release(const std::string& source);
    void cancelHeld();
    void stickMoved(bool vertical, float value);
    bool isUseKey(const std::string& device) const;
    std::string useKeyLabel() const;
    void drawKey(UiRenderer& ui, const Rect& button, const std::string& label);

    Engine& engine_;
    InputRouter& router_;
    Ref<Button> focus_;
    // Whether the player put the focus where it is; else it follows the screen's own first
    // choice as buttons come and go (the objective's OK taking over from Skip).
    bool chosen_ = false;
    std::optional<Held> held_;
    // A pad button standing in for Escape while it is held.
    std::string escapeFrom_;
    // The left stick's last step per axis: -1, 0 or 1, so a held stick moves the focus once.
    int stickX_ = 0, stickY_ = 0;
};

}  // namespace sr::client
