/*
 * Owns a scene's game objects and drives their components from creation through the frame phases
 * to destruction. Objects are built dormant; waking them sets their hierarchy flags and delivers
 * awake and onEnable, which queues a start, and the walked hook lists reach only started
 * components. destroy() queues its target for endOfFrame(), where objects are first marked doomed,
 * then swept out of the shared lists and freed together. Hooks can destroy objects, so much of the
 * lifecycle code holds Ref handles and asks them again between calls.
 */
#include "platform/engine/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"

namespace sr {

namespace {
// The standard heap functions keep the largest element in front, so a later entry has to count as
// smaller: due 2.0 sinks below due 1.5.
bool invokeLater(const auto& a, const auto& b) {
    // Heap with the earliest due on top; ties run in the order they were scheduled.
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

// Hook lists ------------------------------------------------------------------------------------

void Scene::HookList::add(Component* c) {
    // Inserting now would shift the items under walk()'s index, so the component waits in pending
    // until flush().
    if (walking) {
        pending.push_back(c);
        return;
    }
    const int order = c->typeInfo().executionOrder;
    // The place found lies after entries of equal order, so components of one order run in the
    // order they were added. Adding order 0 to a list with orders -5, 0, 10 inserts at index 2.
    auto it = std::upper_bound(items.begin(), items.end(), order, [](int o, Component* x) {
        return x && o < x->typeInfo().executionOrder;
    });
    // Holes (nullptr) never sit in a list that is not being walked, so the search is sound.
    items.insert(it, c);
}

void Scene::HookList::remove(Component* c) {
    auto it = std::find(items.begin(), items.end(), c);
    if (it != items.end()) {
        if (walking) {
            *it = nullptr;
            holes = true;
        } else {
            items.erase(it);
        }
    }
    // A component added and removed during the same walk is only in pending; left there, it would
    // be inserted by flush() after it is gone.
    auto p = std::find(pending.begin(), pending.end(), c);
    if (p != pending.end()) pending.erase(p);
}

void Scene::HookList::flush() {
    if (holes) {
        std::erase(items, nullptr);
        holes = false;
    }
    if (!pending.empty()) {
        std::vector<Component*> add;
        add.swap(pending);
        for (Component* c : add) this->add(c);
    }
}

template <class Hook>
void Scene::walk(HookList& list, Hook hook) {
    // A hook can set off another walk of the same list. Only the outermost one closes the holes,
    // since its index still runs over items.
    const bool nested = list.walking;
    list.walking = true;
    // Components added while walking wait for the next walk; removed ones leave holes.
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        // Checked at each component's turn, because an earlier hook of this walk may have removed,
        // disabled or deactivated it. The started_ test keeps these hooks from reaching a
        // component before its start().
        if (!c || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        ++hookCalls_;
        hook(*c);
    }
    if (!nested) {
        list.walking = false;
        list.flush();
    }
}

// Construction ----------------------------------------------------------------------------------

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)), routines_(engine.time()) {}

Scene::~Scene() {
    unloading_ = true;
    // Must come before the objects are freed, as finishing a routine lowers a count in the
    // component that owns it. No onDisable or onDestroy is delivered by this destructor; unload()
    // does that.
    routines_.stopEverything();
    roots_.clear();
    objects_.clear();
    noteChange();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    GameObject& go = createDormant(std::move(name), parent);
    // Takes the dormant object straight to its live state; components added from now on get their
    // awake from componentAdded(). Under an inactive parent it stays unawoken until it is
    // activated.
    go.building_ = false;
    go.activeInHierarchy_ = go.activeSelf_ && (!parent || parent->activeInHierarchy_);
    go.awoken_ = go.activeInHierarchy_;
    return go;
}

GameObject& Scene::createDormant(std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& go = *owned;
    // While this is set, adding components or changing enabled and active states delivers no
    // hooks, so an object can be put together completely before its first awake.
    go.building_ = true;
    objects_.push_back(std::move(owned));
    if (parent) {
        go.transform_->parent_ = parent->transform_;
        parent->transform_->children_.push_back(go.transform_);
    } else {
        roots_.push_back(&go);
    }
    return go;
}

void Scene::wake(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> order;
    for (GameObject* r : roots) collectSubtree(*r, order);
    // Parents come before their children in this order, so a parent's flag is already final when a
    // child reads it.
    for (GameObject* go : order) {
        go->building_ = false;
        GameObject* p = go->parent();
        go->activeInHierarchy_ = go->activeSelf_ && (!p || p->activeInHierarchy_);
    }
    noteChange();
    // An awake may destroy objects further down the list, hence the refs. The flags of the whole
    // group are set by now, so the first awake already sees the final state.
    std::vector<Ref<GameObject>> refs(order.begin(), order.end());
    for (auto& r : refs) {
        GameObject* go = r.get();
        if (go && go->activeInHierarchy_) awakeObject(*go);
    }
}

void Scene::collectSubtree(GameObject& go, std::vector<GameObject*>& out) const {
    // An explicit stack avoids recursion in deep trees. Children are pushed in reverse so that the
    // first is taken first: A with children B and C, where B has a child D, gives A, B, D, C.
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        out.push_back(g);
        const auto& kids = g->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

// Lifecycle -------------------------------------------------------------------------------------

void Scene::awakeObject(GameObject& go) {
    go.awoken_ = true;
    // A snapshot is walked, because awake() may change the component list. Components it adds get
    // their own awake through componentAdded().
    std::vector<Ref<Component>> comps;
    comps.reserve(go.components_.size());
    for (auto& c : go.components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        // An awake may have deactivated the object. The remaining components then wait for the
        // next activation, which comes through here again and does not repeat awake on those that
        // had it.
        if (!c || !go.activeInHierarchy_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
            // Asked again, since awake() may have destroyed its own component.
            c = ref.get();
            if (!c) continue;
        }
        enableComponent(*c);
    }
}

void Scene::enableComponent(Component& c) {
    // Waking, enabling and activating can all lead here for the same component; the flag lets
    // onEnable through once until disableComponent() clears it.
    if (c.enableDelivered_ || !c.awoken_ || !c.isActiveAndEnabled()) return;
    // Set before the hook runs, so an onEnable that disables its own component still gets the
    // matching onDisable.
    c.enableDelivered_ = true;
    c.onEnable();
    queueStart(c);
}

void Scene::disableComponent(Component& c) {
    if (!c.enableDelivered_) return;
    c.enableDelivered_ = false;
    c.onDisable();
}

void Scene::queueStart(Component& c) {
    // start() comes once in a component's life, so enabling it again does not queue it again.
    // startQueued_ prevents a double entry and tells forgetComponent() whether starts_ holds the
    // pointer.
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    starts_.push_back(&c);
}

void Scene::componentAdded(Component& c) {
    const std::uint32_t hooks = c.typeInfo().hooks;
    if (hooks & kHookUpdate) update_.add(&c);
    if (hooks & kHookLateUpdate) lateUpdate_.add(&c);
    if (hooks & kHookFixedUpdate) fixedUpdate_.add(&c);
    GameObject& go = c.gameObject();
    // The hook lists are joined even when awake has to wait, which does no harm because walk()
    // passes over components that have not started. wake() or a later activation delivers the
    // awake.
    if (go.building_ || !go.activeInHierarchy_ || unloading_) return;
    c.awoken_ = true;
    Ref<Component> ref(&c);
    c.awake();
    // The ref is tested first because awake() may have destroyed the component, and c would then
    // be dangling.
    if (ref) enableComponent(c);
}

void Scene::componentEnabledChanged(Component& c, bool enabled) {
    if (c.gameObject().building_) return;
    if (enabled) {
        enableComponent(c);
    } else {
        disableComponent(c);
    }
}

void Scene::objectActiveChanged(GameObject& go) {
    if (go.building_) return;
    GameObject* p = go.parent();
    updateHierarchyFlags(go, !p || p->activeInHierarchy_);
}

void Scene::updateHierarchyFlags(GameObject& root, bool parentActive) {
    // Set every flag of the subtree first, so hooks that look at other objects of it see the
    // final state; then run the hooks in scene order for the objects that changed.
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    std::vector<Ref<GameObject>> turnedOn, turnedOff;
    for (GameObject* g : subtree) {
        // The root's parent lies outside the subtree, so its state comes in as parentActive.
        // Deeper objects read their parent's flag, which this loop has already brought up to date.
        GameObject* p = g == &root ? nullptr : g->parent();
        const bool now = g->activeSelf_ && (p ? p->activeInHierarchy_ : parentActive);
        if (now != g->activeInHierarchy_) (now ? turnedOn : turnedOff).emplace_back(g);
        g->activeInHierarchy_ = now;
    }
    noteChange();
    for (auto& r : turnedOff) {
        GameObject* g = r.get();
        // An earlier hook may have turned the object back on; its components have not been
        // disabled by this pass and stay as they are.
        if (!g || g->activeInHierarchy_) continue;
        std::vector<Ref<Component>> comps(g->components_.size());
        for (std::size_t i = 0; i < comps.size(); ++i) comps[i] = g->components_[i].get();
        for (auto& cr : comps) {
            if (Component* c = cr.get()) disableComponent(*c);
        }
        // A deactivated object's routines end; a disabled component's do not.
        for (auto& cr : comps) {
            if (Component* c = cr.get()) routines_.stopAll(c);
        }
    }
    for (auto& r : turnedOn) {
        GameObject* g = r.get();
        if (!g || !g->activeInHierarchy_) continue;
        awakeObject(*g);
    }
}

void Scene::reparent(GameObject& go, GameObject* newParent, int siblingIndex) {
    // Meeting go on the way up means the move would close a loop, and walks along the tree would
    // then never end. The check comes before any list is touched, so a refused move changes
    // nothing.
    for (GameObject* p = newParent; p; p = p->parent()) {
        if (p == &go) {
            engine_.log().error(go.path() + ": cannot be put under its own child " + newParent->path());
            return;
        }
    }
    Transform* t = go.transform_;
    if (t->parent_) {
        std::erase(t->parent_->children_, t);
    } else {
        std::erase(roots_, &go);
    }
    t->parent_ = newParent ? newParent->transform_ : nullptr;
    // The index counts the siblings left after go was taken out: moving A to index 1 in A, B, C
    // works on B, C and gives B, A, C. A negative or too large index appends.
    auto insertAt = [&](auto& list, auto item) {
        if (siblingIndex < 0 || siblingIndex >= static_cast<int>(list.size())) {
            list.push_back(item);
        } else {
            list.insert(list.begin() + siblingIndex, item);
        }
    };
    if (newParent) {
        insertAt(newParent->transform_->children_, t);
    } else {
        insertAt(roots_, &go);
    }
    t->changed();
    // The new parent may differ in activity from the old one, which can switch the whole subtree
    // on or off and run the matching hooks.
    if (!go.building_) updateHierarchyFlags(go, !newParent || newParent->activeInHierarchy_);
}

// Destroying ------------------------------------------------------------------------------------

void Scene::destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // A delayed target is not marked as pending yet. It is held by a Ref and comes back through
    // this method when due; if it has gone by then, the null check above ends the matter.
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({engine_.time().timeExact() + delaySeconds, invokeSeq_++, Ref<Object>(object)});
        std::push_heap(delayedDestroys_.begin(), delayedDestroys_.end(), [](const auto& a, const auto& b) {
            return invokeLater(a, b);
        });
        return;
    }
    if (object->destroyPending_) return;
    if (dynamic_cast<Transform*>(object)) {
        engine_.log().error("a Transform cannot be destroyed on its own; destroy its object");
        return;
    }
    // Makes further requests for the same target drop out above. The object itself stays in place
    // until endOfFrame() works through the queue.
    object->destroyPending_ = true;
    noteChange();
    destroyQueue_.emplace_back(object);
}

