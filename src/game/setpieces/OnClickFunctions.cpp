/*
 * Turns each tap into the next digit of one wheel and checks it against the generated code. Each
 * wheel has its own counter, while the code comes from RandomNumberGenerated::RNG and the tally of
 * locked wheels is shared through GameHandler::GH.
 */
#include "game/setpieces/OnClickFunctions.h"

#include <array>
#include <string>
#include <string_view>

#include "game/mission/GameHandler.h"
#include "game/setpieces/RandomNumberGenerated.h"

namespace sr::game {

namespace {
constexpr std::array<std::string_view, 4> kWheelNames = {"TextBox1", "TextBox2", "TextBox3", "TextBox4"};
constexpr int kWheels = 4;
constexpr double kCloseDelay = 3;
}  // namespace

void OnClickFunctions::reflect(Reflection<OnClickFunctions>& r) {
    r.field("counter", &OnClickFunctions::counter);
    r.field("CodeGenerator", &OnClickFunctions::CodeGenerator);
    r.op("OnclickCounter", &OnClickFunctions::OnclickCounter);
    r.routine("ClosingScreenDelay", &OnClickFunctions::ClosingScreenDelay);
}

void OnClickFunctions::OnclickCounter(Ref<GameObject> button) {
    // The value shown is the value compared: the wheel locks on the tap that shows its digit.
    if (Transform* shown = transform().child(0)) {
        if (Text* t = shown->gameObject().getComponent<Text>()) t->text = std::to_string(counter);
    }
    GameObject* pressed = button.get();
    int position = -1;
    if (pressed) {
        // The button's object name picks the digit: TextBox3 gives index 2, the tens.
        for (int i = 0; i < kWheels; ++i) {
            if (pressed->name() == kWheelNames[static_cast<std::size_t>(i)]) position = i;
        }
    }
    // A button with another name, or none, still advances the digit but cannot lock.
    if (position < 0) {
        ++counter;
        return;
    }
    const RandomNumberGenerated* code = RandomNumberGenerated::RNG.get();
    // For a code digit of 3, taps from 0 show 0, 1, 2 and 3, and the fourth one locks the wheel.
    if (code && static_cast<std::size_t>(position) < code->RandomNumArray.size() &&
        counter == code->RandomNumArray[static_cast<std::size_t>(position)]) {
        if (Button* b = pressed->getComponent<Button>()) b->interactable = false;
        if (GameHandler* gh = GameHandler::GH.get()) {
            ++gh->ClosingCounter;
            // The exact match starts the closing once, on the wheel that locked last.
            if (gh->ClosingCounter == kWheels) startRoutine("ClosingScreenDelay");
        }
    }
    ++counter;
}

Routine OnClickFunctions::ClosingScreenDelay() {
    co_await waitSeconds(kCloseDelay);
    if (GameObject* panel = CodeGenerator.get()) panel->setActive(false);
}

}  // namespace sr::game
