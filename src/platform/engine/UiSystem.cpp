#include "platform/engine/UiSystem.h"

#include <algorithm>

#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"

namespace sr {

namespace {

// The UI components of one object. The classes are final, so comparing type information finds
// them without a dynamic cast per component (a hit test visits every element of the canvas).
struct Parts {
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    Canvas* canvas = nullptr;
};

struct UiTypes {
    const TypeInfo* rect = &typeInfoOf<RectTransform>();
    const TypeInfo* image = &typeInfoOf<Image>();
    const TypeInfo* text = &typeInfoOf<Text>();
    const TypeInfo* button = &typeInfoOf<Button>();
    const TypeInfo* slider = &typeInfoOf<Slider>();
    const TypeInfo* canvas = &typeInfoOf<Canvas>();
};

const UiTypes& uiTypes() {
    static const UiTypes types;
    return types;
}

Parts partsOf(const GameObject& go, const UiTypes& types) {
    Parts p;
    for (const auto& owned : go.components()) {
        Component* c = owned.get();
        const TypeInfo* t = &c->typeInfo();
        if (t == types.rect) {
            if (!p.rect) p.rect = static_cast<RectTransform*>(c);
        } else if (t == types.image) {
            if (!p.image) p.image = static_cast<Image*>(c);
        } else if (t == types.text) {
            if (!p.text) p.text = static_cast<Text*>(c);
        } else if (t == types.button) {
            if (!p.button) p.button = static_cast<Button*>(c);
        } else if (t == types.slider) {
            if (!p.slider) p.slider = static_cast<Slider*>(c);
        } else if (t == types.canvas) {
            if (!p.canvas) p.canvas = static_cast<Canvas*>(c);
        }
    }
    return p;
}

// The control that a press on this object goes to, and whether it takes presses now.
struct Control {
    Component* component = nullptr;
    bool interactable = false;
};

Control controlOf(const Parts& p, const Control& inherited) {
    if (p.button && p.button->enabled()) return {p.button, p.button->interactable};
    if (p.slider && p.slider->enabled()) return {p.slider, p.slider->interactable};
    return inherited;
}

bool takesPointer(const Parts& p) {
    return (p.image && p.image->enabled() && p.image->raycastTarget) ||
           (p.text && p.text->enabled() && p.text->raycastTarget) || (p.button && p.button->enabled()) ||
           (p.slider && p.slider->enabled());
}

// A node's rectangle in its own layout space and the mapping of that space to the screen
// (screen = local * scale + offset; only scale and translation, so rectangles stay rectangles).
struct Placement {
    Rect local;
    glm::vec2 scale{1, 1};
    glm::vec2 offset{0, 0};