void Scene::destroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        destroyNow(*go);
        // Frees the memory inside this call, so the caller's raw pointers into the subtree dangle
        // once it returns.
        freeDoomed();
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) return;
        destroyComponentNow(*c);
    }
}

void Scene::forgetComponent(Component& c) {
    // Clears out the raw pointers held by the scene's lists, which must happen before the
    // component is freed.
    const std::uint32_t hooks = c.typeInfo().hooks;
    if (hooks & kHookUpdate) update_.remove(&c);
    if (hooks & kHookLateUpdate) lateUpdate_.remove(&c);
    if (hooks & kHookFixedUpdate) fixedUpdate_.remove(&c);
    if (c.startQueued_) std::erase(starts_, &c);
    routines_.stopAll(&c);
}

void Scene::destroyComponentNow(Component& c) {
    // Both hooks below may destroy this very component, so the ref is asked after each before c is
    // touched again.
    Ref<Component> ref(&c);
    disableComponent(c);
    if (!ref) return;
    // onDestroy pairs with awake: a component whose object was never active gets neither.
    if (c.awoken_) c.onDestroy();
    if (!ref) return;
    forgetComponent(c);
    auto& list = c.gameObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        list.erase(it);
        noteChange();
    }
}

void Scene::destroyNow(GameObject& root) {
    if (root.doomed_) return;  // already destroyed with a parent this frame
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    // Marking the children as well makes destroy() ignore requests for them coming from the hooks
    // below.
    for (auto& r : refs) {
        if (GameObject* g = r.get()) g->destroyPending_ = true;
    }
    noteChange();
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        for (auto& c : g->components_) disableComponent(*c);
    }
    // A second pass, so that the onDisable calls of the subtree come before its first onDestroy.
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        // An index with the size read afresh, because an onDestroy may add components and so
        // invalidate iterators.
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_) c->onDestroy();
        }
    }
    // A hook above may have freed parts already (destroyImmediate); mark what is left. The lists
    // that hold the doomed are swept once, in freeDoomed(), so destroying many objects in one
    // frame costs one pass over the scene, not one pass per object.
    GameObject* live = refs.front().get();
    if (!live || live->doomed_) return;
    Transform* t = live->transform_;
    if (t->parent_) {
        // The parent still lists the doomed child. Noting it lets freeDoomed() sweep only the
        // child lists that need it.
        dirtyParents_.push_back(Ref<Transform>(t->parent_));
    }
    subtree.clear();
    // Collected again, because the hooks may have added, moved or freed children since the first
    // time.
    collectSubtree(*live, subtree);
    for (GameObject* g : subtree) {
        g->doomed_ = true;
        for (auto& c : g->components_) {
            // freeDoomed() does not sweep the start queue or the routines, so their pointers to
            // the component are dropped here.
            if (c->startQueued_) std::erase(starts_, c.get());
            routines_.stopAll(c.get());
        }
    }
    anyDoomed_ = true;
}

