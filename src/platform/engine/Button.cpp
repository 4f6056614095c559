/*
 * Turns button bindings written in content into calls on components, and keeps the pressed state
 * of a button. Loading checks the shape of a binding at once, but resolves its object references
 * through deferred callbacks. A press then runs a copied list of bindings in order, and each one
 * looks up its component and operation by name again before calling. Load errors go to the field
 * loader; errors during a press are logged, and the next binding still gets its turn.
 */
#include "platform/engine/Button.h"

#include <iterator>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace sr {

namespace {

constexpr const char* kBindingExpected =
    "a binding {\"target\": {\"ref\": PATH}, \"component\": TYPE, \"op\": NAME, \"arg\": VALUE}";

bool isRefObject(const Json& j) {
    return j.is_object() && j.contains("ref") && j["ref"].is_string() &&
           (!j.contains("component") || j["component"].is_string()) && j.size() <= 2;
}

// The optional argument of a binding, in the same forms a field takes.
bool argFromJson(UiBinding& slot, const Json& j, FieldLoader& l) {
    // Null leaves the argument unset, so a press hands the operation the value its caller passed,
    // if there is one.
    if (j.is_null()) return true;
    if (j.is_boolean()) return slot.arg = Value(j.get<bool>()), true;
    // Must come before the general number test, which integers also pass: 3 is stored as an int,
    // 3.0 as a float.
    if (j.is_number_integer()) return slot.arg = Value(j.get<int>()), true;
    if (j.is_number()) return slot.arg = Value(j.get<float>()), true;
    if (j.is_string()) return slot.arg = Value(j.get<std::string>()), true;
    // [1, 2, 3] becomes a vec3; an array of one or of five elements falls through to the error at
    // the end.
    if (j.is_array() && j.size() >= 2 && j.size() <= 4) {
        float v[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return detail::failType(l, "an argument (number, string, vector or object)", j);
            v[i] = j[i].get<float>();
        }
        switch (j.size()) {
            case 2: slot.arg = Value(glm::vec2(v[0], v[1])); break;
            case 3: slot.arg = Value(glm::vec3(v[0], v[1], v[2])); break;
            default: slot.arg = Value(glm::vec4(v[0], v[1], v[2], v[3])); break;
        }
        return true;
    }
    if (isRefObject(j)) {
        UiBinding* target = &slot;
        const std::string component = j.value("component", "");
        // The object is looked up later, and the callback writes through the slot's address, so
        // the binding must not move or die before it has run. A failed lookup leaves the argument
        // unset and returns its message.
        l.deferRef(j, [target, component](GameObject& go) {
            std::string err;
            Object* o = referenceTarget<Object>(go, component, err);
            if (o) target->arg = Value(Ref<Object>(o));
            return err;
        });
        return true;
    }
    return detail::failType(l, "an argument (number, string, vector or {\"ref\": PATH})", j);
}

// Indexed by the enum's numeric value and cast back from the index, so the order here must match
// the enumerators.
constexpr const char* kDesktopActionNames[] = {"none", "submit", "cancel"};
constexpr const char* kDesktopActionExpected = "a desktop action (none, submit or cancel)";

}  // namespace

const char* desktopActionName(DesktopAction a) { return kDesktopActionNames[static_cast<std::size_t>(a)]; }

// Matching is exact, including case; an unknown name leaves `out` as it was.
bool desktopActionFromName(std::string_view name, DesktopAction& out) {
    for (std::size_t i = 0; i < std::size(kDesktopActionNames); ++i) {
        if (name == kDesktopActionNames[i]) {
            out = static_cast<DesktopAction>(i);
            return true;
        }
    }
    return false;
}

bool Codec<DesktopAction>::fromJson(DesktopAction& m, const Json& j, FieldLoader& l) {
    if (!j.is_string() || !desktopActionFromName(j.get<std::string>(), m)) {
        return detail::failType(l, kDesktopActionExpected, j);
    }
    return true;
}

bool Codec<DesktopAction>::fromValue(DesktopAction& m, const Value& v, std::string& err) {
    if (const std::string* s = v.as<std::string>(); s && desktopActionFromName(*s, m)) return true;
    err = std::string("expected ") + kDesktopActionExpected + ", got " + v.describe();
    return false;
}

// For messages: with no target, component "Door", operation "open" and no argument this gives "(no
// object) Door.open".
std::string UiBinding::describe() const {
    GameObject* go = target.get();
    std::string s = (go ? go->path() : std::string("(no object)")) + " " + component + "." + op;
    if (!arg.isNone()) s += "(" + arg.describe() + ")";
    return s;
}

