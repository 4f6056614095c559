#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Service.h"

namespace sr {

class Canvas;
class Component;
class GameObject;
class Image;
class Registry;
class Scene;
class Text;

// A component that follows the fingers landing on its element itself instead of being clicked:
// the on-screen joystick, the touch camera area. A finger that lands on the element (or on an
// element inside it) with no Button or Slider in between is that handler's until it lifts: the
// handler hears its moves and its lift wherever it goes, so two fingers on two handlers never
// mix. A repeated down of a finger still down lifts it first. Positions are screen pixels.
// A handler whose component is inactive or disabled hears nothing; it should forget its fingers
// in onDisable, since their lifts will not reach it.
class PointerHandler {
public:
    virtual void handlePointerDown(int fingerId, const glm::vec2& screenPx) = 0;
    virtual void handlePointerDrag(int fingerId, const glm::vec2& screenPx) = 0;
    virtual void handlePointerUp(int fingerId, const glm::vec2& screenPx) = 0;

protected:
    ~PointerHandler() = default;
};

// One thing the renderer draws, in drawing order (later on top).
struct UiDrawItem {
    GameObject* object = nullptr;
    Rect screenRect;               // pixels from the bottom-left corner
    float scale = 1;               // screen pixels per reference pixel (for font sizes)
    const Image* image = nullptr;  // exactly one of these two is set
    const Text* text = nullptr;
};

// Layout, hit testing and pointer routing for the scene's canvases.
//
// Screen positions are pixels from the bottom-left corner, as Camera uses them. Every pointer is
// a finger with an id: the client sends the mouse's left button as finger 0, so the on-screen
// controls can be clicked. Each pointer call also writes the finger into Input's touch list,
// which the on-screen joystick reads.
//
// What the pointer hits: the topmost element under it that takes the pointer (an enabled Image
// or Text with raycastTarget, or an enabled Button or Slider) and is active in the hierarchy.
// An element that belongs to a control that is not interactable (the control itself, or an
// image or text inside it) is passed through. The control that receives the press is the
// nearest Button or Slider at or above the element hit; an Image hit with no control above it
// (a dialog's backdrop) takes the press and does nothing, which is how a dialog blocks the
// buttons under it, unless a PointerHandler sits at or above it: then the handler takes the
// finger.
//
// While touch is not the input (Input::touchIsInput), elements marked touch-only and everything
// inside them are neither drawn nor hit, as if inactive.
//
// Bindings run inside the pointer call. A binding must not swap the scene at once
// (Engine::loadScene waits for the end of the frame, which is what the game uses).
class UiSystem final : public SceneService {
public:
    explicit UiSystem(Scene& scene);

    void addCanvas(Canvas& canvas);

    void pointerDown(const glm::vec2& screenPx, int fingerId);
    void pointerMove(const glm::vec2& screenPx, int fingerId);
    void pointerUp(const glm::vec2& screenPx, int fingerId);

    // The element the pointer would hit there, or null.
    GameObject* hitTest(const glm::vec2& screenPx) const;
    // The control (Button or Slider) a press there would go to, or null.
    Component* controlAt(const glm::vec2& screenPx) const;
    // Where an object under a canvas is on screen, active or not; none when it is under no canvas.
    std::optional<Rect> elementRectOnScreen(const GameObject& go) const;
    // Screen pixels per reference pixel of the canvas the object is under (0 when none).
    float canvasScaleOf(const GameObject& go) const;
    // Every enabled image and text of the active canvases, in drawing order. The list is the
    // system's own, rebuilt in place by the next call (so that drawing every frame allocates
    // nothing once it has grown): copy it to keep it.
    const std::vector<UiDrawItem>& drawList() const;
    // The control (or pointer handler) a finger went down on and still holds, or null.
    Component* heldControl(int fingerId) const;

private:
    struct Hit {
        GameObject* target = nullptr;
        Component* control = nullptr;
    };
    // The pointer handler at or above the element hit, when no control takes the press.
    static Component* handlerAt(const Hit& h);
    struct Press {
        int fingerId;
        Ref<Component> control;
        std::uint32_t serial;  // the button's press serial when the finger landed
    };
    Hit hit(const glm::vec2& screenPx) const;
    // The outermost active canvases in scene order, into `roots`; `nestedOrders` tells whether a
    // canvas inside one of them has an order of its own.
    void rootCanvases(std::vector<Canvas*>& roots, bool* nestedOrders = nullptr) const;
    void release(const glm::vec2& screenPx, int fingerId, bool mayClick);
    void dragSlider(Component& slider, const glm::vec2& screenPx) const;

    Scene& scene_;
    mutable std::vector<Ref<Canvas>> canvases_;
    // drawList's buffers, kept between frames.
    struct OrderedDraw {
        int order;
        int seq;  // the order items were met in: keeps the sort stable without a merge buffer
        UiDrawItem item;
    };
    mutable std::vector<Canvas*> drawRoots_;
    mutable std::vector<OrderedDraw> drawOrdered_;
    mutable std::vector<UiDrawItem> drawItems_;
    std::vector<Press> presses_;
};

// Canvas, RectTransform, Image, Text, Button, Slider and Camera under their content names.
void registerUiComponents(Registry& registry);

}  // namespace sr
