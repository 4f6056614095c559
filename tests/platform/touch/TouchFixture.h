/*
 * Builds one small HUD scene from JSON and gives touch tests direct access to its parts. The
 * constructor registers the touch components and the probe under their scene names, which has to
 * happen before loadHud loads a scene that uses those names. Tests then send pointer events
 * through ui() and read the results from the components, the handle's position or the input axes.
 */
#pragma once

#include <string>

#include "platform/engine/EngineFixture.h"
#include "platform/touch/TouchCameraArea.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchRegistration.h"

namespace sr::test {

// Receives the fire button's presses.
class FireProbe final : public Component {
public:
    int downs = 0, ups = 0;
    // The op names here must match the "op" strings in the Fire button's JSON bindings, which
    // reach the probe by name.
    static void reflect(Reflection<FireProbe>& r) {
        r.op("fireDown", &FireProbe::fireDown);
        r.op("fireUp", &FireProbe::fireUp);
    }
    void fireDown() { ++downs; }
    void fireUp() { ++ups; }
};

// A phone HUD on a 1280 x 720 canvas at scale 1: the camera area covers the whole screen behind
// everything; the stick's area is 200 x 200 centred on (200, 200) with a radius of 100 and its
// handle as a child; the fire button spans x 1030..1130, y 150..250.
class TouchTest : public EngineTest {
protected:
    // Repeats the stick's anchoredPosition from the JSON in loadHud, so the two must change
    // together; kFire does the same for the button.
    static constexpr glm::vec2 kStickCentre{200, 200};
    static constexpr glm::vec2 kFire{1080, 200};

    TouchTest() {
        touch::registerTouchComponents(engine.registry());
        engine.registry().add<FireProbe>("FireProbe");
    }

    // stickFields is spliced in straight after the deadZone value, so a non-empty string must
    // start with a comma and hold valid JSON fields.
    void loadHud(const std::string& stickFields = "") {
        load(R"({"objects": [
          {"name": "Game", "components": [{"type": "FireProbe"}]},
          {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
            {"name": "Look", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
              "sizeDelta": [0, 0]}, {"type": "Image", "color": [0, 0, 0, 0]},
              {"type": "TouchCameraArea", "sensitivity": 0.5}]},
            {"name": "Stick", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
              "anchoredPosition": [200, 200], "sizeDelta": [200, 200]}, {"type": "Image"},
              {"type": "TouchJoystick", "radius": 100, "deadZone": 0.1)" +
             stickFields + R"(}],
             "children": [{"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]},
              {"type": "Image"}]}]},
            {"name": "Fire", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
              "anchoredPosition": [1080, 200], "sizeDelta": [100, 100]}, {"type": "Image"},
              {"type": "Button",
               "onPointerDown": [{"target": {"ref": "Game"}, "component": "FireProbe", "op": "fireDown"}],
               "onPointerUp": [{"target": {"ref": "Game"}, "component": "FireProbe", "op": "fireUp"}]}]}
          ]}]})");
        stepFrames(1);
    }

    UiSystem& ui() { return engine.scene().service<UiSystem>(); }
    touch::TouchJoystick& stick() { return component<touch::TouchJoystick>("HUD/Stick"); }
    touch::TouchCameraArea& look() { return component<touch::TouchCameraArea>("HUD/Look"); }
    // The handle's offset in reference pixels: (0, 0) at rest, at most 100 long.
    glm::vec2 handleAt() { return component<RectTransform>("HUD/Stick/Handle").anchoredPosition; }
    float axis(const char* name) { return engine.input().getAxis(name); }
};

}  // namespace sr::test
