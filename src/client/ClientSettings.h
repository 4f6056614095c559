#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "client/RenderQuality.h"

namespace sr {
class Log;
}

namespace sr::client {

// What a desktop player sets in the Settings screen, beside the key bindings. Saved in the XDG
// config folder and applied at once; every part of the client reads it, only the Settings screen
// writes it.
struct ClientSettings {
    // Video
    enum class DisplayMode { Windowed, Fullscreen, Borderless };
    int width = 1280;
    int height = 720;
    DisplayMode displayMode = DisplayMode::Windowed;
    bool vsync = true;
    float fieldOfView = 60;  // vertical, degrees
    float renderScale = 1;   // of the window's pixels, 0.5 to 1
    // Shadows, lights per object, multisampling: what a frame costs the machine.
    QualityPreset quality = QualityPreset::Medium;
    // --quality: the preset this run draws at instead, never written to the file; the player's
    // own pick in the screen replaces it (and is saved).
    std::optional<QualityPreset> qualityThisRun;
    QualityPreset drawnQuality() const { return qualityThisRun.value_or(quality); }

    // Controls (the sensitivity and the bindings themselves stay in the bindings file)
    bool invertY = false;

    // Audio, 0 to 1
    float masterVolume = 1;
    // The game's own saved volumes ("MusicValue" and "FXValue", which its menu sliders set): the
    // screen reads them from the saved keys when it starts and writes them back through the
    // game's calls, so both always agree. Not in the settings file: one place holds each value.
    float musicVolume = 0.4f;
    float effectsVolume = 0.8f;

    // Game
    bool subtitles = true;
    enum class CrosshairStyle { Lines, Dot, Circle };
    CrosshairStyle crosshairStyle = CrosshairStyle::Lines;
    // Colour-safe choices: white, yellow, cyan, magenta; the enemy reticle keeps its own colour.
    int crosshairColour = 0;

    // House ads (the simulated network fills interstitials only when asked: --house-ads or here)
    bool houseAds = false;

    // The ranges the screen offers and the file may hold; a value outside is brought inside.
    static constexpr float kMinFieldOfView = 50, kMaxFieldOfView = 110;
    static constexpr float kMinRenderScale = 0.5f, kMaxRenderScale = 1;
    static constexpr int kMinWidth = 640, kMinHeight = 360, kMaxSide = 16384;
    static constexpr int kCrosshairColours = 4;
    bool operator==(const ClientSettings&) const = default;
};

// The names the file and the screen use.
const char* displayModeName(ClientSettings::DisplayMode mode);     // "windowed", "fullscreen", "borderless"
const char* crosshairStyleName(ClientSettings::CrosshairStyle s);  // "lines", "dot", "circle"
const char* crosshairColourName(int index);                        // "white", "yellow", "cyan", "magenta"

// settings.json beside bindings.json: $XDG_CONFIG_HOME/strongroom, else ~/.config/strongroom.
std::filesystem::path defaultSettingsFile();

// Every field but the two game volumes and the run's own quality, as one JSON object of named
// entries.
std::string settingsToJson(const ClientSettings& s);
// Entries the text leaves out keep their defaults; numbers out of range are brought inside it.
// Anything else that is wrong (bad JSON, an unknown entry or name, a wrong type) is an error
// naming `label` and the entry, and `out` is left as it was.
bool settingsFromJson(const std::string& text, const std::string& label, ClientSettings& out, std::string& error);

// A missing file gives the defaults. A damaged one is set aside as FILE.damaged-N (the error
// logged, naming the file and the entry) and the defaults are used.
ClientSettings loadClientSettings(const std::filesystem::path& file, Log& log);
bool saveClientSettings(const std::filesystem::path& file, const ClientSettings& s, Log& log);

}  // namespace sr::client