void Scene::freeDoomed() {
    if (!anyDoomed_) return;
    anyDoomed_ = false;
    // The test reads doomed_ through the raw pointers in these lists, so objects_ must be swept
    // last; freeing the objects earlier would leave the other lists pointing at freed memory.
    auto doomedComponent = [](Component* c) { return c && c->gameObject_->doomed_; };
    for (HookList* list : {&update_, &lateUpdate_, &fixedUpdate_}) {
        if (list->walking) {
            for (auto& c : list->items) {
                if (doomedComponent(c)) {
                    c = nullptr;
                    list->holes = true;
                }
            }
        } else {
            std::erase_if(list->items, doomedComponent);
        }
        std::erase_if(list->pending, doomedComponent);
    }
    std::erase_if(roots_, [](GameObject* g) { return g->doomed_; });
    for (auto& p : dirtyParents_) {
        if (Transform* parent = p.get()) {
            std::erase_if(parent->children_, [](Transform* c) { return c->gameObject_->doomed_; });
        }
    }
    dirtyParents_.clear();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return p->doomed_; });
    noteChange();
}

// Delayed operations ----------------------------------------------------------------------------

void Scene::invoke(Component& owner, const OpInfo& op, double delay, double repeatRate) {
    if (op.arity != 0) {
        engine_.log().error(owner.gameObject().path() + " (" + owner.typeName() + "): " + op.name +
                            " takes an argument and cannot be invoked later");
        return;
    }
    // A negative delay counts as zero, and a repeatRate of zero or less means a single run. The
    // operation is kept by address, so it has to outlive the entry.
    invokes_.push_back(
        {engine_.time().timeExact() + std::max(0.0, delay), invokeSeq_++, Ref<Component>(&owner), &op, repeatRate});
    std::push_heap(invokes_.begin(), invokes_.end(), [](const auto& a, const auto& b) { return invokeLater(a, b); });
}

