/*
 * Gives behaviours short access to their object, scene and engine, and turns names into routines
 * and operations. Nearly every call goes through gameObject_ or type_, so both must be set before
 * a component is used. Routine and delayed-call state is kept by the scene, with this component
 * passed as the owner. Names are looked up in the component's own type information, where routines
 * and operations are separate sets.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace sr {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }
Engine& Component::engine() const { return gameObject_->scene().engine(); }
const std::string& Component::typeName() const { return type_->name; }

void Component::setEnabled(bool enabled) {
    // Setting the same value again stops here, so the scene hears about real changes only.
    if (enabled_ == enabled) return;
    // The flag changes before the scene is told, so code run from that notification already sees
    // the new state.
    enabled_ = enabled;
    scene().componentEnabledChanged(*this, enabled);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

GameObject* Component::find(std::string_view path) const { return scene().find(path); }

Time& Component::time() const { return engine().time(); }
Prefs& Component::prefs() const { return engine().prefs(); }
Random& Component::random() const { return engine().random(); }
Log& Component::engineLog() const { return engine().log(); }
void Component::log(std::string_view text) const { engine().log().info(text); }

RoutineHandle Component::startRoutine(Routine routine) { return scene().routines().start(this, std::move(routine)); }

RoutineHandle Component::startRoutineNamed(std::string name, Routine routine) {
    return scene().routines().start(this, std::move(routine), std::move(name));
}

RoutineHandle Component::startRoutine(std::string_view name, const Value& arg) {
    const RoutineInfo* info = type_->findRoutine(name);
    if (!info) {
        engineLog().error(gameObject_->path() + " (" + typeName() + "): no routine named " + std::string(name));
        return {};
    }
    std::vector<Value> args;
    // An argument given to a routine without parameters is dropped. A missing argument leaves the
    // list empty, and make decides whether that is acceptable.
    if (info->arity > 0 && !arg.isNone()) args.push_back(arg);
    Routine r;
    std::string err;
    if (!info->make(*this, args, r, err)) {
        engineLog().error(gameObject_->path() + " (" + typeName() + "): routine " + std::string(name) + ": " + err);
        return {};
    }
    // Starting under the registered name is what lets stopRoutine(name) find it later; the plain
    // overload passes no name.
    return startRoutineNamed(std::string(name), std::move(r));
}

void Component::stopRoutine(std::string_view name) { scene().routines().stopByName(this, name); }
void Component::stopRoutine(RoutineHandle handle) { scene().routines().stop(handle); }
void Component::stopAllRoutines() { scene().routines().stopAll(this); }

// A single delayed call is a repeating one with a rate of 0.
void Component::invoke(std::string_view op, float seconds) { invokeRepeating(op, seconds, 0); }

void Component::invokeRepeating(std::string_view op, float delay, float rate) {
    // The name is resolved when the call is scheduled, so a misspelt operation is logged at once
    // and not after the delay.
    const OpInfo* info = type_->findOp(op);
    if (!info) {
        engineLog().error(gameObject_->path() + " (" + typeName() + "): invoke of unknown operation " +
                          std::string(op));
        return;
    }
    scene().invoke(*this, *info, delay, rate);
}

// The empty name stands for all of this component's pending operations, here and in isInvoking.
void Component::cancelInvoke() { scene().cancelInvoke(*this, {}); }
void Component::cancelInvoke(std::string_view op) { scene().cancelInvoke(*this, op); }
bool Component::isInvoking() const { return scene().isInvoking(*this, {}); }
bool Component::isInvoking(std::string_view op) const { return scene().isInvoking(*this, op); }

bool Component::sendMessage(std::string_view name, const Value& arg, bool requireReceiver) const {
    return gameObject_->sendMessage(name, arg, requireReceiver);
}

bool Component::sendMessageUpwards(std::string_view name, const Value& arg, bool requireReceiver) const {
    return gameObject_->sendMessageUpwards(name, arg, requireReceiver);
}

// Unlike startRoutine and invokeRepeating, this logs nothing: an unknown name and a refused
// argument both return false with the reason in `error`, and the caller reports it. On success
// `error` is left untouched.
bool Component::callOperation(std::string_view name, const std::vector<Value>& args, std::string* error) {
    std::string err;
    const OpInfo* op = type_->findOp(name);
    if (!op) {
        err = typeName() + " has no operation " + std::string(name);
    } else if (op->call(*this, args, err)) {
        return true;
    }
    if (error) *error = err;
    return false;
}

}  // namespace sr
