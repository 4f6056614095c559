#pragma once

namespace sr::app::validate {

class Report;
struct SceneFile;

// The mission HUD's layering and layout, as drawn on the reference screen: every dialog of the
// HUD draws over every control and set-piece prompt (UI draws in scene order, a canvas of a higher
// sortingOrder over a lower one), a set-piece prompt leaves the controls and counters clear, and
// the search light's button shows nothing its tap would leave behind.
void checkHudLayout(const SceneFile& scene, Report& report);

}  // namespace sr::app::validate