void Scene::cancelInvoke(const Component& owner, std::string_view op) {
    const auto matches = [&](const InvokeEntry& e) {
        // An empty name matches every operation of this owner.
        return e.op && e.owner.sameAs(&owner) && (op.empty() || e.op->name == op);
    };
    // Runs of this frame not reached yet are cancelled in place; the batch is being walked.
    for (std::size_t i = invokeBatchNext_ + 1; i < invokeBatch_.size(); ++i) {
        if (matches(invokeBatch_[i])) invokeBatch_[i].op = nullptr;
    }
    const auto before = invokes_.size();
    std::erase_if(invokes_, matches);
    if (invokes_.size() != before) {
        // Erasing from the middle breaks the heap order, which later pushes and pops rely on.
        std::make_heap(invokes_.begin(), invokes_.end(), [](const auto& a, const auto& b) {
            return invokeLater(a, b);
        });
    }
}

bool Scene::isInvoking(const Component& owner, std::string_view op) const {
    const auto matches = [&](const InvokeEntry& e) {
        return e.op && e.owner.sameAs(&owner) && (op.empty() || e.op->name == op);
    };
    // The min() keeps the start inside the batch. With no batch running, the batch is empty and
    // the index 0, so min(1, 0) gives begin() itself.
    return std::any_of(invokes_.begin(), invokes_.end(), matches) ||
           std::any_of(invokeBatch_.begin() + static_cast<long>(std::min(invokeBatchNext_ + 1, invokeBatch_.size())),
                       invokeBatch_.end(),
                       matches);
}

