/*
 * Runs the settings screen: it turns keyboard, mouse and pad events into changes of the client's
 * settings and key bindings, applies them at once and draws the result. The public methods are a
 * thin layer over one State, which keeps the focus, the drag, the rebinding in progress and what
 * is still unsaved. Each handler and each drawing asks for the current section's rows afresh, and
 * the rows carry closures that change and apply one setting. Whether the screen is open is known
 * only to the input router, so sync() compares that with the last known state to start afresh on
 * opening and to save on closing. The game's music and effects volumes go through a DesktopLink
 * component found in the scene.
 */
#include "client/SettingsScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/ClientInput.h"
#include "client/ClientSettings.h"
#include "client/HudGeometry.h"
#include "client/Renderer.h"
#include "client/Window.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Screen.h"
#include "platform/kit/DesktopLink.h"
#include "platform/services/AdMediation.h"

namespace sr::client {

namespace {

// Layout, drawing and hit tests share this space, with y running up from the bottom edge. Mouse
// positions must pass through State::reference() before they are compared with a box.
constexpr float kRefWidth = 1280, kRefHeight = 720;
// A stick pushed past this moves the focus one step; it must come back under the rest mark
// before it moves it again.
constexpr float kStickPush = 0.6f, kStickRest = 0.3f;

const Color kShade{0, 0, 0, 0.82f};
const Color kRow{0.18f, 0.2f, 0.24f, 1};
const Color kRowFocused{0.27f, 0.3f, 0.37f, 1};
const Color kRowListening{0.6f, 0.45f, 0.1f, 1};
const Color kControlFill{0.25f, 0.3f, 0.4f, 1};
const Color kBarTrack{0.08f, 0.09f, 0.11f, 1};
const Color kPanel{0.12f, 0.13f, 0.16f, 1};
const Color kGold{0.85f, 0.67f, 0.16f, 1};
const Color kInk{0.08f, 0.08f, 0.1f, 1};
const Color kText{1, 1, 1, 1};
const Color kDim{0.75f, 0.8f, 0.85f, 1};
const Color kGreyed{0.48f, 0.5f, 0.54f, 1};

// Indexed by the number of the Section, so the order here must follow the enum and there must be a
// name for each of kSections.
constexpr const char* kSectionNames[] = {"Video", "Controls", "Audio", "Game"};

// The separator is put in only once something stands before it: the keys W and Up give "W, Up". An
// action without keys still shows a word, so its cell is not blank.
std::string joinKeys(const std::vector<std::string>& keys) {
    if (keys.empty()) return "(none)";
    std::string s;
    for (const std::string& k : keys) s += (s.empty() ? "" : ", ") + k;
    return s;
}

// The format must take exactly one double. Text that does not fit in 31 characters is cut off, not
// written past the buffer.
std::string formatted(const char* format, double v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string percent(float v) { return formatted("%.0f%%", std::round(static_cast<double>(v) * 100.0)); }

const char* onOff(bool on) { return on ? "On" : "Off"; }

// The kind decides what input does to a row: a Choice steps on Enter or a click, a Slider steps or
// is dragged, an Action waits for a new key, and a Heading is passed over by the focus.
enum class SettingsRowKind { Choice, Slider, Heading, Action };

// One row of a section as the screen shows it and the player changes it.
struct SettingsRow {
    SettingsRowKind kind = SettingsRowKind::Choice;
    std::string label, value;
    // A disabled row is greyed and takes no step, but the focus can still rest on it.
    bool enabled = true;
    std::optional<Color> swatch;
    // A choice or a slider: one step down (-1) or up (+1).
    std::function<void(int)> step;
    // A slider: its value's place between its ends, and the value at a place.
    float fill = 0;
    // Filled in by slider() alone. Callers check the row's kind first, as calling an empty
    // std::function throws.
    std::function<void(float)> setFill;
    // Index into Bindings::actions() for an Action row. It stays -1 on the other kinds, the same
    // value `listening` has at rest, so compare the two only after checking the kind.
    int action = -1;
};

}  // namespace

// Built once and kept for the screen's life. It holds references to the engine, the router and
// perhaps the caller's settings, so those must outlive it.
struct SettingsScreen::State {
    State(Engine& e, InputRouter& r, SettingsTargets t)
        : engine(e), router(r), targets(std::move(t)), s(targets.settings ? *targets.settings : own) {
        // An empty path means the client's usual settings file. This must be settled before the
        // load below, which reads from it.
        file = targets.file.empty() ? defaultSettingsFile() : targets.file;
        // Settings handed in by the caller are taken as they are. Otherwise the file is loaded
        // into `own`, which `s` is already bound to, so the rest of the code sees the loaded
        // values through `s`.
        if (!targets.settings) own = loadClientSettings(file, engine.log());
        if (s.displayMode != ClientSettings::DisplayMode::Windowed) lastFullscreen = s.displayMode;
    }
    Engine& engine;
    InputRouter& router;
    // The window, renderer, audio and settings pointers may each be null; the code that uses one
    // checks it and does without.
    SettingsTargets targets;
    ClientSettings own;
    // Either the caller's settings or `own`. It is initialised from `targets`, so it must stay
    // declared after it: members are initialised in the order of declaration.
    ClientSettings& s;
    std::filesystem::path file;

    Section section = Section::Video;
    // The focused row of the section; past the rows, Defaults and then Back; -1 while only the
    // mouse is used (nothing lit until a key or the pad moves).
    int focus = -1;
    // An index into Bindings::actions(), -1 for none. It stays set while the swap question is
    // shown, since the answer needs to know which action asked.
    int listening = -1;  // the action waiting for its new key
    // The key waiting for the player's word, and the action that holds it now.
    std::string askedKey, askedHolder;
    int dragging = -1;  // the slider row under the held mouse button
    // The open state sync() saw last; the difference from open() is what marks an opening or a
    // closing.
    bool wasOpen = false;
    // Two stores, two flags: `unsaved` stands for the settings file, `bindingsUnsaved` for what
    // the router saves. A rebound key does not use the second flag, as it is saved on the spot.
    bool unsaved = false, bindingsUnsaved = false;
    int stickX = 0, stickY = 0;  // the direction the stick last moved the focus, until it rests
    // The mode toggleFullscreen() goes to from a window. Borderless is used until another
    // fullscreen mode has been seen.
    ClientSettings::DisplayMode lastFullscreen = ClientSettings::DisplayMode::Borderless;

