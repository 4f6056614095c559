/*
 * Builds scene objects with their components, resolves slash-separated object paths and delivers
 * named messages to components. The object owns its components, the Transform among them, while
 * the parent and child links are read from that Transform. Changes the scene must know of, such as
 * a new component or a switched active flag, are stored first and then reported to it. The three
 * message calls differ in which objects they visit and share one delivery routine, which looks the
 * operation up through each component's type information. Paths written for errors use the same
 * "Name[k]" steps that the path search reads.
 */
#include "platform/engine/GameObject.h"

#include <charconv>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace sr {

// The Transform is wired by hand instead of through addComponent, so the scene gets no
// componentAdded call for it and it counts as awoken from the start. It is the first entry of
// components_, which owns it; transform_ is a plain pointer to the same object.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->type_ = &typeInfoOf<Transform>();
    t->awoken_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    // Layers index 32-bit masks; anything else is a content mistake caught by the loader.
    layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

// Setting the flag to its present value does nothing, so the scene hears only of real changes. It
// is told after the flag is stored and can read the new state from the object.
void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->objectActiveChanged(*this);
}

Component* GameObject::addComponent(const TypeInfo& type) {
    // A type without a create function can't be added by name, and the caller gets null.
    if (!type.create) return nullptr;
    std::unique_ptr<Component> c = type.create();
    c->gameObject_ = this;
    c->type_ = &type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Owner, type and list entry are in place before the scene is told, so whatever it does with
    // the component can already reach its object and type.
    scene_->componentAdded(*raw);
    return raw;
}

// Climbs from each component's class to its bases, so a base name finds a derived component. The
// first match in the order of adding wins.
Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : components_) {
        for (const TypeInfo* t = &c->typeInfo(); t; t = t->base) {
            if (t->name == typeName) return c.get();
        }
    }
    return nullptr;
}

GameObject* GameObject::parent() const {
    Transform* p = transform_->parent();
    return p ? &p->gameObject() : nullptr;
}

GameObject* GameObject::child(int index) const {
    Transform* t = transform_->child(index);
    return t ? &t->gameObject() : nullptr;
}

namespace {
// Splits "Name[k]" into the name and k (0 when absent).
std::string_view parseStep(std::string_view step, int& index) {
    index = 0;
    // "Door[2]" gives "Door" and 2. "Door[]", "Door[x]" and "Door[2x]" aren't indexes: the digits
    // must be used up to the last one, or the whole step is returned as a name.
    if (step.size() >= 3 && step.back() == ']') {
        const auto open = step.rfind('[');
        if (open != std::string_view::npos) {
            int k = 0;
            auto digits = step.substr(open + 1, step.size() - open - 2);
            auto res = std::from_chars(digits.data(), digits.data() + digits.size(), k);
            if (res.ec == std::errc() && res.ptr == digits.data() + digits.size() && !digits.empty()) {
                index = k;
                return step.substr(0, open);
            }
        }
    }
    return step;
}

template <class List, class Get>
GameObject* findStep(const List& list, std::string_view step, Get get) {
    int k = 0;
    std::string_view name = parseStep(step, k);
    for (const auto& item : list) {
        GameObject* go = get(item);
        // The counter drops only on a name match, because && skips it otherwise. "Door[1]" over
        // Door, Lamp, Door passes the first Door, ignores Lamp and returns the second Door.
        if (go->name() == name && k-- == 0) return go;
    }
    // A name that itself ends in "[k]" still resolves when nothing matched the indexed form.
    if (name != step) {
        for (const auto& item : list) {
            GameObject* go = get(item);
            if (go->name() == step) return go;
        }
    }
    return nullptr;
}
}  // namespace

GameObject* findObjectPath(const std::vector<GameObject*>& roots, std::string_view path) {
    GameObject* cur = nullptr;
    std::size_t pos = 0;
    bool first = true;
    // The end position itself is let in so that "A/" yields an empty last step and fails. An empty
    // path, a leading slash and a doubled slash return null in the same way.
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        std::string_view step =
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (step.empty()) return nullptr;
        if (first) {
            cur = findStep(roots, step, [](GameObject* g) { return g; });
            first = false;
        } else {
            cur = findStep(cur->transform().children(), step, [](Transform* t) { return &t->gameObject(); });
        }
        if (!cur || slash == std::string_view::npos) return cur;
        pos = slash + 1;
    }
    return cur;
}

