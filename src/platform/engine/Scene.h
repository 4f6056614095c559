#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Service.h"
#include "platform/engine/Value.h"

namespace sr {

class Component;
class Engine;
class GameObject;
class Transform;
struct OpInfo;
struct TypeInfo;

// One loaded scene: its objects, the per-hook call lists, the lifecycle, routines, delayed
// operations and queued destroys. The Engine drives it through the frame.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // The scene file's "settings" object ({} when it has none), read by the engine's services.
    const nlohmann::json& settings() const { return settings_; }
    void setSettings(nlohmann::json s) { settings_ = std::move(s); }
    Engine& engine() const { return engine_; }

    // Objects -------------------------------------------------------------------------------
    // A new active object (under `parent` when given). Components added to it later wake at once.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Objects made for loading stay dormant (no hooks) until wake() runs over the new roots, so
    // that references between them are all in place before the first awake.
    GameObject& createDormant(std::string name, GameObject* parent);
    void wake(const std::vector<GameObject*>& roots);

    // Destroys at the end of the frame (or `delaySeconds` of game time later).
    void destroy(Object* object, float delaySeconds = 0);
    // At once; for teardown and tests. Never call from a hook of the object itself.
    void destroyImmediate(Object* object);

    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }
    GameObject* find(std::string_view path) const;        // "Level/Door[2]" from the root
    GameObject* findWithTag(std::string_view tag) const;  // active objects only
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    GameObject* mainCamera() const { return findWithTag("MainCamera"); }
    // Every object depth first, in scene order. Each object's children are read once `f` has seen
    // it, so a child added to it by `f` is visited; a root added meanwhile is not. `f` may visit
    // the scene again.
    template <class F>
    void forEachObject(F&& f, bool includeInactive = true) const;
    std::vector<Component*> componentsOfType(const TypeInfo& type, bool includeInactive = true) const;

    // Per-scene systems (collision world, navigation, clip players), made on first use.
    template <class S>
    S& service() {
        return services_.get<S>(*this);
    }
    template <class S>
    S* findService() const {
        return services_.find<S>();
    }
    ServiceSet<SceneService>& services() { return services_; }

    // Routines and delayed operations -------------------------------------------------------
    RoutineScheduler& routines() { return routines_; }
    void invoke(Component& owner, const OpInfo& op, double delay, double repeatRate);
    void cancelInvoke(const Component& owner, std::string_view op);  // empty name: all
    bool isInvoking(const Component& owner, std::string_view op) const;
    std::size_t pendingInvokes() const;

    // Frame phases, called by the engine in the loop's order -------------------------------
    void runFixedUpdate();
    void runStarts();
    void runUpdate();
    void runFrameRoutines();
    void runInvokes();
    void runLateUpdate();
    void endOfFrame();
    void notifyApplicationQuit();
    // Every component's onDisable (active ones) and onDestroy, then nothing is left.
    void unload();

    // Component-side entry points -----------------------------------------------------------
    void componentAdded(Component& c);
    void componentEnabledChanged(Component& c, bool enabled);
    void objectActiveChanged(GameObject& go);
    void reparent(GameObject& go, GameObject* newParent, int siblingIndex = -1);

    // The engine's counter of hook calls, for benchmarks and tests of the "costs nothing" rule.
    std::uint64_t hookCalls() const { return hookCalls_; }

    // Moves on with every change a view kept over objects may rest on: a pose or parent change
    // of any transform, an activation change, a destroy request, an object or component going
    // away. A view made at the same count sees the objects as they are. One count for all scenes,
    // since such a view may hold objects of more than one.
    static std::uint64_t changeCount() { return changeCount_; }
    static void noteChange() { ++changeCount_; }

private:
    struct HookList {
        std::vector<Component*> items;
        std::vector<Component*> pending;  // added while the list was being walked
        bool walking = false;
        bool holes = false;
        void add(Component* c);
        void remove(Component* c);
        void flush();
    };
    struct InvokeEntry {
        double due;
        std::uint64_t seq;
        Ref<Component> owner;
        const OpInfo* op;
        double repeat;
    };
    struct DelayedDestroy {
        double due;
        std::uint64_t seq;
        Ref<Object> target;
    };

    template <class Hook>
    void walk(HookList& list, Hook hook);
    void awakeObject(GameObject& go);
    void activateSubtree(GameObject& go);
    void deactivateSubtree(GameObject& go);
    void updateHierarchyFlags(GameObject& go, bool parentActive);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void queueStart(Component& c);
    void destroyNow(GameObject& go);
    void freeDoomed();
    void destroyComponentNow(Component& c);
    void forgetComponent(Component& c);
    void collectSubtree(GameObject& go, std::vector<GameObject*>& out) const;

    Engine& engine_;
    std::string name_;
    nlohmann::json settings_ = nlohmann::json::object();
    std::vector<std::unique_ptr<GameObject>> objects_;  // unordered storage
    std::vector<GameObject*> roots_;                    // scene order
    HookList update_, lateUpdate_, fixedUpdate_;
    std::vector<Component*> starts_;
    RoutineScheduler routines_;
    // The destructor frees the objects first, so their components may still call their services.
    ServiceSet<SceneService> services_;
    std::vector<InvokeEntry> invokes_;  // heap, earliest due on top
    // Scheduled while runInvokes() runs and already due: they wait for the next frame, but stay
    // visible to cancelInvoke() and isInvoking() in the meantime.
    std::vector<InvokeEntry> invokeBatch_;  // the runs due this frame, while they run
    std::size_t invokeBatchNext_ = 0;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Transform>> dirtyParents_;  // lost doomed children this frame
    bool anyDoomed_ = false;
    std::uint64_t invokeSeq_ = 1;
    std::uint64_t hookCalls_ = 0;
    bool unloading_ = false;
    inline static std::uint64_t changeCount_ = 0;
    // The walk stacks of forEachObject, one per nesting level, kept so that a walk in every
    // frame allocates nothing once they have grown. A deque: a nested walk's new stack must not
    // move the stacks of the walks around it.
    mutable std::deque<std::vector<GameObject*>> walkStacks_;
    mutable std::size_t walkDepth_ = 0;
};

template <class F>
void Scene::forEachObject(F&& f, bool includeInactive) const {
    // Explicit stack: deep hierarchies must not overflow the call stack.
    if (walkDepth_ == walkStacks_.size()) walkStacks_.emplace_back();
    std::vector<GameObject*>& stack = walkStacks_[walkDepth_];
    struct Depth {
        std::size_t& depth;
        std::vector<GameObject*>& stack;
        ~Depth() {
            stack.clear();  // a visit that threw leaves its rest behind
            --depth;
        }
    } depth{++walkDepth_, stack};
    stack.assign(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        f(*go);
        const auto& kids = go->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

}  // namespace sr
