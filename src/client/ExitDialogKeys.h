#pragma once

#include <SDL.h>

#include <optional>

#include "client/UiRenderer.h"

namespace sr::client {

// The exit dialog answered from the keyboard and the pad, as well as by its buttons: Y says Yes
// and N says No; the arrows, Tab or the pad's cross move the focus between the two buttons, and
// Enter, Space or the pad's A answer the one in focus (Yes, as the dialog opens: the player has
// just asked to leave). Escape and B, which answer No, stay with the overlays, which close an ad
// first.
class ExitDialogKeys {
public:
    // The answer the event gives (true: Yes), or nothing when it only moved the focus or was no
    // key of the dialog's.
    std::optional<bool> onEvent(const SDL_Event& e);
    bool yesFocused() const { return yes_; }
    // A dialog opened afresh starts on Yes.
    void reset() { yes_ = true; }
    // The focus frame round the button in focus and each button's key beneath its word, in
    // reference pixels like the buttons.
    void draw(UiRenderer& ui, const Rect& yes, const Rect& no) const;

private:
    bool yes_ = true;
};

}  // namespace sr::client