    // The scene's link, and what the last one said of the game's volumes.
    Ref<kit::DesktopLink> link;
    // Names of the game's volumes in Prefs. They are kept even when the link is gone, so a volume
    // can still be stored under its key.
    std::string musicKey, effectsKey;
    float musicDefault = ClientSettings{}.musicVolume, effectsDefault = ClientSettings{}.effectsVolume;

    bool open() const { return router.settingsOpen(); }

    // Turns a mouse position, counted from the window's top left, into reference units counted
    // from the bottom left. In a 1920 by 1080 window the point (960, 270) becomes x = 960 * 1280 /
    // 1920 = 640 and y = 720 - 270 * 720 / 1080 = 540.
    glm::vec2 reference(Uint32 windowId, int x, int y) const {
        const Screen& screen = engine.service<Screen>();
        float ww = static_cast<float>(screen.width()), wh = static_cast<float>(screen.height());
        // SDL reports the mouse in window units, which on a high-density display are not pixels,
        // so the window's own size is preferred. The Screen's size stands in when video is not
        // started, the window is unknown or its size is zero.
        if (SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId) : nullptr) {
            int iw = 0, ih = 0;
            SDL_GetWindowSize(w, &iw, &ih);
            if (iw > 0 && ih > 0) ww = static_cast<float>(iw), wh = static_cast<float>(ih);
        }
        return {static_cast<float>(x) * kRefWidth / ww, kRefHeight - static_cast<float>(y) * kRefHeight / wh};
    }

    // Saving and applying ------------------------------------------------------------------

    void save() {
        // Only the store that changed is written, so this can be called after every event without
        // touching the disk each time.
        if (unsaved) saveClientSettings(file, s, engine.log());
        if (bindingsUnsaved) router.saveBindings();
        unsaved = bindingsUnsaved = false;
    }
    // A drag saves when the button is let go, not at every move.
    void saveUnlessDragging() {
        if (dragging < 0) save();
    }

    void applyDisplay() {
        if (!targets.window) return;
        targets.window->setDisplayMode(s.displayMode, {s.width, s.height});
        // The Screen is given the size the window reports after the change, not the size asked
        // for, so the order of these two calls matters.
        engine.service<Screen>().setSize(targets.window->widthPx(), targets.window->heightPx());
    }
    // Hands over both values whichever slider moved; the renderer just keeps them for its next
    // frame.
    void applyView() {
        if (!targets.renderer) return;
        targets.renderer->setFieldOfView(s.fieldOfView);
        targets.renderer->setRenderScale(s.renderScale);
    }
    void applyMaster() {
        if (targets.audio) targets.audio->setMasterVolume(s.masterVolume);
    }
    void applyAll() {
        applyDisplay();
        applyView();
        applyMaster();
        // Invert Y is stored with the client's settings but acted on by the bindings, so it has to
        // be copied over whenever it is loaded, changed or reset.
        router.bindings().setInvertY(s.invertY);
        // Only ever turned on here: --house-ads asks for them whatever the file says.
        if (s.houseAds) services::setHouseAds(engine, true);
    }

    // Returns the scene's link, or null. The first one found is kept; while there is none, each
    // call walks the whole scene again. The keys, defaults and current volumes are taken over only
    // at the moment a link is adopted, so later calls do not overwrite what the player set.
    kit::DesktopLink* findLink() {
        if (!link) {
            kit::DesktopLink* found = nullptr;
            engine.scene().forEachObject([&](GameObject& go) {
                if (!found) found = go.getComponent<kit::DesktopLink>();
            });
            if (found) {
                link = found;
                musicKey = found->musicKey;
                effectsKey = found->effectsKey;
                musicDefault = found->musicDefault;
                effectsDefault = found->effectsDefault;
                // The game's saved volumes are the truth: the screen shows what the game plays.
                Prefs& prefs = engine.prefs();
                if (!musicKey.empty()) s.musicVolume = prefs.getFloat(musicKey, musicDefault);
                if (!effectsKey.empty()) s.effectsVolume = prefs.getFloat(effectsKey, effectsDefault);
            }
        }
        return link.get();
    }

    // Through the game's own calls when the scene names them, so the game stores the key and
    // changes what plays as its own slider would; a scene without a link only has the key set.
    void setMusic(float v) {
        s.musicVolume = v;
        // findLink() runs before `musicKey` is tested below, because finding a link is what fills
        // the key in.
        if (kit::DesktopLink* l = findLink(); l && !l->onMusicVolume.empty()) {
            invokeUiBindings(l->onMusicVolume, *l, "musicVolume", Value(v));
        } else if (!musicKey.empty()) {
            // Reached when the link names no call for the music volume, or when there is no link
            // now but an earlier one left its key.
            engine.prefs().setFloat(musicKey, v);
        }
    }
    void setEffects(float v) {
        s.effectsVolume = v;
        kit::DesktopLink* l = findLink();
        if (l && !l->onEffectsVolume.empty()) {
            invokeUiBindings(l->onEffectsVolume, *l, "effectsVolume", Value(v));
        } else if (!effectsKey.empty()) {
            engine.prefs().setFloat(effectsKey, v);
        }
        // The key or the game's call above is enough for sounds made from now on. The walk below
        // is needed only when the link lists fields that hold a copy of the volume.
        if (!l || l->effectsVolumeFields.empty()) return;
        // What took the old volume when it was made plays its next sound at the new one.
        std::string error;
        engine.scene().forEachObject([&](GameObject& go) {
            for (const auto& c : go.components()) {
                for (const std::string& name : l->effectsVolumeFields) {
                    // A field is matched by name alone, whatever the component's type, so each
                    // listed name reaches every component that has such a field. Components
                    // without it are skipped.
                    if (const FieldInfo* f = c->typeInfo().findField(name)) f->set(*c, Value(v), error);
                }
            }
        });
    }

