#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Value.h"

namespace sr {

class GameObject;

// One operation a UI control calls by name when something happens to it:
//   {"target": {"ref": "HUD"}, "component": "uiHandler", "op": "okButtonClicked"}
// with an optional "arg" (a number, string, true/false, [vector], or {"ref": PATH} for an
// object, as the digit wheels pass their own button). An operation without a parameter gets no
// argument; a slider's binding without an "arg" of its own gets the slider's new value.
struct UiBinding {
    Ref<GameObject> target;
    std::string component;
    std::string op;
    Value arg;  // none: the binding brings no argument of its own

    std::string describe() const;
};

// Calls one binding on behalf of `source`, tracing a `button` event (object, op, on). `passed`
// is what the control offers when the binding has no argument of its own (a slider's value).
// The target is called whether or not its object is active, as a delayed operation is: a hidden
// controller still hears its buttons. Problems (a target gone, an operation that refuses its
// argument) are logged, naming the control, and the call is skipped.
// What a desktop player's keys do to a button, as content marks it: the touch screen has nothing
// but the finger, so a key or a pad button reaches a control only where content says which one.
//   submit: the Use key, Enter and the pad's A press it (a prompt of play, a dialog's default)
//   cancel: Escape and the pad's B press it (a dialog's Close, No, Resume or Back)
enum class DesktopAction { None, Submit, Cancel };
const char* desktopActionName(DesktopAction a);
bool desktopActionFromName(std::string_view name, DesktopAction& out);

template <>
struct Codec<DesktopAction> {
    static std::string typeName() { return "string"; }
    static bool fromJson(DesktopAction& m, const Json& j, FieldLoader& l);
    static Value toValue(DesktopAction m) { return Value(std::string(desktopActionName(m))); }
    static bool fromValue(DesktopAction& m, const Value& v, std::string& err);
};

void invokeUiBinding(const UiBinding& binding, Component& source, const char* on, const Value& passed = {});
void invokeUiBindings(const std::vector<UiBinding>& bindings, Component& source, const char* on,
                      const Value& passed = {});

// A pressable control. The UI system sends it the pointer: `onPointerDown` when a finger lands
// on it, `onPointerUp` when that finger lifts (wherever it is), and `onClick` after the up when
// the finger is still over it. The game's buttons show their pressed look from the down
// binding and act from the up or click binding.
//
// A button that is not interactable (or whose component is disabled) is never hit: the pointer
// goes through it to whatever lies below.
class Button final : public Component {
public:
    static void reflect(Reflection<Button>& r);

    bool interactable = true;
    DesktopAction desktopAction = DesktopAction::None;
    std::vector<UiBinding> onClick;
    std::vector<UiBinding> onPointerDown;
    std::vector<UiBinding> onPointerUp;

    // While at least one finger that went down on it is still down.
    bool pressed() const { return pressed_; }
    // Moves on each time the button is hidden or disabled, which cancels the presses on it: a
    // finger that went down before then lifts without an up or a click.
    std::uint32_t pressSerial() const { return pressSerial_; }

    void onDisable() override;

    // The UI system's side.
    void pointerDown();
    void pointerUp();
    void click();

private:
    int fingersDown_ = 0;
    bool pressed_ = false;
    std::uint32_t pressSerial_ = 0;
};

template <>
struct Codec<UiBinding> {
    static std::string typeName() { return "binding"; }
    static bool fromJson(UiBinding& m, const Json& j, FieldLoader& l);
    static Value toValue(const UiBinding& m) { return Value(m.describe()); }
    static bool fromValue(UiBinding& m, const Value& v, std::string& err);
    static void copy(UiBinding& dst, const UiBinding& src, const RefRemap& remap);
};

}  // namespace sr
