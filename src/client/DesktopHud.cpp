/*
 * Lays the desktop HUD over the game's own. `update` takes the time and a fresh snapshot of the
 * game once per step, and the draw methods work from those two, so they agree with each other
 * within a frame. `drawItem` replaces or extends single interface items, while the other public
 * draw methods add layers of their own. Positions are in pixels with y growing upwards, and fixed
 * sizes are multiplied by the interface scale. `init` must come before drawing, since it registers
 * the vignette picture.
 */
#include "client/DesktopHud.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "client/HudGeometry.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/PainFlash.h"
#include "platform/kit/ScreenFade.h"

namespace sr::client {

namespace {

constexpr int kVignettePixels = 128;
// The vignette's edges at their darkest: the middle of the view always stays clear.
constexpr float kVignetteMaxAlpha = 0.9f;

constexpr Color kShadow{0, 0, 0, 0.6f};
constexpr Color kAccent{0.95f, 0.75f, 0.2f, 1};
constexpr Color kDim{0.78f, 0.8f, 0.84f, 1};
constexpr Color kEmpty{1, 0.35f, 0.3f, 1};
constexpr Color kPanel{0, 0, 0, 0.55f};

// Scales the colour's own alpha instead of replacing it: kPanel at 0.5 gives 0.275.
Color faded(Color c, float alpha) { return Color{c.r, c.g, c.b, c.a * std::clamp(alpha, 0.0f, 1.0f)}; }

// Text with a drop shadow, so it reads over bright walls and dark corners alike.
void shadowText(UiRenderer& ui, float x, float y, float size, std::string_view s, const Color& c) {
    // The shadow falls right and down by a sixteenth of the size, but by at least one pixel: 2 at
    // size 32, still 1 at size 10. It takes the text's alpha too, so both fade together.
    const float d = std::max(1.0f, size / 16);
    ui.textPx(x + d, y - d, size, s, faded(kShadow, c.a));
    ui.textPx(x, y, size, s, c);
}

// The baseline that centres capitals and digits of `size` on the height `centreY` (their height
// is about seven tenths of the font's ascent).
float baselineFor(const UiRenderer& ui, float centreY, float size) {
    const GlyphAtlas& a = ui.atlas();
    const float k = size / static_cast<float>(a.pixelSize());
    // The ascent is in the atlas's own pixels, so `k` brings it to the drawn size. Half the height
    // of a capital is then taken off the centre.
    return centreY - 0.36f * a.ascent() * k;
}

}  // namespace

DesktopHud::DesktopHud(Engine& engine, const ClientSettings& settings) : engine_(engine), settings_(settings) {}

void DesktopHud::init(UiRenderer& ui) {
    ui.addSprite(kVignetteSprite, kVignettePixels, kVignettePixels, vignetteImage(kVignettePixels));
    const std::filesystem::path file = engine_.config().contentDir / "subtitles.json";
    std::string error;
    // A failed load costs no more than the subtitles: the warning is logged and the rest of the
    // HUD goes on.
    if (!subtitles_.table.load(file, "subtitles.json", error)) {
        engine_.log().warning(error + "; playing without subtitles");
    }
}

bool DesktopHud::objectiveShown() const { return !reader_.snapshot().objective.empty() && now_ < objectiveUntil_; }

void DesktopHud::update() {
    // Time comes first, because the reader, the objective's deadline and the subtitles are all
    // measured against it.
    now_ = engine_.realTime();
    reader_.update(engine_.scene(), now_);
    const HudSnapshot& s = reader_.snapshot();
    // Compares the time of the change, not the text, so one change starts the countdown once, and
    // a new objective with the same words still shows.
    if (s.objectiveChangedAt > objectiveSeenChange_) {
        objectiveSeenChange_ = s.objectiveChangedAt;
        objectiveUntil_ = s.objectiveChangedAt + kObjectiveSeconds;
    }
    // The Objective action of the bindings (O by default), rebindable like any.
    const Input& in = engine_.input();
    if (s.inMission && !s.objective.empty() && in.getButtonDown("Objective")) {
        // The key is a toggle. Pressed at 100 s with the objective hidden, it sets the end to 106;
        // pressed again at 103, it sets the end to 103, which hides it at once. As this runs after
        // the change check, a press in the step of a change hides the new objective.
        objectiveUntil_ = objectiveShown() ? now_ : now_ + kObjectiveSeconds;
    }
    subtitles_.update(engine_.service<AudioSystem>(), now_);
}

// The game's own items ---------------------------------------------------------------------------

bool DesktopHud::drawItem(const UiDrawItem& item, UiRenderer& ui) {
    // False means the item was not drawn here. An item without an object cannot be matched to a
    // part of the HUD, so it is refused straight away.
    GameObject* object = item.object;
    if (!object) return false;
    const HudSnapshot& s = reader_.snapshot();

    if (item.image) {
        // Looked up through the parents, since the image may sit on a child of the object with the
        // component. This case does not ask for a mission, unlike the ones after it.
        if (object->getComponentInParent<kit::PainFlash>()) {
            // The flash darkens the edges red and leaves the middle clear: a hit should not blind.
            const Color c = item.image->color;
            // The game's flash scales with the damage; a graze must still show at the edges.
            const float a = std::sqrt(std::clamp(c.a, 0.0f, 1.0f)) * kVignetteMaxAlpha;
            const Rect& r = item.screenRect;
            ui.spritePx(kVignetteSprite, r.min.x, r.min.y, r.size().x, r.size().y, 1, Color{c.r, c.g, c.b, a});
            return true;
        }
        if (const auto* crosshair = object->getComponentInParent<kit::Crosshair>(); crosshair && s.inMission) {
            // Other textures (the hand over a pick-up) are pictures of their own and stay so.
            const bool enemy = !s.enemyReticle.empty() && crosshair->texture == s.enemyReticle;
            if (!enemy && crosshair->texture != s.aimingReticle) return false;
            // A weapon that shows no aiming crosshair keeps it clear.
            if (crosshair->color.a > 0) drawCrosshair(item, ui, enemy);
            // True for the clear crosshair as well: drawing nothing is the wanted result, so the
            // item counts as handled.
            return true;
        }
        if (s.inMission && s.healthBarObject && object == s.healthBarObject.get()) {
            // The bar keeps its own look, and the number is added to the right of it.
            ui.drawItem(item);
            const Rect& r = item.screenRect;
            const float size = 26 * ui.scale();
            // Rounded up, so a player with 0.2 health left reads 1 and not 0. Negative health
            // reads 0.
            const std::string number = std::to_string(static_cast<int>(std::ceil(std::max(s.health, 0.0f))));
            shadowText(
                ui, r.max.x + 12 * ui.scale(), baselineFor(ui, r.center().y, size), size, number, Color::white());
            return true;
        }
        return false;
    }
    // The item gives its rectangle and nothing else; the text is written anew from the snapshot.
    if (item.text && s.inMission && s.haveWeapon && s.ammoTextObject && object == s.ammoTextObject.get()) {
        drawAmmo(item.screenRect, ui);
        return true;
    }
    return false;
}

// Strokes come from `crosshairStrokes` relative to the centre, so moving them to the item's middle
// is all the placing they need. With no main camera, a field of view of 60 stands in for the
// spread's conversion.
void DesktopHud::drawCrosshair(const UiDrawItem& item, UiRenderer& ui, bool enemy) {
    const glm::vec2 centre = item.screenRect.center();
    const Camera* cam = Camera::main(engine_.scene());
    const float fov = cam ? cam->fieldOfView : 60.0f;
    const float k = ui.scale();
    const float gap = crosshairGapPx(reader_.snapshot().aimSpread, fov, static_cast<float>(ui.heightPx())) * k;
    // The setting is brought into 0 to 2 before the cast, so a stored 7 draws as shape 2.
    const auto shape = static_cast<CrosshairShape>(std::clamp(static_cast<int>(settings_.crosshairStyle), 0, 2));
    // The enemy colour overrides the player's chosen one, as it carries meaning.
    const Color colour = enemy ? enemyCrosshairColour() : crosshairColour(settings_.crosshairColour);
    const std::vector<CrosshairStroke> strokes = crosshairStrokes(shape, gap, enemy, k);
    // A dark edge first, so the thin lines read on any wall.
    for (const CrosshairStroke& st : strokes) {
        const glm::vec2 along = st.to - st.from;
        const float len = std::hypot(along.x, along.y);
        // The edge reaches one scaled pixel past both ends, and the width grows by two, so the rim
        // is even all round. A stroke of no length has no direction and would divide by zero.
        const glm::vec2 ext = len > 0 ? along / len * k : glm::vec2(0);
        ui.linePx(centre + st.from - ext, centre + st.to + ext, st.width + 2 * k, Color{0, 0, 0, 0.5f});
    }
    // A second pass over the strokes, so no stroke's dark edge covers a line drawn before it.
    for (const CrosshairStroke& st : strokes) ui.linePx(centre + st.from, centre + st.to, st.width, colour);
}

void DesktopHud::drawAmmo(const Rect& r, UiRenderer& ui) {
    const HudSnapshot& s = reader_.snapshot();
    const float k = ui.scale();
    const float mid = r.center().x;
    // Anything but a firearm has no counts to show and gets the caption alone.
    if (s.firearm) {
        const std::string mag = std::to_string(s.magazine);
        const std::string rest = " / " + std::to_string(s.reserve);
        const float big = 32 * k, small = 22 * k;
        // Both parts are measured before drawing, so the pair is centred as one although the sizes
        // differ. They share the baseline of the larger.
        const float w = ui.textWidthPx(mag, big) + ui.textWidthPx(rest, small);
        const float x = mid - w * 0.5f;
        const float base = baselineFor(ui, r.center().y, big);
        shadowText(ui, x, base, big, mag, s.magazine > 0 ? Color::white() : kEmpty);
        shadowText(ui, x + ui.textWidthPx(mag, big), base, small, rest, kDim);
    }
    std::string caption = s.weaponName;
    // The middle dot is written just when there is a name before it; a fire mode alone stands
    // without it.
    if (!s.fireMode.empty()) caption += (caption.empty() ? "" : "  \xC2\xB7  ") + s.fireMode;
    if (caption.empty()) return;
    const float size = 16 * k;
    // Under the counts when there are any, otherwise in the middle of the rectangle in their
    // place.
    const float y = s.firearm ? r.min.y - 8 * k : baselineFor(ui, r.center().y, size);
    shadowText(ui, mid - ui.textWidthPx(caption, size) * 0.5f, y, size, caption, kDim);
}

// Screen effects -----------------------------------------------------------------------------------

void DesktopHud::drawScreenEffects(UiRenderer& ui) {
    const float w = 1280.0f * 4, h = 720.0f * 4;  // past any window edge
    engine_.scene().forEachObject(
        [&](GameObject& go) {
            // The component must be active and ask to be drawn with some alpha. Several such fades
            // would be laid over one another.
            if (const auto* f = go.getComponent<kit::ScreenFade>();
                f && f->isActiveAndEnabled() && f->draw && f->alpha > 0) {
                ui.rect(0, 0, w, h, Color{f->color.r, f->color.g, f->color.b, f->alpha});
            }
        },
        false);
}

// Marks of play --------------------------------------------------------------------------------------

void DesktopHud::drawWorldMarks(UiRenderer& ui) {
    const HudSnapshot& s = reader_.snapshot();
    // Leaving here also skips the compass, which is drawn at the end of this method and has no
    // such test of its own.
    if (!s.inMission || ui.playCovered(engine_.scene())) return;
    const float k = ui.scale();
    const glm::vec2 centre{static_cast<float>(ui.widthPx()) * 0.5f, static_cast<float>(ui.heightPx()) * 0.5f};

    // The hit marker: four short strokes on the diagonals, red and longer for the killing hit.
    const double hitSeconds = s.hitKilled ? kKillMarkSeconds : kHitMarkSeconds;
    const double sinceHit = now_ - s.hitAt;
    // The lower bound keeps out a hit time later than `now_`, which would give an alpha above 1.
    if (sinceHit >= 0 && sinceHit < hitSeconds) {
        // Fades from 1 to 0.3 and then vanishes: an ordinary hit 0.15 s old, half of its 0.3 s, is
        // drawn at 0.65.
        const float a = 1.0f - static_cast<float>(sinceHit / hitSeconds) * 0.7f;
        const Color c = s.hitKilled ? faded(enemyCrosshairColour(), a) : faded(Color::white(), a);
        const float inner = 12 * k, outer = (s.hitKilled ? 27 : 22) * k;
        for (int i = 0; i < 4; ++i) {
            // Quarter turns starting at 45 degrees: 45, 135, 225 and 315.
            const float angle =
                std::numbers::pi_v<float> * 0.25f + std::numbers::pi_v<float> * 0.5f * static_cast<float>(i);
            const glm::vec2 dir{std::cos(angle), std::sin(angle)};
            ui.linePx(centre + dir * inner, centre + dir * outer, 4 * k, faded(kShadow, a));
            ui.linePx(centre + dir * inner, centre + dir * outer, 2.5f * k, c);
        }
    }

    // Where the last hit taken came from: an arc around the middle, on the side it came from.
    const double sinceHurt = now_ - s.hurtAt;
    if (s.hurtFromKnown && sinceHurt >= 0 && sinceHurt < kHurtMarkSeconds) {
        // Unlike the hit marker, this fades right out: 0.85 at first, 0.425 after 0.7 s, 0 at 1.4
        // s.
        const float a = 0.85f * (1.0f - static_cast<float>(sinceHurt / kHurtMarkSeconds));
        // Bearing 0 (ahead) is up the screen, 90 (right) to the right.
        const float mid = (90.0f - s.hurtBearing) * std::numbers::pi_v<float> / 180.0f;
        const float half = 22.0f * std::numbers::pi_v<float> / 180.0f;
        const float radius = 130 * k, thick = 9 * k;
        constexpr int kSegments = 10;
        for (int i = 0; i < kSegments; ++i) {
            // The arc covers 22 degrees to either side of the bearing. A segment ends at the angle
            // where the next begins, so their inner edges join up.
            const float a0 = mid - half + 2 * half * static_cast<float>(i) / kSegments;
            const float a1 = mid - half + 2 * half * static_cast<float>(i + 1) / kSegments;
            // Thickest at the middle of the arc.
            const float t = 1.0f - std::fabs((static_cast<float>(i) + 0.5f) / kSegments * 2 - 1);
            const float th = thick * (0.45f + 0.55f * t);
            const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
            ui.quadPx(centre + d0 * radius,
                      centre + d1 * radius,
                      centre + d1 * (radius + th),
                      centre + d0 * (radius + th),
                      Color{0.95f, 0.12f, 0.1f, a});
        }
    }
    drawCompass(ui);
}

void DesktopHud::drawCompass(UiRenderer& ui) {
    const HudSnapshot& s = reader_.snapshot();
    // Only once the mission has said what it wants, and while someone is left to find.
    if (!s.haveGoal || s.objective.empty()) return;
    const float k = ui.scale();
    const float cx = static_cast<float>(ui.widthPx()) * 0.5f;
    const float y = 628 * k;
    const float half = 150 * k;
    // The strip shows 90 degrees to either side of the view over 150 scaled pixels each way.
    constexpr float kHalfSpanDeg = 90;
    ui.rectPx(cx - half, y - 1 * k, 2 * half, 2 * k, Color{1, 1, 1, 0.35f});
    ui.rectPx(cx - 1 * k, y - 6 * k, 2 * k, 12 * k, Color{1, 1, 1, 0.6f});
    const CompassMark m = compassMark(s.goalBearing, kHalfSpanDeg, half);
    const float x = cx + m.xPx;
    const float r = 7 * k;
    if (m.clamped) {
        // A pointer at the strip's end: the goal lies further round that way.
        const float dir = static_cast<float>(m.pointsRight);
        // The doubled corner turns the quad into a triangle, its tip 1.4 times as far out as its
        // half-height.
        ui.quadPx({x + dir * r * 1.4f, y}, {x, y + r}, {x, y + r}, {x, y - r}, kAccent);
    } else {
        // The same diamond one scaled pixel larger all round, drawn first to serve as an outline.
        ui.quadPx({x, y - r - k}, {x + r + k, y}, {x, y + r + k}, {x - r - k, y}, kShadow);
        ui.quadPx({x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}, kAccent);
    }
    const std::string distance = std::to_string(static_cast<int>(std::lround(s.goalDistance))) + " m";
    const float size = 15 * k;
    // Centred on the mark and not on the strip, so the distance moves along with it.
    shadowText(ui, x - ui.textWidthPx(distance, size) * 0.5f, y - r - size - 2 * k, size, distance, kAccent);
}

// Over the interface -----------------------------------------------------------------------------------

void DesktopHud::drawOverInterface(UiRenderer& ui) {
    const HudSnapshot& s = reader_.snapshot();
    if (s.inMission && objectiveShown() && !ui.playCovered(engine_.scene())) drawObjective(ui);
    // Subtitles hang on the setting alone, so they also show outside a mission and while play is
    // covered.
    if (settings_.subtitles) drawSubtitles(ui);
}

void DesktopHud::drawObjective(UiRenderer& ui) {
    const HudSnapshot& s = reader_.snapshot();
    const float k = ui.scale();
    // Fades out over its last half second.
    const float a = std::clamp(static_cast<float>((objectiveUntil_ - now_) / 0.5), 0.0f, 1.0f);
    const float x = 106 * k, top = 650 * k, width = 430 * k, pad = 10 * k;
    const float label = 15 * k, body = 21 * k;
    const GlyphAtlas& atlas = ui.atlas();
    const float bodyK = body / static_cast<float>(atlas.pixelSize());
    // The atlas measures in its own pixels, so the width is divided by the text's scale. The panel
    // is at least one line high.
    const int lines = std::max(1, atlas.lineCount(s.objective, width / bodyK));
    const float bodyH = atlas.lineHeight() * bodyK * static_cast<float>(lines);
    // The top edge stays put, so a longer objective makes the panel grow downwards.
    const float height = pad + label + 6 * k + bodyH + pad;
    ui.rectPx(x - pad, top - height, width + 2 * pad, height, faded(kPanel, a));
    ui.rectPx(x - pad, top - height, 3 * k, height, faded(kAccent, a));
    ui.textPx(x, top - pad - label * 0.8f, label, "OBJECTIVE  (O)", faded(kAccent, a));
    const float bodyTop = top - pad - label - 6 * k;
    ui.textInRect(Rect{{x, bodyTop - bodyH}, {x + width, bodyTop}},
                  body,
                  s.objective,
                  TextAlignment::UpperLeft,
                  faded(Color::white(), a));
}

void DesktopHud::drawSubtitles(UiRenderer& ui) {
    const std::vector<SubtitleTrack::Shown> shown = subtitles_.track.visible(now_);
    // Needed beyond saving work: with no lines, the unsigned `size() - 1` below would wrap round
    // to a huge number.
    if (shown.empty()) return;
    const float k = ui.scale();
    const float size = 25 * k, pad = 10 * k;
    const float lineH = size + 2 * pad;
    const float cx = static_cast<float>(ui.widthPx()) * 0.5f;
    // Newest at the bottom, the lowest line's box a little above the bottom edge.
    float y = 70 * k + lineH * static_cast<float>(shown.size() - 1);
    for (const SubtitleTrack::Shown& line : shown) {
        const std::string speaker = line.line.speaker.empty() ? std::string() : line.line.speaker + ": ";
        // Without a speaker the first part is an empty string, and the spoken text alone is
        // centred.
        const float w = ui.textWidthPx(speaker, size) + ui.textWidthPx(line.line.text, size);
        const float x = cx - w * 0.5f;
        ui.rectPx(x - pad * 1.5f, y, w + pad * 3, lineH, kPanel);
        const float base = baselineFor(ui, y + lineH * 0.5f, size);
        shadowText(ui, x, base, size, speaker, kAccent);
        shadowText(ui, x + ui.textWidthPx(speaker, size), base, size, line.line.text, Color::white());
        y -= lineH;
    }
}

}  // namespace sr::client
