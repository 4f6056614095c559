#pragma once

#include <string>

#include "platform/engine.h"

namespace sr::game {

class uiHandler;
class soundManagerGamePlay;

// The typewriter of the objective line: a second after the dialog opens it prints the objective,
// offers the OK button and stands the game still until OK is pressed.
class LetterTyping final : public Component {
public:
    static void reflect(Reflection<LetterTyping>& r);

    void startPrinting(std::string str);
    void skipIt();
    Routine StartTextAnimation(std::string str);

    Ref<Text> MyText;
    Ref<uiHandler> uihandlerScript;
    Ref<soundManagerGamePlay> soundHandler;
    bool skip = false;
};

}  // namespace sr::game