    // Rows -------------------------------------------------------------------------------------

    SettingsRow choice(std::string label, std::string value, std::function<void(int)> step) {
        // The kind is left at its default, which is Choice.
        SettingsRow r;
        r.label = std::move(label);
        r.value = std::move(value);
        r.step = std::move(step);
        return r;
    }
    SettingsRow toggleRow(std::string label, bool& field, std::function<void()> apply = {}) {
        // The direction is ignored, since a step either way flips the value. `field` is captured
        // by reference and must outlive the row, which holds for members of `s`. `apply` runs
        // after the flip because it reads the new value.
        return choice(std::move(label), onOff(field), [this, &field, apply](int) {
            field = !field;
            if (apply) apply();
            unsaved = true;
        });
    }
    // A slider between lo and hi in steps of `stepSize`; `set` takes the new value.
    SettingsRow slider(std::string label, float value, float lo, float hi, float stepSize, std::string text,
                       std::function<void(float)> set) {
        SettingsRow r;
        r.kind = SettingsRowKind::Slider;
        r.label = std::move(label);
        r.value = std::move(text);
        // The place along the bar: 0 at lo, 1 at hi. hi must be greater than lo, or this divides
        // by zero. A stored value outside the range is drawn at the nearer end.
        r.fill = std::clamp((value - lo) / (hi - lo), 0.0f, 1.0f);
        // Steps are counted from zero, not from lo, and the clamp comes last so that the ends can
        // be reached even when they are not whole steps. With steps of 0.05, 0.33 / 0.05 = 6.6
        // rounds to 7 and gives 0.35.
        auto snapped = [lo, hi, stepSize](float v) { return std::clamp(std::round(v / stepSize) * stepSize, lo, hi); };
        // The value is the one from when the row was built: stepping the same row object twice
        // would give the same result twice. Callers build the rows anew for each event.
        r.step = [value, stepSize, snapped, set](int d) { set(snapped(value + static_cast<float>(d) * stepSize)); };
        // A place before 0 or past 1 counts as the end, so a drag may run off the bar.
        r.setFill = [lo, hi, snapped, set](float t) { set(snapped(lo + std::clamp(t, 0.0f, 1.0f) * (hi - lo))); };
        return r;
    }

    // The window's sizes with the current one added if it is missing, so videoRows() can rely on
    // finding it. Without a window the current size is the only entry.
    std::vector<Resolution> resolutionChoices() const {
        std::vector<Resolution> list = targets.window ? targets.window->resolutions() : std::vector<Resolution>{};
        const Resolution current{s.width, s.height};
        if (std::find(list.begin(), list.end(), current) == list.end()) {
            // upper_bound needs the window's list to be in the same order as the comparison: by
            // width, then by height. Between 1280 by 720 and 1920 by 1080, a current size of 1600
            // by 900 lands in the middle.
            list.insert(std::upper_bound(list.begin(),
                                         list.end(),
                                         current,
                                         [](const Resolution& a, const Resolution& b) {
                                             return a.width != b.width ? a.width < b.width : a.height < b.height;
                                         }),
                        current);
        }
        return list;
    }

    std::vector<SettingsRow> videoRows() {
        using Mode = ClientSettings::DisplayMode;
        std::vector<SettingsRow> rows;
        const std::vector<Resolution> sizes = resolutionChoices();
        // A valid index in every case, since resolutionChoices() makes sure the current size is in
        // the list.
        const int at =
            static_cast<int>(std::find(sizes.begin(), sizes.end(), Resolution{s.width, s.height}) - sizes.begin());
        SettingsRow size =
            choice("Resolution",
                   s.displayMode == Mode::Borderless ? "the desktop's"
                                                     : std::to_string(s.width) + " \u00d7 " + std::to_string(s.height),
                   [this, sizes, at](int d) {
                       // Sizes stop at either end, unlike the modes and presets below, which go
                       // round. The list has at least one entry, so the upper limit is never below
                       // zero.
                       const int next = std::clamp(at + d, 0, static_cast<int>(sizes.size()) - 1);
                       s.width = sizes[static_cast<std::size_t>(next)].width;
                       s.height = sizes[static_cast<std::size_t>(next)].height;
                       applyDisplay();
                       unsaved = true;
                   });
        // Borderless is always the desktop's own size.
        size.enabled = s.displayMode != Mode::Borderless;
        rows.push_back(std::move(size));
        // Indexed by the number of the DisplayMode; the order must follow the enum.
        static constexpr const char* kModes[] = {"Windowed", "Fullscreen", "Borderless"};
        rows.push_back(choice("Display mode", kModes[static_cast<int>(s.displayMode)], [this](int d) {
            // Adding 3 keeps the sum from going negative, where % would give a negative result:
            // from 0, a step down is (0 - 1 + 3) % 3 = 2, the last mode.
            s.displayMode = static_cast<Mode>((static_cast<int>(s.displayMode) + d + 3) % 3);
            if (s.displayMode != Mode::Windowed) lastFullscreen = s.displayMode;
            applyDisplay();
            unsaved = true;
        }));
        rows.push_back(toggleRow("Vertical sync", s.vsync, [this] {
            if (targets.window) targets.window->setVsync(s.vsync);
        }));
        rows.push_back(slider("Field of view",
                              s.fieldOfView,
                              ClientSettings::kMinFieldOfView,
                              ClientSettings::kMaxFieldOfView,
                              5,
                              formatted("%.0f\u00b0", static_cast<double>(s.fieldOfView)),
                              [this](float v) {
                                  s.fieldOfView = v;
                                  applyView();
                                  unsaved = true;
                              }));
        rows.push_back(slider("Render scale",
                              s.renderScale,
                              ClientSettings::kMinRenderScale,
                              ClientSettings::kMaxRenderScale,
                              0.05f,
                              percent(s.renderScale),
                              [this](float v) {
                                  s.renderScale = v;
                                  applyView();
                                  unsaved = true;
                              }));
        // The client draws at what this shows from the next frame; a --quality of the run gives
        // way to the player's pick.
        rows.push_back(choice("Quality", qualityPresetName(s.drawnQuality()), [this](int d) {
            // Ultra must remain the last preset, as the count is taken from it.
            constexpr int kPresets = static_cast<int>(QualityPreset::Ultra) + 1;
            // Steps from the preset in use, which may be the run's own, not from the saved one. It
            // must be read before the next line drops the run's choice.
            s.quality = static_cast<QualityPreset>((static_cast<int>(s.drawnQuality()) + d + kPresets) % kPresets);
            s.qualityThisRun.reset();
            unsaved = true;
        }));
        return rows;
    }