GameObject* GameObject::find(std::string_view path) const {
    // An empty path means the object itself. Otherwise the search starts at the direct children,
    // so the object's own name is no part of the path.
    if (path.empty()) return const_cast<GameObject*>(this);
    std::vector<GameObject*> kids;
    kids.reserve(transform_->children().size());
    for (Transform* t : transform_->children()) kids.push_back(&t->gameObject());
    return findObjectPath(kids, path);
}

std::string GameObject::pathStep() const {
    const auto siblings = [&]() -> std::vector<GameObject*> {
        std::vector<GameObject*> out;
        if (GameObject* p = parent()) {
            for (Transform* t : p->transform().children()) out.push_back(&t->gameObject());
        } else {
            out = scene_->roots();
        }
        return out;
    }();
    // Counts the siblings of the same name and notes this object's place among them. Of Door,
    // Lamp, Door the last becomes "Door[1]", while Lamp stays without an index.
    int same = 0, mine = 0;
    for (GameObject* g : siblings) {
        if (g->name_ != name_) continue;
        if (g == this) mine = same;
        ++same;
    }
    return same > 1 ? name_ + "[" + std::to_string(mine) + "]" : name_;
}

std::string GameObject::path() const {
    std::string p = pathStep();
    for (GameObject* g = parent(); g; g = g->parent()) p = g->pathStep() + "/" + p;
    return p;
}

bool GameObject::deliver(std::string_view name, const Value& arg) {
    if (!activeInHierarchy_) return false;
    bool received = false;
    // A receiver may add or destroy components: walk handles, not the live vector.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : components_) {
        if (c->typeInfo().findOp(name)) receivers.emplace_back(c.get());
    }
    for (auto& r : receivers) {
        Component* c = r.get();
        // A receiver destroyed by an earlier one in this same delivery leaves an empty handle and
        // is skipped.
        if (!c) continue;
        const OpInfo* op = c->typeInfo().findOp(name);
        std::vector<Value> args;
        // An operation without parameters is called without the argument even when the sender gave
        // one.
        if (op->arity > 0 && !arg.isNone()) args.push_back(arg);
        std::string err;
        // Set before the call, so an operation that fails still counts as a receiver and logs its
        // own error, not a missing receiver too.
        received = true;
        if (!op->call(*c, args, err)) {
            scene_->engine().log().error(path() + ": message " + std::string(name) + " to " + c->typeName() + ": " +
                                         err);
        }
    }
    return received;
}

bool GameObject::sendMessage(std::string_view name, const Value& arg, bool requireReceiver) {
    const bool received = deliver(name, arg);
    if (!received && requireReceiver) {
        scene_->engine().log().error(path() + ": message " + std::string(name) + " has no receiver");
    }
    return received;
}

bool GameObject::sendMessageUpwards(std::string_view name, const Value& arg, bool requireReceiver) {
    bool received = false;
    Ref<GameObject> self(this);
    // The delivery stands left of the ||, so parents still get the message after a child has
    // received it.
    for (Ref<GameObject> g = self; g; g = g->parent()) received = g->deliver(name, arg) || received;
    if (!received && requireReceiver && self) {
        scene_->engine().log().error(path() + ": message " + std::string(name) + " has no receiver");
    }
    return received;
}

bool GameObject::broadcastMessage(std::string_view name, const Value& arg, bool requireReceiver) {
    std::vector<Ref<GameObject>> all;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        all.emplace_back(g);
        const auto& kids = g->transform().children();
        // Children are pushed in reverse so that the first is popped first: with children A and B,
        // and A1 under A, the order is this object, A, A1, B. The list is complete before the
        // first delivery, so receivers may change the hierarchy meanwhile.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    bool received = false;
    for (auto& g : all) {
        if (g) received = g->deliver(name, arg) || received;
    }
    if (!received && requireReceiver) {
        scene_->engine().log().error(path() + ": message " + std::string(name) + " has no receiver");
    }
    return received;
}

}  // namespace sr