    Rect screen() const {
        const glm::vec2 a = local.min * scale + offset;
        const glm::vec2 b = local.max * scale + offset;
        return {glm::min(a, b), glm::max(a, b)};
    }
};

Placement placeRoot(const Canvas& canvas, const Screen& screen) {
    const float f = canvas.scaleFactorFor(screen.width(), screen.height());
    Placement p;
    p.local = {{0, 0}, {static_cast<float>(screen.width()) / f, static_cast<float>(screen.height()) / f}};
    p.scale = {f, f};
    return p;
}

Placement placeChild(const Placement& parent, const GameObject& go, const RectTransform* rt) {
    const Rect r = rt ? rt->layoutIn(parent.local) : parent.local;
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f, 0.5f);
    const glm::vec2 pivotAt = r.min + pivot * r.size();
    const Transform& tf = go.transform();
    const glm::vec2 move(tf.localPosition().x, tf.localPosition().y);
    const glm::vec2 k(tf.localScale().x, tf.localScale().y);
    Placement p;
    p.local = r;
    p.scale = parent.scale * k;
    p.offset = parent.scale * (pivotAt + move - k * pivotAt) + parent.offset;
    return p;
}

// The outermost canvas at or above the object: the one that maps its tree to the screen.
const GameObject* rootCanvasObject(const GameObject& go) {
    const GameObject* root = nullptr;
    for (const GameObject* g = &go; g; g = g->parent()) {
        if (g->getComponent<Canvas>()) root = g;
    }
    return root;
}

// The touch screen's own controls while the player is on keys, a mouse or a pad: neither drawn
// nor hit, as if inactive, though the game's objects are untouched.
bool hiddenTouchControl(const Parts& p, bool touchShown) { return !touchShown && p.rect && p.rect->touchOnly; }

// One object as the walk reaches it.
struct Visit {
    GameObject* go;
    const Parts& parts;
    const Placement& placement;
    int order;
    Control control;
    int seq;
};

// What a node hands down to its children: its place and the control above them.
struct Inherited {
    Placement placement;
    int order;
    Control control;
};

// Visits every active object of a root canvas's tree in scene order. `seq` counts on across
// canvases, so (order, seq) sorts everything into drawing order.
template <class F>
void walkCanvas(Canvas& root, const Screen& screen, bool touchShown, int& seq, F&& visit) {
    struct Item {
        GameObject* go;
        std::size_t parent;  // index into `handed`
    };
    // Kept between walks so a hit test allocates nothing; a visitor may start another walk (a
    // binding that hit-tests), so each walk works above the part the outer one uses.
    thread_local std::vector<Item> stack;
    thread_local std::vector<Inherited> handed;
    const std::size_t stackBase = stack.size();
    const std::size_t handedBase = handed.size();
    const UiTypes& types = uiTypes();

    GameObject& top = root.gameObject();
    const Parts topParts = partsOf(top, types);
    if (hiddenTouchControl(topParts, touchShown)) return;
    const Inherited rootHands{placeRoot(root, screen), root.sortingOrder, controlOf(topParts, {})};
    handed.push_back(rootHands);
    visit(Visit{&top, topParts, rootHands.placement, rootHands.order, rootHands.control, seq++});
    auto pushChildren = [&](const GameObject& go, std::size_t at) {
        const auto& kids = go.transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({&(*it)->gameObject(), at});
    };
    pushChildren(top, handedBase);
    while (stack.size() > stackBase) {
        const Item item = stack.back();
        stack.pop_back();
        GameObject& go = *item.go;
        if (!go.activeSelf()) continue;
        const Parts parts = partsOf(go, types);
        if (hiddenTouchControl(parts, touchShown)) continue;
        const Inherited& from = handed[item.parent];
        const int order = from.order + (parts.canvas ? parts.canvas->sortingOrder : 0);
        Inherited mine{placeChild(from.placement, go, parts.rect), order, controlOf(parts, from.control)};
        visit(Visit{&go, parts, mine.placement, mine.order, mine.control, seq++});
        if (go.transform().childCount() == 0) continue;
        handed.push_back(mine);
        pushChildren(go, handed.size() - 1);
    }
    handed.resize(handedBase);
}

// Whether an element takes a pointer at `p`, given what its parents handed down.
bool takesPointerAt(const Parts& parts, const Inherited& in, const glm::vec2& p) {
    if (!takesPointer(parts)) return false;
    if (in.control.component && !in.control.interactable) return false;  // passed through
    return in.placement.screen().contains(p);
}

// The same tree in the opposite order, topmost first: children from the last to the first, each
// subtree before its parent. Valid while every element of the canvas draws at the canvas's own
// order; the first element that takes the pointer is then the answer and the rest is skipped.
bool findTopmost(Canvas& root, const Screen& screen, bool touchShown, const glm::vec2& p, GameObject*& target,
                 Component*& control) {
    struct Item {
        GameObject* go;
        std::size_t node;  // the parent's entry in `nodes`, or the object's own for a test
        bool test;         // its children are done: test the object itself
    };
    struct Node {
        Inherited in;
        Parts parts;
    };
    thread_local std::vector<Item> stack;
    thread_local std::vector<Node> nodes;
    const std::size_t stackBase = stack.size();
    const std::size_t nodesBase = nodes.size();
    const UiTypes& types = uiTypes();

    auto expand = [&](GameObject& go, const Node& node) {
        nodes.push_back(node);
        const std::size_t at = nodes.size() - 1;
        stack.push_back({&go, at, true});
        for (Transform* kid : go.transform().children()) stack.push_back({&kid->gameObject(), at, false});
    };
    GameObject& top = root.gameObject();
    const Parts topParts = partsOf(top, types);
    if (hiddenTouchControl(topParts, touchShown)) return false;
    expand(top, {{placeRoot(root, screen), root.sortingOrder, controlOf(topParts, {})}, topParts});
    bool found = false;
    while (!found && stack.size() > stackBase) {
        const Item item = stack.back();
        stack.pop_back();
        if (item.test) {
            const Node& n = nodes[item.node];
            if ((found = takesPointerAt(n.parts, n.in, p))) {
                target = item.go;
                control = n.in.control.component;
            }
            continue;
        }
        GameObject& go = *item.go;
        if (!go.activeSelf()) continue;
        const Parts parts = partsOf(go, types);
        if (hiddenTouchControl(parts, touchShown)) continue;
        const Inherited& from = nodes[item.node].in;
        const Node mine{{placeChild(from.placement, go, parts.rect), from.order, controlOf(parts, from.control)},
                        parts};
        if (go.transform().childCount() > 0) {
            expand(go, mine);
        } else if ((found = takesPointerAt(mine.parts, mine.in, p))) {
            target = &go;
            control = mine.in.control.component;
        }
    }
    stack.resize(stackBase);
    nodes.resize(nodesBase);
    return found;
}

int depthOf(const GameObject& go) {
    int depth = 0;
    for (const GameObject* g = go.parent(); g; g = g->parent()) ++depth;
    return depth;
}

// Whether `a` comes before `b` in scene order (depth first, a parent before its children),
// climbing from both to where their branches meet instead of building their paths.
bool comesBefore(const GameObject& a, const GameObject& b) {
    if (&a == &b) return false;
    const int depthA = depthOf(a);
    const int depthB = depthOf(b);
    const GameObject* x = &a;
    const GameObject* y = &b;
    for (int d = depthA; d > depthB; --d) x = x->parent();
    for (int d = depthB; d > depthA; --d) y = y->parent();
    if (x == y) return depthA < depthB;  // one is the other's ancestor: it goes first
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    return x->transform().siblingIndex() < y->transform().siblingIndex();
}

}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(scene) {}