    // The fixed rows come first, then a heading, then one row for each action in the order of
    // Bindings::actions(). With three rows ahead of them, action 0 is row 3.
    std::vector<SettingsRow> controlRows() {
        std::vector<SettingsRow> rows;
        Bindings& b = router.bindings();
        rows.push_back(slider("Mouse sensitivity",
                              b.mouseSensitivity(),
                              Bindings::kMinSensitivity,
                              Bindings::kMaxSensitivity,
                              0.1f,
                              formatted("%.1f", static_cast<double>(b.mouseSensitivity())),
                              [this](float v) {
                                  // Sensitivity belongs to the bindings, not to the client's
                                  // settings, hence the other flag.
                                  router.bindings().setMouseSensitivity(v);
                                  bindingsUnsaved = true;
                              }));
        rows.push_back(toggleRow("Invert Y", s.invertY, [this] { router.bindings().setInvertY(s.invertY); }));
        SettingsRow heading;
        heading.kind = SettingsRowKind::Heading;
        rows.push_back(heading);
        const auto& actions = Bindings::actions();
        for (std::size_t i = 0; i < actions.size(); ++i) {
            SettingsRow r;
            r.kind = SettingsRowKind::Action;
            // More than a caption: drawRow() looks up the action's keys by this text, so it must
            // stay the action's exact name.
            r.label = actions[i].name;
            r.action = static_cast<int>(i);
            rows.push_back(std::move(r));
        }
        return rows;
    }

    std::vector<SettingsRow> audioRows() {
        std::vector<SettingsRow> rows;
        rows.push_back(slider("Master volume", s.masterVolume, 0, 1, 0.05f, percent(s.masterVolume), [this](float v) {
            s.masterVolume = v;
            applyMaster();
            unsaved = true;
        }));
        // Called before the volumes are read for the two rows below, so a link that has just
        // appeared already shows the game's stored values.
        findLink();
        rows.push_back(
            slider("Music", s.musicVolume, 0, 1, 0.05f, percent(s.musicVolume), [this](float v) { setMusic(v); }));
        rows.push_back(slider("Effects", s.effectsVolume, 0, 1, 0.05f, percent(s.effectsVolume), [this](float v) {
            setEffects(v);
        }));
        return rows;
    }

    std::vector<SettingsRow> gameRows() {
        using Style = ClientSettings::CrosshairStyle;
        std::vector<SettingsRow> rows;
        rows.push_back(toggleRow("Subtitles", s.subtitles));
        static constexpr const char* kStyles[] = {"Lines", "Dot", "Circle"};
        rows.push_back(choice("Crosshair", kStyles[static_cast<int>(s.crosshairStyle)], [this](int d) {
            s.crosshairStyle = static_cast<Style>((static_cast<int>(s.crosshairStyle) + d + 3) % 3);
            unsaved = true;
        }));
        static constexpr const char* kColours[] = {"White", "Yellow", "Cyan", "Magenta"};
        // The setting is a plain int that indexes the names, so it is brought into range before
        // use. Stepping then starts from the colour shown; from 0, a step down goes to the last
        // one.
        const int colour = std::clamp(s.crosshairColour, 0, ClientSettings::kCrosshairColours - 1);
        SettingsRow c = choice("Crosshair colour", kColours[colour], [this, colour](int d) {
            s.crosshairColour = (colour + d + ClientSettings::kCrosshairColours) % ClientSettings::kCrosshairColours;
            unsaved = true;
        });
        c.swatch = crosshairColour(colour);
        rows.push_back(std::move(c));
        // This row turns the ads off as well as on, unlike applyAll().
        rows.push_back(toggleRow("House ads", s.houseAds, [this] { services::setHouseAds(engine, s.houseAds); }));
        return rows;
    }

    // Builds the section's rows from the settings as they are now. A row's index is also its place
    // on the screen and the meaning of `focus` and `dragging`, so the order within a section must
    // not change between two calls of the same state.
    std::vector<SettingsRow> rows() {
        switch (section) {
            case Section::Video: return videoRows();
            case Section::Controls: return controlRows();
            case Section::Audio: return audioRows();
            case Section::Game: return gameRows();
        }
        return {};
    }