std::size_t Scene::pendingInvokes() const {
    std::size_t n = invokes_.size();
    // Runs of this frame that are still to come count too. A cancelled one does not, but one whose
    // owner has gone counts until it is reached.
    for (std::size_t i = invokeBatchNext_ + 1; i < invokeBatch_.size(); ++i) n += invokeBatch_[i].op ? 1 : 0;
    return n;
}

// Frame phases ----------------------------------------------------------------------------------

void Scene::runFixedUpdate() {
    walk(fixedUpdate_, [](Component& c) { c.fixedUpdate(); });
}

void Scene::runStarts() {
    // A start that makes new components queues their starts; they run in this same pass, so
    // nothing created during start misses the coming update.
    while (!starts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(starts_);
        // Like every frame hook, starts follow the classes' execution order; within one order they
        // keep the order they were queued in, which is scene order.
        std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            return a->typeInfo().executionOrder < b->typeInfo().executionOrder;
        });
        // These pointers have left starts_, so the flags must say so before any hook runs. A
        // component disabled before its turn is passed over below and can then be queued again
        // when it is enabled.
        for (Component* c : batch) c->startQueued_ = false;
        std::vector<Ref<Component>> refs(batch.begin(), batch.end());
        for (auto& r : refs) {
            Component* c = r.get();
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            ++hookCalls_;
            c->start();
        }
    }
}

