#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Value.h"

namespace sr {

class Scene;
struct TypeInfo;

// An object of a scene: name, tag, layer, active flag, a Transform and components. Created and
// destroyed only through its Scene.
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    // Own flag, and the flag of it together with all its parents.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    // Components ----------------------------------------------------------------------------
    template <class T>
    T* addComponent();
    Component* addComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // By content name (the registered class or one of its bases).
    Component* getComponent(std::string_view typeName) const;
    // This object first, then its children depth first. Inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents.
    template <class T>
    T* getComponentInParent() const;

    // Hierarchy -----------------------------------------------------------------------------
    GameObject* parent() const;
    int childCount() const { return transform_->childCount(); }
    GameObject* child(int index) const;
    // "A/B/C" relative to this object; a step may be "Name[k]", the k-th child of that name.
    GameObject* find(std::string_view path) const;
    // From the scene root, with "[k]" where siblings share a name (the form errors and the
    // trace use).
    std::string path() const;
    std::string pathStep() const;

    // Messages: the named operation on every component of this object that has one. Inactive
    // objects get no messages. Returns whether anything received it; a required message with
    // no receiver is logged as an error.
    bool sendMessage(std::string_view name, const Value& arg = {}, bool requireReceiver = true);
    bool sendMessageUpwards(std::string_view name, const Value& arg = {}, bool requireReceiver = true);
    bool broadcastMessage(std::string_view name, const Value& arg = {}, bool requireReceiver = true);

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene& scene, std::string name);
    bool deliver(std::string_view name, const Value& arg);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool awoken_ = false;    // lifecycle has run awake for its components
    bool building_ = false;  // being built by the loader: no hooks yet
    bool doomed_ = false;    // destroyed; freed when the scene sweeps at the end of the frame
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Resolves "A/B[1]/C" against a list of root objects.
GameObject* findObjectPath(const std::vector<GameObject*>& roots, std::string_view path);

template <class T>
T* GameObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(addComponent(typeInfoOf<T>()));
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* c : transform_->children()) {
        if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Transform* c : transform_->children()) {
        for (T* t : c->gameObject().getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent()) {
        if (T* t = g->getComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T>
T* Component::getComponentInParent() const {
    return gameObject_->getComponentInParent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}

}  // namespace sr