    // Puts back the defaults of the section on show and applies them; the other sections keep
    // their values.
    void resetSection() {
        const ClientSettings d;
        switch (section) {
            case Section::Video:
                s.width = d.width;
                s.height = d.height;
                s.displayMode = d.displayMode;
                s.vsync = d.vsync;
                s.fieldOfView = d.fieldOfView;
                s.renderScale = d.renderScale;
                s.quality = d.quality;
                s.qualityThisRun.reset();
                applyDisplay();
                // applyDisplay() covers only mode and size, so vertical sync is applied
                // separately.
                if (targets.window) targets.window->setVsync(s.vsync);
                applyView();
                break;
            case Section::Controls:
                router.bindings().resetToDefaults();
                s.invertY = d.invertY;
                // Invert Y has its default in ClientSettings, so it is handed to the bindings
                // after their own reset.
                router.bindings().setInvertY(s.invertY);
                bindingsUnsaved = true;
                break;
            case Section::Audio:
                s.masterVolume = d.masterVolume;
                applyMaster();
                // The defaults here are the game's, as the link gave them, and go through the same
                // path as a moved slider. Without a link they are those of ClientSettings.
                setMusic(musicDefault);
                setEffects(effectsDefault);
                break;
            case Section::Game:
                s.subtitles = d.subtitles;
                s.crosshairStyle = d.crosshairStyle;
                s.crosshairColour = d.crosshairColour;
                s.houseAds = d.houseAds;
                services::setHouseAds(engine, s.houseAds);
                break;
        }
        unsaved = true;
    }

    // Opening, closing, moving about ---------------------------------------------------------

    void stopListening() {
        // These three are cleared together: a pending question makes sense only while an action is
        // waiting for its key.
        listening = -1;
        askedKey.clear();
        askedHolder.clear();
    }
    // Whoever opened it (F1 reaches the input first), the screen starts afresh each time.
    void sync() {
        // Acts only on the change from closed to open or back, so calling it often costs nothing
        // and changes nothing. It is called around events, after steps and before drawing, because
        // the router can open or close the screen on its own.
        if (open() && !wasOpen) {
            stopListening();
            focus = -1;
            dragging = -1;
            stickX = stickY = 0;
        }
        if (!open() && wasOpen) {
            dragging = -1;
            // Closing in the middle of a drag would otherwise lose the value, as saving is held
            // back until the button is released.
            save();
        }
        wasOpen = open();
    }
    void setOpen(bool on) {
        stopListening();
        router.setSettingsOpen(on);
        sync();
    }
    void showSection(Section next) {
        section = next;
        stopListening();
        dragging = -1;
        // The row counts differ between sections, so an old focus could point at something else.
        // If only the mouse is in use, nothing is lit.
        if (focus >= 0) focus = 0;
    }
    void nextSection(int d) {
        // Goes round at both ends: from the first of four, a step back is (0 - 1 + 4) % 4 = 3.
        showSection(static_cast<Section>((static_cast<int>(section) + d + kSections) % kSections));
    }

    // Up and down over the rows that take a change, then Defaults and Back.
    void move(int d) {
        const std::vector<SettingsRow> all = rows();
        const int n = static_cast<int>(all.size());
        // The first key press only lights the first row, so the player sees where the focus is
        // before anything moves.
        if (focus < 0) {
            focus = 0;
            return;
        }
        int next = focus;
        // Steps past headings and stops once outside the rows. In Controls, down from row 1 meets
        // the heading at 2 and ends at 3.
        do {
            next += d;
        } while (next >= 0 && next < n && all[static_cast<std::size_t>(next)].kind == SettingsRowKind::Heading);
        // Place n is Defaults and n + 1 is Back. At the top and at Back the focus stays put and
        // does not go round.
        focus = std::clamp(next, 0, n + 1);
    }
    void side(int d) {
        std::vector<SettingsRow> all = rows();
        const int n = static_cast<int>(all.size());
        if (focus < 0) {
            focus = 0;
        } else if (focus < n) {
            SettingsRow& r = all[static_cast<std::size_t>(focus)];
            // Headings and actions have no step, so left and right do nothing on them.
            if (r.step && r.enabled) r.step(d);
        } else {
            // The two buttons stand outside the rows: left picks Defaults, right picks Back.
            focus = d < 0 ? n : n + 1;
        }
    }
    // Enter, Space or the pad's A on the focused place. A slider does not react, as it has no
    // single next value to go to.
    void activate() {
        std::vector<SettingsRow> all = rows();
        const int n = static_cast<int>(all.size());
        if (focus < 0) {
            focus = 0;
        } else if (focus < n) {
            SettingsRow& r = all[static_cast<std::size_t>(focus)];
            if (r.kind == SettingsRowKind::Action) {
                listening = r.action;
            } else if (r.kind == SettingsRowKind::Choice && r.enabled) {
                r.step(1);
            }
        } else if (focus == n) {
            resetSection();
        } else {
            setOpen(false);
        }
    }

    // Rebinding --------------------------------------------------------------------------------

    const ActionDef* listeningAction() const {
        // Checks the index against the list, so callers need only test for null.
        const auto& actions = Bindings::actions();
        return listening >= 0 && listening < static_cast<int>(actions.size())
                   ? &actions[static_cast<std::size_t>(listening)]
                   : nullptr;
    }
    bool asking() const { return !askedKey.empty(); }

    // A key that another action holds is not taken from it unasked: the player swaps or cancels.
    void rebind(const std::string& key) {
        // A key without a name cannot be bound, so it ends the rebinding and leaves the old keys
        // alone.
        const ActionDef* a = listeningAction();
        if (!a || key.empty()) {
            stopListening();
            return;
        }
        if (const ActionDef* holder = router.bindings().holderBesides(a->name, key)) {
            askedKey = key;
            askedHolder = holder->name;
            // `listening` is left set on purpose: answer() needs the action that asked.
            return;
        }
        if (router.bindings().bind(a->name, key)) router.saveBindings();
        stopListening();
    }

    // Takes the player's word on the question. The swap is saved only if the bindings accepted it;
    // either answer ends the rebinding.
    void answer(bool swap) {
        if (const ActionDef* a = listeningAction(); a && swap && router.bindings().swap(a->name, askedKey)) {
            router.saveBindings();
        }
        stopListening();
    }

