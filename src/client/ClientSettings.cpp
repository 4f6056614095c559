/*
 * Turns the player's settings into JSON text and back, and keeps them in a file. Loading reads the
 * text, checks every entry against a table of readers and takes over the result only if all of
 * them pass; otherwise the file is set aside and the defaults are used. Saving writes the same
 * entry names that the table knows. The name tables at the top serve both directions: an enum
 * value is an index into its table, and reading searches the table for the name.
 */
#include "client/ClientSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "client/ConfigFile.h"
#include "platform/engine/ContentFile.h"
#include "platform/engine/Log.h"

namespace sr::client {

namespace {

// The order must follow the enumerators of DisplayMode, because names are looked up by the enum's
// number and read back as one. The same holds for the two tables below.
constexpr const char* kModeNames[] = {"windowed", "fullscreen", "borderless"};
constexpr const char* kStyleNames[] = {"lines", "dot", "circle"};
constexpr const char* kColourNames[] = {"white", "yellow", "cyan", "magenta"};
// The presets' own names, as the screen shows them.
constexpr const char* kQualityNames[] = {"Low", "Medium", "High", "Ultra"};
// Catches a preset added or removed without its name, as long as Ultra stays the last one.
static_assert(std::size(kQualityNames) == static_cast<std::size_t>(QualityPreset::Ultra) + 1);
// crosshairColourName clamps to this count, so a shorter table would be read past its end.
static_assert(std::size(kColourNames) == ClientSettings::kCrosshairColours);

// An exact match, capitals included: "Medium" gives 1 and "medium" gives -1, which the caller
// turns into an error.
template <std::size_t N>
int indexOfName(const char* const (&names)[N], const std::string& name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) return static_cast<int>(i);
    }
    return -1;
}

// Builds the list for an error message; the crosshair styles come out as "lines", "dot" or
// "circle".
template <std::size_t N>
std::string choices(const char* const (&names)[N]) {
    std::string s;
    for (std::size_t i = 0; i < N; ++i)
        s += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + "\"" + names[i] + "\"";
    return s;
}

// Whole numbers within what a window can be; a fraction is no size.
bool wholeNumber(const nlohmann::json& v) {
    // JSON has no separate integer type, so 1280.0 passes as a size and 1280.5 does not. The
    // finite test is needed because infinity equals its own floor.
    return v.is_number_integer() ||
           (v.is_number_float() && std::isfinite(v.get<double>()) && v.get<double>() == std::floor(v.get<double>()));
}

}  // namespace

// Indexes without a range check, so the value must be one of the enumerators; the reader below
// produces no other.
const char* displayModeName(ClientSettings::DisplayMode mode) { return kModeNames[static_cast<int>(mode)]; }
const char* crosshairStyleName(ClientSettings::CrosshairStyle s) { return kStyleNames[static_cast<int>(s)]; }
const char* crosshairColourName(int index) {
    // The colour is a plain int, so a stray index is brought inside: 7 gives "magenta" and -1
    // gives "white".
    return kColourNames[std::clamp(index, 0, ClientSettings::kCrosshairColours - 1)];
}

std::filesystem::path defaultSettingsFile() { return configFolder() / "settings.json"; }

std::string settingsToJson(const ClientSettings& s) {
    // Two decimals are all a player can set; the file stays readable by hand.
    auto rounded = [](float v) { return std::round(v * 100.0f) / 100.0f; };
    // The ordered kind keeps entries in the order written here; plain json would sort them by
    // name. An entry added here also needs a reader in settingsFromJson, or the saved file is
    // refused as having an unknown entry.
    nlohmann::ordered_json doc;
    doc["width"] = s.width;
    doc["height"] = s.height;
    doc["displayMode"] = displayModeName(s.displayMode);
    doc["vsync"] = s.vsync;
    doc["fieldOfView"] = rounded(s.fieldOfView);
    doc["renderScale"] = rounded(s.renderScale);
    // Writes the player's own pick and not drawnQuality(), so a preset given for one run stays out
    // of the file.
    doc["quality"] = qualityPresetName(s.quality);
    doc["invertY"] = s.invertY;
    doc["masterVolume"] = rounded(s.masterVolume);
    doc["subtitles"] = s.subtitles;
    doc["crosshairStyle"] = crosshairStyleName(s.crosshairStyle);
    doc["crosshairColour"] = crosshairColourName(s.crosshairColour);
    doc["houseAds"] = s.houseAds;
    return doc.dump(2) + "\n";
}