bool Codec<UiBinding>::fromJson(UiBinding& m, const Json& j, FieldLoader& l) {
    if (!j.is_object()) return detail::failType(l, kBindingExpected, j);
    // Starting from a fresh binding keeps an argument or target of an earlier load from surviving.
    m = UiBinding{};
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key != "target" && key != "component" && key != "op" && key != "arg") {
            l.fail("unknown key \"" + key + "\" in " + kBindingExpected);
            ok = false;
        }
    }
    auto name = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
            l.fail(std::string("a binding needs \"") + key + "\": a name");
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    // The call stands left of `&&` so that it runs even after an earlier failure, and one load
    // reports every mistake.
    ok = name("component", m.component) && ok;
    ok = name("op", m.op) && ok;
    if (auto arg = j.find("arg"); arg != j.end()) ok = argFromJson(m, *arg, l) && ok;
    auto target = j.find("target");
    // The reference must name a plain object, since the component has its own key beside "target".
    if (target == j.end() || !isRefObject(*target) || target->contains("component")) {
        l.fail("a binding needs \"target\": {\"ref\": PATH}, got " +
               (target == j.end() ? std::string("none") : describeJson(*target)));
        return false;
    }
    if (!ok) return false;
    // Checked once every object of the file exists, so a misspelt handler is a load error and
    // not a silent button.
    UiBinding* slot = &m;
    l.deferRef(*target, [slot](GameObject& go) -> std::string {
        slot->target = &go;
        Component* c = go.getComponent(slot->component);
        if (!c) return "no " + slot->component + " on " + go.path();
        const OpInfo* op = c->typeInfo().findOp(slot->op);
        if (!op) return slot->component + " has no operation " + slot->op;
        // An operation that needs one argument passes even when the binding has none, because the
        // press may supply it.
        if (op->arity > 1) {
            return slot->component + "." + slot->op + " takes " + std::to_string(op->arity) +
                   " arguments; a binding passes at most one";
        }
        return "";
    });
    return true;
}

bool Codec<UiBinding>::fromValue(UiBinding&, const Value& v, std::string& err) {
    err = "bindings are written in content, not set from a value (got " + v.describe() + ")";
    return false;
}

// A plain copy would still refer to the source's objects, so the target and an object argument are
// both passed through `remap`.
void Codec<UiBinding>::copy(UiBinding& dst, const UiBinding& src, const RefRemap& remap) {
    dst = src;
    dst.target = dynamic_cast<GameObject*>(remap(static_cast<Object*>(src.target.get())));
    if (const Ref<Object>* r = src.arg.as<Ref<Object>>()) dst.arg = Value(Ref<Object>(remap(r->get())));
}

void invokeUiBinding(const UiBinding& b, Component& source, const char* on, const Value& passed) {
    Engine& engine = source.engine();
    auto fail = [&](const std::string& why) {
        engine.log().error(source.gameObject().path() + " (" + source.typeName() + "." + on + "): " + why);
    };
    GameObject* target = b.target.get();
    if (!target) return fail("the object of " + b.component + "." + b.op + " is gone");
    Component* c = target->getComponent(b.component);
    if (!c) return fail("no " + b.component + " on " + target->path());
    const OpInfo* op = c->typeInfo().findOp(b.op);
    if (!op) return fail(b.component + " has no operation " + b.op);
    std::vector<Value> args;
    // The binding's own argument wins over the passed value.
    const Value& arg = b.arg.isNone() ? passed : b.arg;
    // An operation of arity 0 drops whatever was given and still runs. With arity 1 and no value
    // from either side, 0 is compared with 1 and the call is refused with an error.
    if (op->arity > 0 && !arg.isNone()) args.push_back(arg);
    if (static_cast<int>(args.size()) != op->arity) {
        return fail(b.component + "." + b.op + " takes " + std::to_string(op->arity) + " argument" +
                    (op->arity == 1 ? "" : "s") + ", the binding gives " + std::to_string(args.size()));
    }
    // Traced before the call, so an operation that then reports an error still leaves its event.
    if (engine.trace().active()) {
        engine.trace().event("button", {{"object", source.gameObject().path()}, {"op", b.op}, {"on", on}});
    }
    std::string err;
    if (!op->call(*c, args, err)) fail(b.component + "." + b.op + ": " + err);
}

void invokeUiBindings(const std::vector<UiBinding>& bindings, Component& source, const char* on, const Value& passed) {
    // A handler may rewrite the list it was called from; the press goes on with what it was.
    const std::vector<UiBinding> calls = bindings;
    const Ref<Component> self(&source);
    for (const UiBinding& b : calls) {
        // A handler may destroy the button, which ends the remaining calls.
        if (!self) return;
        invokeUiBinding(b, source, on, passed);
    }
}

void Button::reflect(Reflection<Button>& r) {
    r.field("interactable", &Button::interactable);
    r.field("desktopAction", &Button::desktopAction);
    r.field("onClick", &Button::onClick);
    r.field("onPointerDown", &Button::onPointerDown);
    r.field("onPointerUp", &Button::onPointerUp);
    r.field("pressed", &Button::pressed_);
}

void Button::onDisable() {
    // A finger that went down before the button was hidden no longer holds it.
    fingersDown_ = 0;
    pressed_ = false;
    // A number remembered from before the disable no longer matches.
    ++pressSerial_;
}

void Button::pointerDown() {
    ++fingersDown_;
    // State changes before the handlers run, so they see the button pressed, and nothing here
    // touches the button after they may have destroyed it.
    pressed_ = true;
    invokeUiBindings(onPointerDown, *this, "down");
}

void Button::pointerUp() {
    // Two fingers down and one lifted leaves 1, still pressed. A finger lifted after onDisable()
    // reset the count finds 0 and must not take it below; the "up" bindings run in both cases.
    if (fingersDown_ > 0) --fingersDown_;
    pressed_ = fingersDown_ > 0;
    invokeUiBindings(onPointerUp, *this, "up");
}

void Button::click() { invokeUiBindings(onClick, *this, "click"); }

}  // namespace sr