void UiSystem::addCanvas(Canvas& canvas) { canvases_.emplace_back(&canvas); }

void UiSystem::rootCanvases(std::vector<Canvas*>& roots, bool* nestedOrders) const {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    roots.clear();
    if (nestedOrders) *nestedOrders = false;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c->gameObject().activeInHierarchy()) continue;
        const GameObject* parent = c->gameObject().parent();
        if (parent && parent->getComponentInParent<Canvas>()) {
            // Laid out by its outer canvas; an order of its own reorders that canvas's elements.
            if (nestedOrders && c->sortingOrder != 0) *nestedOrders = true;
            continue;
        }
        roots.push_back(c);
    }
    // Two root canvases never share an object, so scene order is a strict order on them.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return comesBefore(a->gameObject(), b->gameObject());
    });
}

UiSystem::Hit UiSystem::hit(const glm::vec2& screenPx) const {
    const Screen& screen = scene_.engine().service<Screen>();
    const bool touchShown = scene_.engine().input().touchIsInput();
    Hit best;
    // No finger lands off the screen, whatever is laid out there.
    const Rect onScreen{{0, 0}, {static_cast<float>(screen.width()), static_cast<float>(screen.height())}};
    if (!onScreen.contains(screenPx)) return best;
    bool nestedOrders = false;
    std::vector<Canvas*> roots;
    rootCanvases(roots, &nestedOrders);
    if (!nestedOrders) {
        // Every element draws at its canvas's order: search the topmost canvas first (higher
        // order, then later in the scene), topmost element first, and stop at the first hit.
        std::reverse(roots.begin(), roots.end());
        std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder > b->sortingOrder;
        });
        for (Canvas* root : roots) {
            if (findTopmost(*root, screen, touchShown, screenPx, best.target, best.control)) break;
        }
        return best;
    }
    int bestOrder = 0;
    int seq = 0;
    for (Canvas* root : roots) {
        walkCanvas(*root, screen, touchShown, seq, [&](const Visit& v) {
            if (!takesPointer(v.parts)) return;
            if (v.control.component && !v.control.interactable) return;  // passed through
            if (!v.placement.screen().contains(screenPx)) return;
            // Visits come in scene order, so a later element of the same order lies on top.
            if (best.target && v.order < bestOrder) return;
            best = {v.go, v.control.component};
            bestOrder = v.order;
        });
    }
    return best;
}

GameObject* UiSystem::hitTest(const glm::vec2& screenPx) const { return hit(screenPx).target; }

Component* UiSystem::controlAt(const glm::vec2& screenPx) const { return hit(screenPx).control; }

std::optional<Rect> UiSystem::elementRectOnScreen(const GameObject& go) const {
    const GameObject* rootObject = rootCanvasObject(go);
    if (!rootObject) return std::nullopt;
    std::vector<const GameObject*> chain;
    for (const GameObject* g = &go; g != rootObject; g = g->parent()) chain.push_back(g);
    Placement p = placeRoot(*rootObject->getComponent<Canvas>(), scene_.engine().service<Screen>());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p = placeChild(p, **it, (*it)->getComponent<RectTransform>());
    }
    return p.screen();
}

float UiSystem::canvasScaleOf(const GameObject& go) const {
    const GameObject* rootObject = rootCanvasObject(go);
    return rootObject ? rootObject->getComponent<Canvas>()->scaleFactor() : 0.0f;
}

