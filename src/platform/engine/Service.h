#pragma once

#include <algorithm>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace sr {

// A per-scene engine system (the collision world, the navigation mesh, the clip players' clock):
// created on first use, destroyed with its scene, called at its places in the frame.
class SceneService {
public:
    virtual ~SceneService() = default;
    // Inside every fixed step, after the fixed updates and before the routines waiting for it.
    virtual void physicsStep(float /*fixedDeltaTime*/) {}
    // After the delayed operations of a frame.
    virtual void animationStep(float /*deltaTime*/) {}
    // At the end of the frame, before queued objects are destroyed.
    virtual void endOfFrame() {}
    // Lower runs first within each phase (the collision world before the agents that move in it).
    virtual int order() const { return 0; }
};

// A run-wide engine system (audio mixer, screen, input devices): lives as long as the engine.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void beginFrame() {}
    virtual void endOfFrame() {}
};

// Type-keyed storage shared by both kinds.
template <class Base>
class ServiceSet {
public:
    template <class S, class... Args>
    S& get(Args&&... args) {
        for (auto& [type, s] : items_) {
            if (type == std::type_index(typeid(S))) return static_cast<S&>(*s);
        }
        auto owned = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *owned;
        items_.emplace_back(std::type_index(typeid(S)), std::move(owned));
        if constexpr (requires(Base & b) { b.order(); }) {
            std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
                return a.second->order() < b.second->order();
            });
        }
        return ref;
    }
    template <class S>
    S* find() const {
        for (auto& [type, s] : items_) {
            if (type == std::type_index(typeid(S))) return static_cast<S*>(s.get());
        }
        return nullptr;
    }
    template <class F>
    void forEach(F&& f) {
        // Index loop: a service may create another while being called.
        for (std::size_t i = 0; i < items_.size(); ++i) f(*items_[i].second);
    }
    void clear() {
        // Newest first, so a service made by another goes before the one it leans on.
        while (!items_.empty()) items_.pop_back();
    }

private:
    std::vector<std::pair<std::type_index, std::unique_ptr<Base>>> items_;
};

}  // namespace sr