// Everything is read into a fresh `next`, which replaces `out` only at the very end, so an error
// halfway through leaves no mix of old and new values.
bool settingsFromJson(const std::string& text, const std::string& label, ClientSettings& out, std::string& error) {
    nlohmann::json doc;
    if (std::string message; !parseJsonText(text, doc, message)) {
        error = label + ": not valid JSON (" + message + ")";
        return false;
    }
    if (!doc.is_object()) {
        error = label + ": expected an object of named settings";
        return false;
    }
    // Starts from the defaults and not from `out`, so an entry missing from the text returns to
    // its default.
    ClientSettings next;
    // The game's volumes come from its saved keys, and the run's quality from its command line,
    // never from this file.
    next.musicVolume = out.musicVolume;
    next.effectsVolume = out.effectsVolume;
    next.qualityThisRun = out.qualityThisRun;
    using Reader = std::function<bool(const nlohmann::json&, std::string&)>;
    // These makers return readers that hold a reference to a field of `next`, so they must not
    // outlive this call. On refusal a reader fills `why` and returns false through the comma
    // operator.
    auto flag = [](bool& field) {
        return Reader([&field](const nlohmann::json& v, std::string& why) {
            if (!v.is_boolean()) return why = "must be true or false", false;
            field = v.get<bool>();
            return true;
        });
    };
    // Clamps as a double before narrowing, so a huge value such as 1e300 becomes the upper limit
    // instead of overflowing the float. A field of view of 200 becomes 110.
    auto number = [](float& field, float lo, float hi) {
        return Reader([&field, lo, hi](const nlohmann::json& v, std::string& why) {
            if (!v.is_number() || !std::isfinite(v.get<double>())) return why = "must be a number", false;
            field = static_cast<float>(std::clamp(v.get<double>(), static_cast<double>(lo), static_cast<double>(hi)));
            return true;
        });
    };
    // Clamps before converting to int, as converting a double outside int's range is undefined. A
    // width of 100 becomes 640 and one of 99999 becomes 16384.
    auto side = [](int& field, int lo) {
        return Reader([&field, lo](const nlohmann::json& v, std::string& why) {
            if (!wholeNumber(v)) return why = "must be a whole number of pixels", false;
            field = static_cast<int>(
                std::clamp(v.get<double>(), static_cast<double>(lo), double{ClientSettings::kMaxSide}));
            return true;
        });
    };
    // Serves both the enums and the crosshair colour's int: the name's position is cast to the
    // type of the field. A value that is not a string takes the same path as an unknown name.
    auto name = [](auto& field, const auto& names) {
        return Reader([&field, &names](const nlohmann::json& v, std::string& why) {
            const int i = v.is_string() ? indexOfName(names, v.get<std::string>()) : -1;
            if (i < 0) return why = "must be " + choices(names), false;
            field = static_cast<std::remove_reference_t<decltype(field)>>(i);
            return true;
        });
    };
    // Every entry the file may hold, each tied to its field and its range or names.
    const std::map<std::string, Reader> readers = {
        {"width", side(next.width, ClientSettings::kMinWidth)},
        {"height", side(next.height, ClientSettings::kMinHeight)},
        {"displayMode", name(next.displayMode, kModeNames)},
        {"vsync", flag(next.vsync)},
        {"fieldOfView", number(next.fieldOfView, ClientSettings::kMinFieldOfView, ClientSettings::kMaxFieldOfView)},
        {"renderScale", number(next.renderScale, ClientSettings::kMinRenderScale, ClientSettings::kMaxRenderScale)},
        {"quality", name(next.quality, kQualityNames)},
        {"invertY", flag(next.invertY)},
        {"masterVolume", number(next.masterVolume, 0, 1)},
        {"subtitles", flag(next.subtitles)},
        {"crosshairStyle", name(next.crosshairStyle, kStyleNames)},
        {"crosshairColour", name(next.crosshairColour, kColourNames)},
        {"houseAds", flag(next.houseAds)},
    };
    // Plain json iterates in key order, so with several bad entries the one reported is the first
    // by name, not the first in the file.
    for (const auto& [key, value] : doc.items()) {
        auto it = readers.find(key);
        if (it == readers.end()) {
            error = label + ": unknown entry \"" + Log::printable(key) + "\"";
            return false;
        }
        // `why` completes the sentence: the label, the entry, an excerpt of the value, then for
        // example "must be true or false".
        if (std::string why; !it->second(value, why)) {
            error = label + ": \"" + key + "\": " + jsonExcerpt(value) + " " + why;
            return false;
        }
    }
    out = next;
    return true;
}

// Always yields usable settings; problems go to the log, not to the caller.
ClientSettings loadClientSettings(const std::filesystem::path& file, Log& log) {
    ClientSettings s;
    std::string text, error;
    // A missing file is normal and returns the defaults without a log line. An unreadable file and
    // one with bad contents both fall through to the code below, with the reason in `error`.
    switch (readConfigFile(file, "a file of settings", text, error)) {
        case ConfigRead::Missing: return s;
        case ConfigRead::Read:
            if (settingsFromJson(text, file.string(), s, error)) return s;
            break;
        case ConfigRead::Unreadable: break;
    }
    std::string why;
    // Moved out of the way so that the next save does not overwrite what the player had. An empty
    // path means the move failed, and `why` says how.
    const std::filesystem::path aside = setConfigFileAside(file, why);
    if (aside.empty()) {
        log.error(error + "; using the default settings (could not set the file aside: " + why + ")");
    } else {
        log.error(error + "; using the default settings, the file is kept as " + aside.string());
    }
    return ClientSettings{};
}

// Failure is logged here and also returned; the settings in memory are not touched either way.
bool saveClientSettings(const std::filesystem::path& file, const ClientSettings& s, Log& log) {
    std::string error;
    if (writeConfigFile(file, settingsToJson(s), "the settings", error)) return true;
    log.error(error);
    return false;
}

}  // namespace sr::client