void Scene::runUpdate() {
    walk(update_, [](Component& c) { c.update(); });
}

void Scene::runFrameRoutines() {
    routines_.resumeFrameWaiters();
    routines_.resumeTimedWaiters();
}

void Scene::runInvokes() {
    auto cmp = [](const auto& a, const auto& b) { return invokeLater(a, b); };
    const double now = engine_.time().timeExact() + kDueSlackSeconds;
    // The front of the heap is the earliest run, so one comparison settles a frame with nothing
    // due.
    if (invokes_.empty() || invokes_.front().due > now) return;
    // Take every due run out first, in due order; whatever the calls schedule (a repeat, an
    // operation invoking itself again) waits in the queue for the next frame, so nothing spins
    // within one frame. A few due runs come off the heap one by one; a crowd is split off and
    // sorted in one go, which is far cheaper than popping each.
    invokeBatch_.clear();
    invokeBatchNext_ = 0;
    constexpr int kPopBeforeSplit = 32;
    int popped = 0;
    while (!invokes_.empty() && invokes_.front().due <= now && popped < kPopBeforeSplit) {
        std::pop_heap(invokes_.begin(), invokes_.end(), cmp);
        invokeBatch_.push_back(invokes_.back());
        invokes_.pop_back();
        ++popped;
    }
    // With 1000 runs due, 32 have been popped and the other 968 are split off, sorted and
    // appended. The heap gave out the earliest first, so the batch as a whole stays in due order.
    if (!invokes_.empty() && invokes_.front().due <= now) {
        auto split =
            std::partition(invokes_.begin(), invokes_.end(), [now](const InvokeEntry& e) { return e.due > now; });
        // Sort small keys, not the entries: moving 40-byte entries around is what costs.
        struct Key {
            double due;
            std::uint64_t seq;
            std::uint32_t index;
        };
        std::vector<Key> keys;
        keys.reserve(static_cast<std::size_t>(invokes_.end() - split));
        for (auto it = split; it != invokes_.end(); ++it) {
            // The index counts from split, which is where the sorted keys look their entries up
            // again.
            keys.push_back({it->due, it->seq, static_cast<std::uint32_t>(it - split)});
        }
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        invokeBatch_.reserve(invokeBatch_.size() + keys.size());
        for (const Key& k : keys) invokeBatch_.push_back(split[k.index]);
        invokes_.erase(split, invokes_.end());
        // The partition pays no heed to heap order, so what is left has to be made into a heap
        // again.
        std::make_heap(invokes_.begin(), invokes_.end(), cmp);
    }
    std::string err;
    // The position is a member so that cancelInvoke(), isInvoking() and pendingInvokes() can tell,
    // when called from an operation, which runs are still to come.
    for (; invokeBatchNext_ < invokeBatch_.size(); ++invokeBatchNext_) {
        const InvokeEntry e = invokeBatch_[invokeBatchNext_];
        Component* c = e.owner.get();
        if (!c || !e.op) continue;  // destroyed, or cancelled by an earlier run of this frame
        if (engine_.trace().active()) {
            engine_.trace().event(
                "invoke", {{"object", c->gameObject().path()}, {"component", c->typeName()}, {"op", e.op->name}});
        }
        // The repeat is queued before the call, so the operation can cancel it.
        if (e.repeat > 0) {
            InvokeEntry next = e;
            // Counted from the due time rather than from now, so lateness does not add up: a run
            // due at 1.00 with a repeat of 0.50 is next due at 1.50, even if it ran at 1.03. After
            // a long frame the missed repeats are made up one per frame.
            next.due += e.repeat;
            next.seq = invokeSeq_++;
            invokes_.push_back(next);
            std::push_heap(invokes_.begin(), invokes_.end(), cmp);
        }
        err.clear();
        if (!e.op->call(*c, {}, err)) {
            engine_.log().error(c->gameObject().path() + " (" + c->typeName() + "): invoke " + e.op->name + ": " + err);
        }
    }
    invokeBatch_.clear();
    invokeBatchNext_ = 0;
}