    // What the question says: whose key it is, and what a swap would leave that action with.
    std::vector<std::string> question() const {
        const ActionDef* a = listeningAction();
        if (!a || !asking()) return {};
        const std::vector<std::string> traded = router.bindings().keysOfKind(a->name, askedKey);
        std::string joined;
        // Each key gets its own quotes: Q and E become "Q", "E".
        for (const std::string& k : traded) joined += (joined.empty() ? "\"" : ", \"") + k + "\"";
        return {"\"" + askedKey + "\" is already the key of " + askedHolder + ".",
                traded.empty() ? "Swap gives it to " + a->name + " and leaves " + askedHolder + " without one."
                               : "Swap gives it to " + a->name + "; " + askedHolder + " takes " + joined + "."};
    }

    // The mouse ----------------------------------------------------------------------------------

    void press(const glm::vec2& p) {
        // While the question is up, a click anywhere but on its two buttons is swallowed, so
        // nothing behind the panel can change.
        if (asking()) {
            if (SettingsLayout::swapButton().contains(p)) answer(true);
            if (SettingsLayout::cancelButton().contains(p)) answer(false);
            return;
        }
        for (int i = 0; i < kSections; ++i) {
            if (SettingsLayout::tab(i).contains(p)) {
                showSection(static_cast<Section>(i));
                return;
            }
        }
        std::vector<SettingsRow> all = rows();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const int row = static_cast<int>(i);
            if (!SettingsLayout::row(row).contains(p)) continue;
            SettingsRow& r = all[i];
            if (r.kind == SettingsRowKind::Heading) return;
            // The click moves the focus only if keys or the pad already lit one; a player using
            // just the mouse sees no focus.
            if (focus >= 0) focus = row;
            if (r.kind == SettingsRowKind::Action) {
                listening = r.action;
                return;
            }
            if (!r.enabled) return;
            const SettingsLayout::Box bar = SettingsLayout::bar(row);
            // Tested first, because for a Choice the last branch takes the whole rest of the row
            // as a step up.
            if (SettingsLayout::stepDown(row).contains(p)) {
                r.step(-1);
            } else if (r.kind == SettingsRowKind::Slider && p.x >= bar.x && p.x < bar.x + bar.w) {
                dragging = row;
                // The value jumps to the pressed point before any movement: 50 units into a bar
                // 200 wide is a quarter of the range. From here until release, mouse motion goes
                // to drag().
                r.setFill((p.x - bar.x) / bar.w);
            } else if (r.kind == SettingsRowKind::Choice || SettingsLayout::stepUp(row).contains(p)) {
                r.step(1);
            }
            return;
        }
        if (SettingsLayout::defaultsButton().contains(p)) {
            resetSection();
        } else if (SettingsLayout::backButton().contains(p)) {
            setOpen(false);
        }
    }

    void drag(const glm::vec2& p) {
        std::vector<SettingsRow> all = rows();
        // Guards the index below in case the section now has fewer rows than when the drag began.
        if (dragging >= static_cast<int>(all.size())) return;
        const SettingsLayout::Box bar = SettingsLayout::bar(dragging);
        // Only x counts, so the pointer may leave the row, and setFill() limits what lies past the
        // ends.
        all[static_cast<std::size_t>(dragging)].setFill((p.x - bar.x) / bar.w);
    }

