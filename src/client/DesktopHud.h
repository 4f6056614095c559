#pragma once

#include "client/ClientSettings.h"
#include "client/HudReader.h"
#include "client/Subtitles.h"
#include "client/UiRenderer.h"
#include "platform/engine.h"

namespace sr::client {

// The desktop layer over the mission's own HUD, drawn from what HudReader reads of the game: the
// health as a number beside the bar, the magazine and reserve with the weapon's name and fire
// mode in place of the game's ammunition text, thin crosshair lines that open with the spread
// (the enemy reticle keeping its meaning), a hit marker, where a hit taken came from, the pain
// flash as a vignette, a compass mark for the nearest robber still standing, the objective
// (after each change, and on the Objective key), and subtitles for every voice line.
//
// The game decides nothing here and nothing here changes the game: the layer only reads.
class DesktopHud {
public:
    // How long the objective stays up after it changes or is asked for.
    static constexpr double kObjectiveSeconds = 6;
    static constexpr double kHitMarkSeconds = 0.3;
    static constexpr double kKillMarkSeconds = 0.5;
    static constexpr double kHurtMarkSeconds = 1.4;
    // The name the pain vignette is drawn under (a picture made at start-up).
    static constexpr const char* kVignetteSprite = "desktop-pain-vignette";

    DesktopHud(Engine& engine, const ClientSettings& settings);

    // Makes the vignette and reads content/subtitles.json (a missing or bad file is logged once;
    // the game then runs without subtitles).
    void init(UiRenderer& ui);
    // After each step: reads the game, and the Objective key.
    void update();

    // UiRenderer's item hook: draws the crosshair, the ammunition, the health bar with its number
    // and the pain flash its own way; true when it drew the item.
    bool drawItem(const UiDrawItem& item, UiRenderer& ui);
    // The screen fade, as the kit's fade asks (the pain flash draws with the canvases).
    void drawScreenEffects(UiRenderer& ui);
    // The hit marker, the hit-taken marks and the compass: beneath the interface, and only in
    // play (never over the loading screen or a dialog's backdrop).
    void drawWorldMarks(UiRenderer& ui);
    // The objective and the subtitles, over the game's interface.
    void drawOverInterface(UiRenderer& ui);

    const HudSnapshot& snapshot() const { return reader_.snapshot(); }
    const SubtitleWatcher& subtitles() const { return subtitles_; }
    // The objective is up now (changed a moment ago, or asked for).
    bool objectiveShown() const;

private:
    void drawCrosshair(const UiDrawItem& item, UiRenderer& ui, bool enemy);
    void drawAmmo(const Rect& r, UiRenderer& ui);
    void drawCompass(UiRenderer& ui);
    void drawObjective(UiRenderer& ui);
    void drawSubtitles(UiRenderer& ui);

    Engine& engine_;
    const ClientSettings& settings_;
    HudReader reader_;
    SubtitleWatcher subtitles_;
    double now_ = 0;
    // The objective is up until then; a change, or the key, moves it.
    double objectiveUntil_ = HudSnapshot::kNever;
    double objectiveSeenChange_ = HudSnapshot::kNever;
};

}  // namespace sr::client