void Scene::runLateUpdate() {
    walk(lateUpdate_, [](Component& c) { c.lateUpdate(); });
}

void Scene::endOfFrame() {
    auto cmp = [](const auto& a, const auto& b) { return invokeLater(a, b); };
    const double now = engine_.time().timeExact();
    // Targets that have come due pass through destroy() and so join destroyQueue_, which is worked
    // through further down in this same call.
    while (!delayedDestroys_.empty() && delayedDestroys_.front().due <= now) {
        std::pop_heap(delayedDestroys_.begin(), delayedDestroys_.end(), cmp);
        Ref<Object> target = delayedDestroys_.back().target;
        delayedDestroys_.pop_back();
        destroy(target.get());
    }
    // Index loop: onDestroy may queue more.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* o = destroyQueue_[i].get();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            destroyNow(*go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            // An object destroyed earlier in this loop has already run the hooks of its
            // components, so one that was queued on its own is skipped.
            if (!c->gameObject_->doomed_) destroyComponentNow(*c);
        }
    }
    destroyQueue_.clear();
    freeDoomed();
}

void Scene::notifyApplicationQuit() {
    // Refs are gathered before the first hook runs, so a hook may destroy objects without
    // upsetting the walk.
    std::vector<Ref<Component>> all;
    forEachObject([&](GameObject& go) {
        for (auto& c : go.components_) all.emplace_back(c.get());
    });
    for (auto& r : all) {
        if (Component* c = r.get()) c->onApplicationQuit();
    }
}

void Scene::unload() {
    // Keeps componentAdded() from waking components that the hooks below may add.
    unloading_ = true;
    std::vector<GameObject*> order;
    for (GameObject* r : std::vector<GameObject*>(roots_)) collectSubtree(*r, order);
    std::vector<Ref<Component>> comps;
    for (GameObject* g : order) {
        for (auto& c : g->components_) comps.emplace_back(c.get());
    }
    // The components gathered are all disabled before the first onDestroy, the order destroyNow()
    // keeps for a subtree.
    for (auto& r : comps) {
        if (Component* c = r.get()) disableComponent(*c);
    }
    for (auto& r : comps) {
        Component* c = r.get();
        if (c && c->awoken_) c->onDestroy();
    }
    routines_.stopEverything();
    invokes_.clear();
    invokeBatch_.clear();
    invokeBatchNext_ = 0;
    delayedDestroys_.clear();
    destroyQueue_.clear();
    // The start queue and the hook lists hold raw pointers, so they are emptied before objects_
    // frees what they point to.
    starts_.clear();
    update_.items.clear();
    lateUpdate_.items.clear();
    fixedUpdate_.items.clear();
    roots_.clear();
    objects_.clear();
    noteChange();
}

// Lookups ---------------------------------------------------------------------------------------

GameObject* Scene::find(std::string_view path) const { return findObjectPath(roots_, path); }

GameObject* Scene::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObject(
        [&](GameObject& go) {
            // The walk goes on after a match, so the !found test is what keeps the first one.
            if (!found && go.compareTag(tag)) found = &go;
        },
        false);
    return found;
}

std::vector<GameObject*> Scene::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject(
        [&](GameObject& go) {
            if (go.compareTag(tag)) out.push_back(&go);
        },
        false);
    return out;
}

std::vector<Component*> Scene::componentsOfType(const TypeInfo& type, bool includeInactive) const {
    // The pointers handed out are plain ones, so a caller must not keep them past the destruction
    // of a component.
    std::vector<Component*> out;
    forEachObject(
        [&](GameObject& go) {
            for (auto& c : go.components_) {
                if (c->typeInfo().isA(type)) out.push_back(c.get());
            }
        },
        includeInactive);
    return out;
}

}  // namespace sr
