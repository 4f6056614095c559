// The crosshair is for aiming in play: it draws beneath the interface and not at all while a
// panel covers the screen. No window needed: the layers come from the scene's draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/App.h"
#include "client/UiRenderer.h"
#include "platform/engine.h"

namespace sr::client {
namespace {

// A HUD like the mission's (a clear look area, a button in the middle, a full-screen panel that
// is switched on per case) and the crosshair on a canvas of its own, sorted above the HUD.
std::string hudScene(const std::string& panelColor, float panelFill) {
    return R"([
      {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "LookArea", "components": [
          {"type": "RectTransform", "anchorMin": [0.3, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "color": [1, 1, 1, 0]}]},
        {"name": "Grab", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [180, 180]},
          {"type": "Image"}, {"type": "Button"}]},
        {"name": "Panel", "active": false, "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "color": )" +
           panelColor + R"(, "fillAmount": )" + std::to_string(panelFill) + R"(}],
         "children": [{"name": "Hint", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0.2], "anchorMax": [0.5, 0.2], "sizeDelta": [600, 80]},
          {"type": "Text", "text": "HINT"}]}]}]},
      {"name": "Crosshair", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
        {"name": "Reticle", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [32, 32]},
          {"type": "Image", "raycastTarget": false}, {"type": "Crosshair"}]}]}
    ])";
}

struct LayerCase {
    const char* name;
    std::string panelColor;
    float panelFill;
    bool panelShown;
    bool crosshairShown;
};

TEST(CrosshairLayer, DrawsBeneathTheInterfaceAndOnlyWhileNoPanelCoversTheScreen) {
    const LayerCase cases[] = {
        {"in play", "[0, 0, 0, 1]", 1, false, true},
        {"the loading screen", "[0, 0, 0, 1]", 1, true, false},
        {"a dialog's backdrop", "[0, 0, 0, 0.7]", 1, true, false},
        {"a clear sheet over everything", "[0, 0, 0, 0]", 1, true, true},
        {"a bar filled half way", "[0, 0, 0, 1]", 0.5f, true, true},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine(EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 1});
        engine.log().stderrLevel = LogLevel::Error;
        app::registerAll(engine.registry());
        const auto errors = engine.loadSceneFromJson("Hud",
                                                     nlohmann::json::parse(hudScene(c.panelColor, c.panelFill)),
                                                     "scenes/Hud.json");
        ASSERT_TRUE(errors.empty()) << errors.front();
        GameObject* panel = engine.scene().find("HUD/Panel");
        ASSERT_NE(panel, nullptr);
        panel->setActive(c.panelShown);
        engine.step(1.0 / 60);

        const std::vector<UiDrawItem>& items = engine.scene().service<UiSystem>().drawList();
        const UiRenderer::Layers layers = UiRenderer::layers(items, 1280, 720);
        const auto named = [&](std::size_t i) { return items[i].object ? items[i].object->name() : std::string(); };
        std::vector<std::string> marks, interface;
        for (std::size_t i : layers.worldMarks) marks.push_back(named(i));
        for (std::size_t i : layers.interface) interface.push_back(named(i));
        EXPECT_EQ(marks, c.crosshairShown ? std::vector<std::string>{"Reticle"} : std::vector<std::string>{});
        // The crosshair is never drawn with the interface, whose order is the canvases' own.
        EXPECT_EQ(std::count(interface.begin(), interface.end(), "Reticle"), 0);
        std::vector<std::string> expected{"LookArea", "Grab"};
        if (c.panelShown) expected.insert(expected.end(), {"Panel", "Hint"});
        EXPECT_EQ(interface, expected);
    }
}

}  // namespace
}  // namespace sr::client