    // The pad's stick moves the focus a step at a time, as the arrows do.
    void stick(Uint8 axis, Sint16 raw) {
        const float v = static_cast<float>(raw) / 32767.0f;
        // Each axis remembers its own last direction, so holding one does not block the other.
        int& last = axis == SDL_CONTROLLER_AXIS_LEFTX ? stickX : stickY;
        if (std::fabs(v) < kStickRest) {
            last = 0;
            return;
        }
        const int dir = v > 0 ? 1 : -1;
        // One push gives one step: 0.7 moves, easing back to 0.5 does nothing, and 0.2 rearms it.
        // A swing straight to the other side moves at once, since the direction differs from the
        // last.
        if (std::fabs(v) < kStickPush || dir == last) return;
        last = dir;
        // SDL's stick points down for positive y, as the rows run.
        if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
            side(dir);
        } else {
            move(dir);
        }
    }

    // Events -------------------------------------------------------------------------------------

    void key(const SDL_KeyboardEvent& e) {
        const SDL_Keycode k = e.keysym.sym;
        if (asking()) {
            // If the key just pressed for the rebinding was Enter and raised this question,
            // holding it down would repeat and answer yes before the player had read it.
            if (e.repeat) return;
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER) answer(true);
            if (k == SDLK_ESCAPE) answer(false);
            if (k == SDLK_F1) setOpen(false);
            return;
        }
        if (listening >= 0) {
            // The Enter or Space that started the rebinding may still be held; its repeats must
            // not be taken as the new key.
            if (e.repeat) return;
            // Escape gives up the rebinding; F1 and Tab belong to the client itself.
            if (k == SDLK_ESCAPE || k == SDLK_F1 || k == SDLK_TAB) {
                stopListening();
            } else {
                rebind(keyName(k));
            }
            return;
        }
        // Held arrows repeat, as a list's do; everything else acts once a press.
        switch (k) {
            case SDLK_UP: move(-1); return;
            case SDLK_DOWN: move(1); return;
            case SDLK_LEFT: side(-1); return;
            case SDLK_RIGHT: side(1); return;
            default: break;
        }
        // From here on a held key must not act again: a repeating Enter would run through a row's
        // choices or start rebinding at once.
        if (e.repeat) return;
        switch (k) {
            case SDLK_ESCAPE:
            case SDLK_F1: setOpen(false); return;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE: activate(); return;
            case SDLK_TAB: nextSection((e.keysym.mod & KMOD_SHIFT) ? -1 : 1); return;
            case SDLK_PAGEUP: nextSection(-1); return;
            case SDLK_PAGEDOWN: nextSection(1); return;
            default: return;
        }
    }

    void padButton(Uint8 button) {
        // The pad answers as pads do: A agrees, B backs out.
        if (asking()) {
            if (button == SDL_CONTROLLER_BUTTON_A) answer(true);
            if (button == SDL_CONTROLLER_BUTTON_B) answer(false);
            return;
        }
        if (listening >= 0) {
            const std::string name = controllerButtonName(button);
            // A button without a name leaves the screen waiting, where an empty name passed to
            // rebind() would end it. B and Start get no special treatment here: if they have a
            // name, they are offered as the new key.
            if (!name.empty()) rebind(name);
            return;
        }
        switch (button) {
            case SDL_CONTROLLER_BUTTON_A: activate(); return;
            case SDL_CONTROLLER_BUTTON_B:
            case SDL_CONTROLLER_BUTTON_START: setOpen(false); return;
            case SDL_CONTROLLER_BUTTON_DPAD_UP: move(-1); return;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: move(1); return;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: side(-1); return;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: side(1); return;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: nextSection(-1); return;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: nextSection(1); return;
            default: return;
        }
    }

    // Drawing ------------------------------------------------------------------------------------

    void drawRow(Painter& p, const SettingsRow& r, int i) const {
        const SettingsLayout::Box box = SettingsLayout::row(i);
        if (r.kind == SettingsRowKind::Heading) {
            p.text(box.x + 10, box.y + 5, 13, "Action", kDim);
            p.text(SettingsLayout::keyCell(0).x + 6, box.y + 5, 13, "Keyboard / mouse", kDim);
            p.text(SettingsLayout::padCell(0).x + 6, box.y + 5, 13, "Controller", kDim);
            return;
        }
        const bool lit = focus == i;
        // The kind is checked because the other rows have action -1, which equals `listening` when
        // nothing is waiting; without it they would all light up.
        const bool waiting = r.kind == SettingsRowKind::Action && listening == r.action;
        // Waiting for a key wins over focus, and the gold edge below still shows that the row is
        // focused.
        p.rect(box.x, box.y, box.w, box.h, waiting ? kRowListening : lit ? kRowFocused : kRow);
        if (lit) p.rect(box.x, box.y, 4, box.h, kGold);
        p.text(box.x + 10, box.y + 5, 15, r.label, r.enabled ? kText : kGreyed);
        if (r.kind == SettingsRowKind::Action) {
            // The key and pad cells are placed by the action's index, while the row's box is
            // placed by its row index. The layout has to keep the two on the same line.
            const int a = r.action;
            if (waiting) {
                p.text(SettingsLayout::keyCell(a).x + 6, box.y + 5, 15, "press a key or a pad button...", kText);
                return;
            }
            std::vector<std::string> keyboard, pad;
            // An action's keys come as one list; they are split here into the keyboard and mouse
            // column and the controller column.
            for (const std::string& k : router.bindings().keys(r.label)) {
                (Bindings::isControllerKey(k) ? pad : keyboard).push_back(k);
            }
            p.text(SettingsLayout::keyCell(a).x + 6, box.y + 5, 15, joinKeys(keyboard), kDim);
            p.text(SettingsLayout::padCell(a).x + 6, box.y + 5, 15, joinKeys(pad), kDim);
            return;
        }
        const Color ink = r.enabled ? kText : kGreyed;
        const SettingsLayout::Box down = SettingsLayout::stepDown(i), up = SettingsLayout::stepUp(i);
        p.rect(down.x, down.y, down.w, down.h, kControlFill);
        p.text(down.x + 9, down.y + 4, 15, "<", ink);
        p.rect(up.x, up.y, up.w, up.h, kControlFill);
        p.text(up.x + 9, up.y + 4, 15, ">", ink);
        if (r.kind == SettingsRowKind::Slider) {
            const SettingsLayout::Box bar = SettingsLayout::bar(i);
            p.rect(bar.x, bar.y, bar.w, bar.h, kBarTrack);
            p.rect(bar.x, bar.y, bar.w * r.fill, bar.h, kGold);
            p.text(box.x + 250, box.y + 5, 15, r.value, kDim);
        } else {
            p.text(down.x + 44, box.y + 5, 15, r.value, ink);
            // The swatch is drawn just left of the ">" button, on rows that have one.
            if (r.swatch) p.rect(up.x - 40, box.y + 4, 28, box.h - 8, *r.swatch);
        }
    }

    // Paints from back to front: shade, title, tabs, rows, buttons, hints, and the question last
    // so that it covers everything else.
    void draw(Painter& p) {
        p.rect(0, 0, kRefWidth, kRefHeight, kShade);
        p.text(SettingsLayout::kLeft, 676, 30, "Settings", kText);
        for (int i = 0; i < kSections; ++i) {
            const SettingsLayout::Box tab = SettingsLayout::tab(i);
            const bool current = static_cast<int>(section) == i;
            p.rect(tab.x, tab.y, tab.w, tab.h, current ? kGold : kControlFill);
            p.text(tab.x + 16, tab.y + 9, 17, kSectionNames[i], current ? kInk : kText);
        }
        const std::vector<SettingsRow> all = rows();
        for (std::size_t i = 0; i < all.size(); ++i) drawRow(p, all[i], static_cast<int>(i));
        const int n = static_cast<int>(all.size());
        // A focused button gets a gold line along its bottom and top edges, where a row gets a
        // gold bar at its left.
        auto button = [&p](const SettingsLayout::Box& box, std::string_view label, bool lit) {
            p.rect(box.x, box.y, box.w, box.h, kControlFill);
            if (lit) {
                p.rect(box.x, box.y, box.w, 3, kGold);
                p.rect(box.x, box.y + box.h - 3, box.w, 3, kGold);
            }
            p.text(box.x + 16, box.y + 10, 18, label, kText);
        };
        // n and n + 1 are the same two places that move(), side() and activate() use; change them
        // together.
        button(SettingsLayout::defaultsButton(), "Defaults", focus == n);
        button(SettingsLayout::backButton(), "Back", focus == n + 1);
        const char* howTo = section == Section::Controls
                                ? "Pick an action, then press its new key, mouse button or pad button."
                                : "Changes take effect at once and are saved.";
        p.text(SettingsLayout::kLeft, 36, 14, howTo, kDim);
        p.text(SettingsLayout::kLeft,
               18,
               14,
               "Arrows or the pad move and change; Enter or A picks; Tab or LB / RB switch sections; Esc or B: back.",
               kDim);
        if (asking()) {
            const auto panel = SettingsLayout::conflictPanel();
            // A second shade over the finished screen dims it, so that the question stands out.
            p.rect(0, 0, kRefWidth, kRefHeight, kShade);
            p.rect(panel.x, panel.y, panel.w, panel.h, kPanel);
            p.rect(panel.x, panel.y + panel.h - 4, panel.w, 4, kRowListening);
            const std::vector<std::string> lines = question();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // y runs up, so later lines subtract more: the first sits 40 units below the
                // panel's top, the second 68.
                p.text(panel.x + 20, panel.y + panel.h - 40 - 28 * static_cast<float>(i), 18, lines[i], kText);
            }
            button(SettingsLayout::swapButton(), "Swap", false);
            button(SettingsLayout::cancelButton(), "Cancel", false);
            p.text(panel.x + 20, panel.y + 64, 14, "Enter or the pad's A swaps; Esc or B cancels.", kDim);
        }
    }
};

