/*
 * Waits a second, writes the text into the label with a typing sound per character, then shows the
 * OK button and all but stops game time. startPrinting starts the routine by name, and skipIt only
 * raises a flag that the routine reads and clears.
 */
#include "game/setpieces/LetterTyping.h"

#include "game/mission/soundManagerGamePlay.h"
#include "game/mission/uiHandler.h"

namespace sr::game {

namespace {
constexpr double kTypingDelay = 1;
// Stands the game still behind the dialog while its OK button stays usable.
constexpr float kFrozen = 0.00001f;
}  // namespace

void LetterTyping::reflect(Reflection<LetterTyping>& r) {
    r.field("MyText", &LetterTyping::MyText);
    r.field("uihandlerScript", &LetterTyping::uihandlerScript);
    r.field("soundHandler", &LetterTyping::soundHandler);
    r.field("skip", &LetterTyping::skip);
    r.op("startPrinting", &LetterTyping::startPrinting);
    r.op("skipIt", &LetterTyping::skipIt);
    r.routine("StartTextAnimation", &LetterTyping::StartTextAnimation);
}

void LetterTyping::startPrinting(std::string str) { startRoutine("StartTextAnimation", Value(std::move(str))); }

void LetterTyping::skipIt() { skip = true; }

Routine LetterTyping::StartTextAnimation(std::string str) {
    co_await waitSeconds(kTypingDelay);
    if (Text* t = MyText.get()) {
        for (char c : str) {
            // The loop does not suspend, so a skip takes effect when it was raised before the
            // first character, for example during the opening second.
            if (skip) {
                skip = false;
                // Replaces the label's content, whereas typing appends to what it already holds.
                t->text = str;
                break;
            }
            t->text += c;
            if (soundManagerGamePlay* s = soundHandler.get()) s->playLetterTypingSound();
        }
    }
    if (uiHandler* hud = uihandlerScript.get()) hud->showokButton();
    time().setTimeScale(kFrozen);
}

}  // namespace sr::game
