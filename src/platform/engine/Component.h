#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Value.h"

namespace sr {

class Collider;
class Engine;
class GameObject;
class Log;
class Prefs;
class Random;
class Scene;
class Time;
class Transform;
struct TypeInfo;
template <class T>
TypeInfo& typeInfoOf();
template <class T>
class Reflection;

// Base of every behaviour. All hooks are optional; the scene calls a frame hook only on classes
// that override it, so an idle component costs nothing per frame.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    const TypeInfo& typeInfo() const { return *type_; }
    const std::string& typeName() const;

    // Lifecycle hooks ----------------------------------------------------------------------
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onApplicationQuit() {}

    // Lookups (on this component's object) --------------------------------------------------
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    GameObject* find(std::string_view path) const;

    // Engine services -----------------------------------------------------------------------
    Time& time() const;
    Prefs& prefs() const;
    Random& random() const;
    Log& engineLog() const;
    void log(std::string_view text) const;

    // Routines ------------------------------------------------------------------------------
    RoutineHandle startRoutine(Routine routine);
    // By registered name, with at most one argument; these are the ones stopRoutine(name) stops.
    RoutineHandle startRoutine(std::string_view name, const Value& arg = {});
    RoutineHandle startRoutineNamed(std::string name, Routine routine);
    void stopRoutine(std::string_view name);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Delayed operations by name, in seconds of game time ------------------------------------
    void invoke(std::string_view op, float seconds);
    void invokeRepeating(std::string_view op, float delay, float rate);
    void cancelInvoke();
    void cancelInvoke(std::string_view op);
    bool isInvoking() const;
    bool isInvoking(std::string_view op) const;

    // Messages to this component's object ---------------------------------------------------
    bool sendMessage(std::string_view name, const Value& arg = {}, bool requireReceiver = true) const;
    bool sendMessageUpwards(std::string_view name, const Value& arg = {}, bool requireReceiver = true) const;

    // Calls a reflected operation of this component by name (buttons, messages, invoke).
    bool callOperation(std::string_view name, const std::vector<Value>& args, std::string* error = nullptr);

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::size_t routineCount_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableDelivered_ = false;  // onEnable ran and no onDisable since
};

}  // namespace sr