// The link is looked for first, so the game's stored volumes are in the settings before those are
// applied.
SettingsScreen::SettingsScreen(Engine& engine, ClientInput& input, SettingsTargets targets)
    : state_(std::make_unique<State>(engine, routerOf(input), std::move(targets))) {
    state_->findLink();
    state_->applyAll();
}

// Defined here, where State is a complete type; the pointer to it could not be destroyed from the
// header.
SettingsScreen::~SettingsScreen() = default;

bool SettingsScreen::open() const { return state_->open(); }

void SettingsScreen::toggle() { state_->setOpen(!open()); }

SettingsScreen::Section SettingsScreen::section() const { return state_->section; }

void SettingsScreen::showSection(Section section) { state_->showSection(section); }

// A live reference, not a copy: it shows later changes and is valid as long as the settings it
// refers to.
const ClientSettings& SettingsScreen::settings() const { return state_->s; }

// To be called after the scene has stepped, so a request made in that step opens the screen
// straight away. Without a link in the scene there is nothing to ask.
void SettingsScreen::afterStep() {
    State& s = *state_;
    s.sync();
    kit::DesktopLink* link = s.findLink();
    if (!link) return;
    bool wanted = link->takeSettingsRequest();
    // The scene's own settings dialog never shows on the desktop: this screen is shown instead.
    if (GameObject* standIn = link->settingsStandIn.get(); standIn && standIn->activeSelf()) {
        // Switched off again as soon as it is seen active; its appearing counts as a request for
        // this screen.
        standIn->setActive(false);
        wanted = true;
    }
    // An open screen is left alone, because setOpen(true) would break off a rebinding in progress.
    if (wanted && !open()) s.setOpen(true);
}

// Works with the screen closed too, so it saves by itself and does not rely on onEvent() or a
// closing to do it.
void SettingsScreen::toggleFullscreen() {
    State& s = *state_;
    using Mode = ClientSettings::DisplayMode;
    // Any fullscreen mode goes to a window, and a window goes back to the fullscreen mode used
    // last.
    s.s.displayMode = s.s.displayMode == Mode::Windowed ? s.lastFullscreen : Mode::Windowed;
    s.applyDisplay();
    s.unsaved = true;
    s.save();
}

// Returns true when the screen has taken the event. While closed it takes none, and while open it
// still lets through the kinds it does not know, such as window events.
bool SettingsScreen::onEvent(const SDL_Event& e) {
    if (!open()) return false;
    State& s = *state_;
    // If the router opened the screen since the last call, the old focus, drag and rebinding are
    // cleared before this event is handled.
    s.sync();
    switch (e.type) {
        case SDL_KEYDOWN: s.key(e.key); break;
        case SDL_MOUSEBUTTONDOWN:
            // The question comes before listening, because `listening` is still set while it is
            // shown; the other way round, a click on Swap would be taken as a new key.
            if (s.asking()) {
                if (e.button.button == SDL_BUTTON_LEFT) s.press(s.reference(e.button.windowID, e.button.x, e.button.y));
            } else if (s.listening >= 0) {
                // Any mouse button can become the new key, the left one included, so this click
                // does not reach the row under it.
                s.rebind(mouseButtonName(e.button.button));
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                s.press(s.reference(e.button.windowID, e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // Ending the drag here lets the save below write the final value.
            if (e.button.button == SDL_BUTTON_LEFT) s.dragging = -1;
            break;
        case SDL_MOUSEMOTION:
            if (s.dragging >= 0) s.drag(s.reference(e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_CONTROLLERBUTTONDOWN: s.padButton(e.cbutton.button); break;
        case SDL_CONTROLLERAXISMOTION:
            // The stick is ignored during a rebinding or a question, so the focus cannot wander
            // off the action being changed.
            if (!s.asking() && s.listening < 0 &&
                (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                s.stick(e.caxis.axis, e.caxis.value);
            }
            break;
        // These do nothing here but are still reported as taken while the screen is open.
        case SDL_CONTROLLERBUTTONUP:
        case SDL_KEYUP:
        case SDL_MOUSEWHEEL:
        case SDL_TEXTINPUT: break;
        default: return false;
    }
    // Every event taken ends here, so a change is on disk right after it, except in the middle of
    // a drag.
    s.saveUnlessDragging();
    s.sync();
    return true;
}

void SettingsScreen::draw(Painter& p) {
    State& s = *state_;
    // Has to come before the open check: a closing done by the router is saved here even though
    // nothing is drawn.
    s.sync();
    if (!open()) return;
    s.draw(p);
}

}  // namespace sr::client
