// What finding the element under a finger costs on a full screen of UI, against the budget:
//   a tap hit test over 300 UI elements   under 20 us
// The scene is a HUD-sized canvas: 15 panels, each a backdrop image with 19 buttons laid out in a
// grid inside it, 300 objects in all. The search goes topmost first and stops at the first
// element that takes the pointer, so it is timed at both ends: on the last button (found first)
// and on the first panel's backdrop, where the cell of a 20th button would be (found only after
// every other element was ruled out: the worst case, like a tap on nothing). Every benchmark
// checks that the tap found what it aimed at (and, for the full tap, that the click reached its
// operation), so a hit test that stopped early cannot look fast.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/engine/UiSystem.h"

namespace {

constexpr int kPanels = 15;
constexpr int kButtonsPerPanel = 19;  // with its panel, 20 objects a panel: 300 under the canvas

std::uint64_t gClicks = 0;

class ClickCounter : public sr::Component {
public:
    static void reflect(sr::Reflection<ClickCounter>& r) { r.op("clicked", &ClickCounter::clicked); }
    void clicked() { ++gClicks; }
};

// Panels are stacked strips across the screen; each button is a cell of a 5-column grid in its
// panel, so the buttons of one panel overlap nothing else but their own backdrop.
nlohmann::json hudScene() {
    using nlohmann::json;
    const json click = {{"target", {{"ref", "Game"}}}, {"component", "ClickCounter"}, {"op", "clicked"}};
    json panels = json::array();
    for (int p = 0; p < kPanels; ++p) {
        json buttons = json::array();
        for (int b = 0; b < kButtonsPerPanel; ++b) {
            const float col = static_cast<float>(b % 5), row = static_cast<float>(b / 5);
            buttons.push_back({{"name", "Button" + std::to_string(b)},
                               {"components",
                                {{{"type", "RectTransform"},
                                  {"anchorMin", {col / 5, row / 4}},
                                  {"anchorMax", {(col + 1) / 5, (row + 1) / 4}},
                                  {"sizeDelta", {-4, -4}}},
                                 {{"type", "Image"}},
                                 {{"type", "Button"}, {"onClick", {click}}}}}});
        }
        const float y0 = static_cast<float>(p) / kPanels, y1 = static_cast<float>(p + 1) / kPanels;
        panels.push_back(
            {{"name", "Panel" + std::to_string(p)},
             {"components",
              {{{"type", "RectTransform"}, {"anchorMin", {0, y0}}, {"anchorMax", {1, y1}}, {"sizeDelta", {0, 0}}},
               {{"type", "Image"}}}},
             {"children", buttons}});
    }
    return json::array({{{"name", "Game"}, {"components", {{{"type", "ClickCounter"}}}}},
                        {{"name", "HUD"}, {"components", {{{"type", "Canvas"}}}}, {"children", panels}}});
}

enum class Aim { TopmostButton, BottomBackdrop };

struct Hud {
    sr::Engine engine{sr::EngineConfig{std::filesystem::temp_directory_path(), std::nullopt, 1}};
    sr::GameObject* target = nullptr;
    glm::vec2 at{0, 0};

    explicit Hud(Aim aim) {
        engine.log().toStderr = false;
        engine.registry().add<ClickCounter>("ClickCounter");
        const auto errors = engine.loadSceneFromJson("Hud", hudScene(), "hud.json");
        if (!errors.empty()) return;
        engine.step(1.0 / 60);
        if (aim == Aim::TopmostButton) {
            target = engine.scene().find("HUD/Panel" + std::to_string(kPanels - 1) + "/Button" +
                                         std::to_string(kButtonsPerPanel - 1));
            if (!target) return;
            const std::optional<sr::Rect> r = ui().elementRectOnScreen(*target);
            if (r) at = r->center();
        } else {
            // The empty last cell of the bottom row of the first panel.
            target = engine.scene().find("HUD/Panel0");
            if (!target) return;
            const std::optional<sr::Rect> r = ui().elementRectOnScreen(*target);
            if (r) at = {r->min.x + r->size().x * 0.9f, r->min.y + r->size().y * 0.875f};
        }
    }
    sr::UiSystem& ui() { return engine.scene().service<sr::UiSystem>(); }
    std::size_t elements() {
        std::size_t n = 0;
        engine.scene().forEachObject([&](const sr::GameObject&) { ++n; });
        return n - 2;  // not the game object and the canvas itself
    }
};

void BM_TapHitTest300(benchmark::State& state) {
    Hud hud(static_cast<Aim>(state.range(0)));
    if (!hud.target || hud.elements() != static_cast<std::size_t>(kPanels * (kButtonsPerPanel + 1))) {
        state.SkipWithError("the HUD scene did not build as planned");
        return;
    }
    sr::UiSystem& ui = hud.ui();
    sr::GameObject* hit = nullptr;
    for (auto _ : state) {
        hit = ui.hitTest(hud.at);
        benchmark::DoNotOptimize(hit);
    }
    if (hit != hud.target) state.SkipWithError("the hit test did not find the button under the point");
    state.counters["elements"] = static_cast<double>(hud.elements());
}
BENCHMARK(BM_TapHitTest300)->ArgName("bottomBackdrop")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole tap: down (a hit test), up (a hit test to see the finger is still over the button) and
// the click calling its bound operation by name.
void BM_TapDownUpClick300(benchmark::State& state) {
    Hud hud(Aim::TopmostButton);
    if (!hud.target) {
        state.SkipWithError("the HUD scene did not build as planned");
        return;
    }
    sr::UiSystem& ui = hud.ui();
    const std::uint64_t before = gClicks;
    std::uint64_t taps = 0;
    for (auto _ : state) {
        ui.pointerDown(hud.at, 0);
        ui.pointerUp(hud.at, 0);
        ++taps;
    }
    if (gClicks - before != taps) state.SkipWithError("not every tap reached the bound operation");
}
BENCHMARK(BM_TapDownUpClick300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