const std::vector<UiDrawItem>& UiSystem::drawList() const {
    const Screen& screen = scene_.engine().service<Screen>();
    const bool touchShown = scene_.engine().input().touchIsInput();
    drawOrdered_.clear();
    int seq = 0;
    rootCanvases(drawRoots_);
    for (Canvas* root : drawRoots_) {
        walkCanvas(*root, screen, touchShown, seq, [&](const Visit& v) {
            const bool image = v.parts.image && v.parts.image->enabled();
            const bool text = v.parts.text && v.parts.text->enabled();
            if (!image && !text) return;
            UiDrawItem item;
            item.object = v.go;
            item.screenRect = v.placement.screen();
            item.scale = v.placement.scale.y;
            if (image) {
                item.image = v.parts.image;
                drawOrdered_.push_back({v.order, static_cast<int>(drawOrdered_.size()), item});
                item.image = nullptr;
            }
            if (text) {
                item.text = v.parts.text;
                drawOrdered_.push_back({v.order, static_cast<int>(drawOrdered_.size()), item});
            }
        });
    }
    std::sort(drawOrdered_.begin(), drawOrdered_.end(), [](const OrderedDraw& a, const OrderedDraw& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    drawItems_.clear();
    for (const OrderedDraw& d : drawOrdered_) drawItems_.push_back(d.item);
    return drawItems_;
}

Component* UiSystem::heldControl(int fingerId) const {
    for (const Press& p : presses_) {
        if (p.fingerId == fingerId) return p.control.get();
    }
    return nullptr;
}

Component* UiSystem::handlerAt(const Hit& h) {
    if (h.control) return nullptr;
    for (GameObject* g = h.target; g; g = g->parent()) {
        for (const auto& owned : g->components()) {
            Component* c = owned.get();
            if (c->enabled() && dynamic_cast<PointerHandler*>(c)) return c;
        }
        if (g->getComponent<Canvas>()) break;  // nothing outside the element's own canvas
    }
    return nullptr;
}

void UiSystem::pointerDown(const glm::vec2& screenPx, int fingerId) {
    // A second down without an up (a lost event) lifts the first press without a click.
    release(screenPx, fingerId, false);
    scene_.engine().input().touchDown(fingerId, screenPx);
    const Hit h = hit(screenPx);
    if (Component* handler = handlerAt(h)) {
        presses_.push_back({fingerId, Ref<Component>(handler), 0u});
        dynamic_cast<PointerHandler*>(handler)->handlePointerDown(fingerId, screenPx);
        return;
    }
    if (!h.control) return;
    auto* button = dynamic_cast<Button*>(h.control);
    presses_.push_back({fingerId, Ref<Component>(h.control), button ? button->pressSerial() : 0u});
    if (button) {
        button->pointerDown();
    } else {
        dragSlider(*h.control, screenPx);
    }
}

void UiSystem::pointerMove(const glm::vec2& screenPx, int fingerId) {
    scene_.engine().input().touchMove(fingerId, screenPx);
    Component* held = heldControl(fingerId);
    if (!held || dynamic_cast<Button*>(held)) return;
    if (auto* handler = dynamic_cast<PointerHandler*>(held)) {
        if (held->isActiveAndEnabled()) handler->handlePointerDrag(fingerId, screenPx);
        return;
    }
    dragSlider(*held, screenPx);
}

void UiSystem::pointerUp(const glm::vec2& screenPx, int fingerId) {
    scene_.engine().input().touchUp(fingerId, screenPx);
    release(screenPx, fingerId, true);
}

void UiSystem::release(const glm::vec2& screenPx, int fingerId, bool mayClick) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == fingerId; });
    if (it == presses_.end()) return;
    const Ref<Component> control = it->control;
    const std::uint32_t serial = it->serial;
    presses_.erase(it);  // before any binding runs: a binding may press or lift fingers itself
    if (auto* handler = dynamic_cast<PointerHandler*>(control.get())) {
        if (control->isActiveAndEnabled()) handler->handlePointerUp(fingerId, screenPx);
        return;
    }
    auto* button = dynamic_cast<Button*>(control.get());
    // Hidden or disabled since the finger landed: that press was cancelled.
    if (!button || !button->isActiveAndEnabled() || button->pressSerial() != serial) return;
    button->pointerUp();
    if (!mayClick || !control || !button->isActiveAndEnabled() || !button->interactable) return;
    // A click needs the finger to lift over the button it went down on.
    if (hit(screenPx).control == button) button->click();
}

void UiSystem::dragSlider(Component& control, const glm::vec2& screenPx) const {
    auto* slider = dynamic_cast<Slider*>(&control);
    if (!slider || !slider->isActiveAndEnabled() || !slider->interactable) return;
    const std::optional<Rect> r = elementRectOnScreen(slider->gameObject());
    const float width = r ? r->size().x : 0.0f;
    if (width <= 0) return;
    slider->setNormalizedValue((screenPx.x - r->min.x) / width);
}

void registerUiComponents(Registry& registry) {
    registry.add<Canvas>("Canvas");
    registry.add<RectTransform>("RectTransform");
    registry.add<Image>("Image");
    registry.add<Text>("Text");
    registry.add<Button>("Button");
    registry.add<Slider>("Slider");
    registry.add<Camera>("Camera");
}

}  // namespace sr
