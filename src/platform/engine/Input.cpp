/*
 * Turns raw key, axis and touch events into the per-frame answers that game code asks for. The set
 * and touch calls may come at any moment between frames and only record state; beginFrame() then
 * stamps presses and releases with the frame number, moves the key-driven axes and rebuilds the
 * touch list. The getters read that state through a map of named buttons and axes, which starts as
 * the built-in one and may be replaced in whole sections by a JSON text.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_set>

#include "platform/engine/ContentFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace sr {

namespace {

using Json = nlohmann::json;

// The mapping when content brings none: the names the game reads, on keyboard, mouse and a
// standard controller. Written in the file's own format so that both go through one reader.
constexpr const char* kDefaultConfig = R"({
  "axes": [
    {"name": "Joystick Move X", "device": "left stick x", "sensitivity": 1},
    {"name": "Joystick Move X", "positive": ["d", "right"], "negative": ["a", "left"], "snap": true},
    {"name": "Joystick Move Y", "device": "left stick y", "sensitivity": 1},
    {"name": "Joystick Move Y", "positive": ["w", "up"], "negative": ["s", "down"], "snap": true},
    {"name": "Joystick Look X", "device": "right stick x", "sensitivity": 1},
    {"name": "Joystick Look Y", "device": "right stick y", "sensitivity": 1},
    {"name": "Mouse X", "device": "mouse x", "sensitivity": 0.1},
    {"name": "Mouse Y", "device": "mouse y", "sensitivity": 0.1},
    {"name": "Mouse Scroll Wheel", "device": "mouse wheel", "sensitivity": 0.1},
    {"name": "Xbox L Trigger", "device": "left trigger", "sensitivity": 1},
    {"name": "Xbox Dpad X", "device": "dpad x", "sensitivity": 1},
    {"name": "Xbox Dpad Y", "device": "dpad y", "sensitivity": 1}
  ],
  "buttons": [
    {"name": "Reload", "keys": ["r", "joystick button 2"]},
    {"name": "Fire Mode", "keys": ["b"]},
    {"name": "Jump", "keys": ["space", "joystick button 0"]},
    {"name": "Crouch", "keys": ["c", "left ctrl", "joystick button 1"]},
    {"name": "Prone", "keys": ["x"]},
    {"name": "Sprint", "keys": ["left shift", "joystick button 8"]},
    {"name": "Zoom", "keys": ["mouse 1"]},
    {"name": "Lean Left", "keys": ["q"]},
    {"name": "Lean Right", "keys": ["e"]},
    {"name": "Use", "keys": ["f", "joystick button 3"]},
    {"name": "Holster Weapon", "keys": ["h"]},
    {"name": "Drop Weapon", "keys": ["g"]},
    {"name": "Bullet Time", "keys": ["t"]},
    {"name": "Move Object", "keys": ["mouse 2"]},
    {"name": "Throw Object", "keys": ["v"]},
    {"name": "Help", "keys": ["f1"]},
    {"name": "Pause", "keys": ["p", "joystick button 7"]},
    {"name": "Restart", "keys": []},
    {"name": "Exit", "keys": []},
    {"name": "Select Next Weapon", "keys": ["=", "joystick button 5"]},
    {"name": "Select Previous Weapon", "keys": ["-", "joystick button 4"]},
    {"name": "Select Weapon 1", "keys": ["1"]},
    {"name": "Select Weapon 2", "keys": ["2"]},
    {"name": "Select Weapon 3", "keys": ["3"]},
    {"name": "Select Weapon 4", "keys": ["4"]},
    {"name": "Select Weapon 5", "keys": ["5"]},
    {"name": "Select Weapon 6", "keys": ["6"]},
    {"name": "Select Weapon 7", "keys": ["7"]},
    {"name": "Select Weapon 8", "keys": ["8"]},
    {"name": "Select Weapon 9", "keys": ["9"]},
    {"name": "Select Weapon 0", "keys": ["0"]}
  ]
})";

// Written in lower case, because isDeviceAxis folds the name it is given before comparing.
constexpr std::array<const char*, 11> kDeviceAxes = {
    "mouse x",
    "mouse y",
    "mouse wheel",
    "left stick x",
    "left stick y",
    "right stick x",
    "right stick y",
    "left trigger",
    "right trigger",
    "dpad x",
    "dpad y",
};

// Both counts number from 0, so the last names accepted are "mouse 6" and "joystick button 19".
constexpr int kMouseButtons = 7;
constexpr int kJoystickButtons = 20;

// The set is built once, on the first call. Its names are all lower case, so callers must fold a
// name before looking it up.
const std::unordered_set<std::string>& deviceKeys() {
    static const std::unordered_set<std::string> keys = [] {
        std::unordered_set<std::string> k;
        for (char c = 'a'; c <= 'z'; ++c) k.insert(std::string(1, c));
        for (char c = '0'; c <= '9'; ++c) k.insert(std::string(1, c));
        for (int i = 1; i <= 12; ++i) k.insert("f" + std::to_string(i));
        for (const char* s :
             {"space",       "escape",    "return",     "tab",      "backspace", "delete", "insert", "home",
              "end",         "page up",   "page down",  "up",       "down",      "left",   "right",  "left shift",
              "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "`",      "-",      "=",
              "[",           "]",         "\\",         ";",        "'",         ",",      ".",      "/"}) {
            k.insert(s);
        }
        for (int i = 0; i < kMouseButtons; ++i) k.insert("mouse " + std::to_string(i));
        for (int i = 0; i < kJoystickButtons; ++i) k.insert("joystick button " + std::to_string(i));
        return k;
    }();
    return keys;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for a negative char, which a byte outside ASCII can
    // be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Lands exactly on the target instead of stepping past it: from 0.9 to 1 with a step of 0.25 gives
// 1, from 0 to -1 gives -0.25.
float moveTowards(float from, float to, float maxStep) {
    if (std::fabs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

std::string describe(const Json& j) { return describeJson(j); }

}  // namespace

bool Input::isDeviceKey(std::string_view name) { return deviceKeys().count(lower(name)) > 0; }

bool Input::isDeviceAxis(std::string_view name) {
    const std::string l = lower(name);
    return std::find(kDeviceAxes.begin(), kDeviceAxes.end(), l) != kDeviceAxes.end();
}

// Gives the name under which a control is stored. Device keys are folded, so "Space" and "space"
// share one state; other names keep their case and must be spelled the same way by setter and
// getter.
std::string Input::controlKey(std::string_view name) {
    std::string l = lower(name);
    return deviceKeys().count(l) ? l : std::string(name);
}

// Input works before content is read, and later files are laid over this map. `ok` is marked
// maybe_unused because assert vanishes when NDEBUG is defined.
Input::Input() {
    std::vector<std::string> errors;
    [[maybe_unused]] const bool ok = parseConfig(kDefaultConfig, "built-in input map", config_, errors);
    assert(ok && "the built-in input map must read cleanly");
}

// Keeps pointers, so both objects must outlive their use here. Before this call errors go unlogged
// and key axes get a time step of 0.
void Input::attach(Log& log, const Time& time) {
    log_ = &log;
    time_ = &time;
}

bool Input::loadConfig(const std::filesystem::path& file, const std::string& label) {
    std::error_code ec;
    // A missing file is no error: the map in force stays as it is.
    if (!std::filesystem::exists(file, ec)) return true;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in) {
        if (log_) log_->error(label + ": cannot read the file");
        return false;
    }
    return loadConfigText(ss.str(), label);
}

bool Input::loadConfigText(const std::string& text, const std::string& label) {
    std::vector<std::string> errors;
    // Starts from a copy of the current map, because parseConfig replaces just the sections it
    // finds: a text with only "buttons" keeps the present axes. On an error the copy is dropped,
    // so a map is never half applied.
    Config next = config_;
    if (parseConfig(text, label, next, errors)) {
        config_ = std::move(next);
        return true;
    }
    if (log_) {
        for (const auto& e : errors) log_->error(e);
    }
    return false;
}

// Collects as many errors as it can instead of stopping at the first, so one run shows the author
// of a map all that is wrong. `out` may already hold a section with entries left out when this
// returns false; the caller must then discard it.
bool Input::parseConfig(const std::string& text, const std::string& label, Config& out,
                        std::vector<std::string>& errors) {
    Json doc;
    if (std::string error; !parseContentJson(text, label, doc, error)) {
        errors.push_back(error);
        return false;
    }
    if (!doc.is_object()) {
        errors.push_back(label + ": expected an object {\"axes\": [...], \"buttons\": [...]}, got " + describe(doc));
        return false;
    }
    // The caller's list may not be empty, so success is judged by whether it grew.
    const std::size_t before = errors.size();
    auto fail = [&](const std::string& place, const std::string& message) {
        errors.push_back(label + ": " + place + ": " + message);
    };
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // "actions" is the desktop client's key table over this map: the client reads it itself.
        if (it.key() == "actions") continue;
        if (it.key() != "axes" && it.key() != "buttons") fail(it.key(), "unknown section (axes, buttons)");
    }
    // An entry's place: its index and, once known, its name, so "axes[3] (Mouse X).gravity" can be
    // found in the file by either.
    auto placeOf = [](const char* section, std::size_t i, const Json& e) {
        std::string p = std::string(section) + "[" + std::to_string(i) + "]";
        if (e.is_object() && e.contains("name") && e["name"].is_string()) {
            p += " (" + e["name"].get<std::string>() + ")";
        }
        return p;
    };
    // Takes a single name or a list. A bad item is reported and the rest are still read. Good
    // names are stored in lower case, the form in which setButton keeps device keys. An empty list
    // is allowed, as for "Restart" in the built-in map.
    auto names = [&](const Json& j,
                     const std::string& place,
                     bool (*valid)(std::string_view),
                     const char* what,
                     std::vector<std::string>& into) {
        std::vector<Json> items;
        if (j.is_string()) {
            items.push_back(j);
        } else if (j.is_array()) {
            items.assign(j.begin(), j.end());
        } else {
            fail(place, std::string("expected a ") + what + " name or a list of them, got " + describe(j));
            return;
        }
        for (const Json& item : items) {
            if (!item.is_string()) {
                fail(place, std::string("expected a ") + what + " name, got " + describe(item));
            } else if (!valid(item.get<std::string>())) {
                fail(place, std::string("no ") + what + " named \"" + item.get<std::string>() + "\"");
            } else {
                into.push_back(lower(item.get<std::string>()));
            }
        }
    };
    // Null stands for both an absent section and one of the wrong type, but only the second adds
    // an error.
    auto sectionOf = [&](const char* key) -> const Json* {
        auto it = doc.find(key);
        if (it == doc.end()) return nullptr;
        if (!it->is_array()) {
            fail(key, "expected a list, got " + describe(*it));
            return nullptr;
        }
        return &*it;
    };

    if (const Json* axes = sectionOf("axes")) {
        // Filled from empty, so a section that is present replaces all former axes, and an empty
        // list removes them.
        Map<std::vector<AxisSource>> parsed;
        for (std::size_t i = 0; i < axes->size(); ++i) {
            const Json& e = (*axes)[i];
            const std::string place = placeOf("axes", i, e);
            if (!e.is_object()) {
                fail(place, "expected an object {\"name\": ...}, got " + describe(e));
                continue;
            }
            if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
                fail(place, "an axis needs a \"name\" string");
                continue;
            }
            AxisSource s;
            const bool keys = e.contains("positive") || e.contains("negative");
            // Equal means both or neither: with "positive" and "device" given, true == true is
            // refused, and with none of them false == false is refused too.
            if (keys == e.contains("device")) {
                fail(place, "an axis takes either \"device\" or \"positive\" / \"negative\" keys");
                continue;
            }
            // A device axis passes its value through at full size unless the file says otherwise.
            // It is set before the keys are read so that the file's own "sensitivity" wins.
            if (!keys) s.sensitivity = 1;
            for (auto f = e.begin(); f != e.end(); ++f) {
                const std::string& k = f.key();
                const Json& v = f.value();
                const std::string at = place + "." + k;
                if (k == "name") continue;
                if (k == "positive" || k == "negative") {
                    names(v, at, &Input::isDeviceKey, "key", k == "positive" ? s.positive : s.negative);
                } else if (k == "device") {
                    std::vector<std::string> one;
                    // Checked here because names() would also accept a list, and an axis entry has
                    // room for one device.
                    if (!v.is_string()) {
                        fail(at, "expected a device axis name, got " + describe(v));
                    } else {
                        names(v, at, &Input::isDeviceAxis, "device axis", one);
                        if (!one.empty()) s.device = one.front();
                    }
                } else if (k == "gravity" || k == "sensitivity" || k == "deadZone") {
                    // The type is tested first, since get<float>() throws on a string. A dead zone
                    // of 1 is refused because sourceValue divides by 1 - deadZone.
                    if (!v.is_number() || v.get<float>() < 0 || (k == "deadZone" && v.get<float>() >= 1)) {
                        fail(at,
                             (k == "deadZone" ? "expected a number from 0 up to (not including) 1, got "
                                              : "expected a number of 0 or more, got ") +
                                 describe(v));
                    } else {
                        float& into = k == "gravity" ? s.gravity : k == "sensitivity" ? s.sensitivity : s.deadZone;
                        into = v.get<float>();
                    }
                } else if (k == "snap" || k == "invert") {
                    if (!v.is_boolean()) {
                        fail(at, "expected true or false, got " + describe(v));
                    } else {
                        (k == "snap" ? s.snap : s.invert) = v.get<bool>();
                    }
                } else {
                    fail(at,
                         "unknown key (name, device, positive, negative, gravity, sensitivity, deadZone, "
                         "snap, invert)");
                }
            }
            // Entries that share a name add sources to one axis: the built-in "Joystick Move X"
            // has a stick and a pair of keys, and axisValue picks between them.
            parsed[e["name"].get<std::string>()].push_back(std::move(s));
        }
        out.axes = std::move(parsed);
    }

    if (const Json* buttons = sectionOf("buttons")) {
        Map<std::vector<std::string>> parsed;
        for (std::size_t i = 0; i < buttons->size(); ++i) {
            const Json& e = (*buttons)[i];
            const std::string place = placeOf("buttons", i, e);
            if (!e.is_object()) {
                fail(place, "expected an object {\"name\": ..., \"keys\": [...]}, got " + describe(e));
                continue;
            }
            if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
                fail(place, "a button needs a \"name\" string");
                continue;
            }
            // Entries with the same name pool their keys. The button exists even without "keys",
            // and can then still be pressed by its own name through setButton.
            std::vector<std::string>& keys = parsed[e["name"].get<std::string>()];
            for (auto f = e.begin(); f != e.end(); ++f) {
                if (f.key() == "name") continue;
                if (f.key() == "keys") {
                    names(f.value(), place + ".keys", &Input::isDeviceKey, "key", keys);
                } else {
                    fail(place + "." + f.key(), "unknown key (name, keys)");
                }
            }
        }
        out.buttons = std::move(parsed);
    }
    return errors.size() == before;
}

// Records the change for the next beginFrame. A press and a release between two frames set both
// pending flags, so a quick tap is not lost. Repeating the same state sets none, so a held key
// that is reported again gives no second press.
void Input::setButton(std::string_view name, bool held) {
    // A named button of the map is pressed as itself, even when its name is also a key's.
    const std::string key = config_.buttons.count(name) ? std::string(name) : controlKey(name);
    auto it = controls_.find(key);
    if (it == controls_.end()) it = controls_.emplace(key, Control{}).first;
    Control& c = it->second;
    if (held && !c.held) c.pressPending = true;
    if (!held && c.held) c.releasePending = true;
    // Must come after the two tests above, which compare with the former state.
    c.held = held;
}

// The value stays until it is set again or clear() is called; beginFrame does not return it to 0.
// A value set for a named axis is read back as it is, without sensitivity, dead zone or inversion.
void Input::setAxis(std::string_view name, float value) {
    // A named axis of the map is set as itself ("Mouse X" from a script), a device axis otherwise.
    if (!config_.axes.count(name) && isDeviceAxis(name)) {
        deviceAxes_[lower(name)] = value;
        return;
    }
    auto it = directAxes_.find(name);
    if (it == directAxes_.end()) {
        directAxes_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

void Input::touchDown(int fingerId, const glm::vec2& screenPx) {
    pointer_ = screenPx;
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const FingerState& f) {
        return f.touch.fingerId == fingerId;
    });
    if (it != fingers_.end() && !it->upPending) {
        it->touch.position = screenPx;  // a repeated down of a finger still down is a move
        return;
    }
    // The finger was lifted before, so this is a new touch and must not inherit the old one's
    // phase or position.
    if (it != fingers_.end()) fingers_.erase(it);
    FingerState f;
    f.touch.fingerId = fingerId;
    f.touch.position = screenPx;
    f.lastFramePosition = screenPx;
    fingers_.push_back(f);
}

// Several moves between two frames keep just the last position, so the frame's delta covers them
// all. A move for a finger already lifted shifts the pointer but not the touch.
void Input::touchMove(int fingerId, const glm::vec2& screenPx) {
    pointer_ = screenPx;
    for (FingerState& f : fingers_) {
        if (f.touch.fingerId == fingerId && !f.upPending) f.touch.position = screenPx;
    }
}

void Input::touchUp(int fingerId, const glm::vec2& screenPx) {
    pointer_ = screenPx;
    for (FingerState& f : fingers_) {
        if (f.touch.fingerId == fingerId && !f.upPending) {
            f.touch.position = screenPx;
            // The entry is kept, not erased, so that beginFrame can still report the touch as
            // Ended at its last position.
            f.upPending = true;
        }
    }
}

// Call once per frame, before game code reads input. Controls are stamped first because the key
// axes below ask held(), which relies on the stamps for taps.
void Input::beginFrame(std::uint64_t frame) {
    frame_ = frame;
    for (auto& [name, c] : controls_) {
        // Both stamps can carry the same frame: a tap between frames reads as down and up in one
        // frame. Clearing the flags afterwards limits each event to that frame.
        if (c.pressPending) c.downFrame = frame;
        if (c.releasePending) c.upFrame = frame;
        c.pressPending = c.releasePending = false;
    }

    // Unscaled time, so key axes keep moving while the game's time scale is 0.
    const float dt = time_ ? time_->unscaledDeltaTime() : 0.0f;
    for (auto& [name, sources] : config_.axes) {
        for (AxisSource& s : sources) {
            // Device axes are not smoothed; sourceValue reads them straight from deviceAxes_.
            if (!s.device.empty()) continue;
            const float target = keyTarget(s);
            // Snapping: reversing the keys starts from rest instead of gliding back through 0.
            if (s.snap && target != 0 && s.smoothed * target < 0) s.smoothed = 0;
            // Sensitivity is the speed towards a pressed key, gravity the speed back to rest, both
            // in units per second. With a sensitivity of 4 and a dt of 0.1 a held key gives 0.4,
            // 0.8, then 1.
            s.smoothed = moveTowards(s.smoothed, target, (target != 0 ? s.sensitivity : s.gravity) * dt);
        }
    }

    // A finger's Ended frame was the last frame it was seen.
    std::erase_if(fingers_, [](const FingerState& f) { return f.touch.phase == TouchPhase::Ended && !f.fresh; });
    touches_.clear();
    for (FingerState& f : fingers_) {
        Touch& t = f.touch;
        // A finger that came down and was lifted between two frames is still Began here, with
        // upPending left set; the next frame reports it as Ended. Game code thus sees both ends of
        // a short tap.
        if (f.fresh) {
            f.fresh = false;
            t.phase = TouchPhase::Began;
            t.deltaPosition = {0, 0};
        } else {
            // Measured from the position at the last frame: from (100, 50) to (108, 50) gives (8,
            // 0). An Ended touch can carry a delta too.
            t.deltaPosition = t.position - f.lastFramePosition;
            if (f.upPending) {
                t.phase = TouchPhase::Ended;
            } else {
                t.phase = t.deltaPosition != glm::vec2(0, 0) ? TouchPhase::Moved : TouchPhase::Stationary;
            }
        }
        // Updated only after the delta has been taken from the old value.
        f.lastFramePosition = t.position;
        touches_.push_back(t);
    }
}

// Drops what is held without an up event, so code waiting for getButtonUp will not see one. The
// map, the pointer position and the frame number stay.
void Input::clear() {
    controls_.clear();
    deviceAxes_.clear();
    directAxes_.clear();
    fingers_.clear();
    touches_.clear();
    for (auto& [name, sources] : config_.axes) {
        for (AxisSource& s : sources) s.smoothed = 0;
    }
}

// Null means the control has had no event since the start or the last clear(); the callers read
// that as not pressed.
const Input::Control* Input::control(std::string_view key) const {
    auto it = controls_.find(key);
    return it == controls_.end() ? nullptr : &it->second;
}

bool Input::held(std::string_view key) const {
    const Control* c = control(key);
    // A tap that went down and up between two frames still counts as held for that frame.
    return c && (c->held || (frame_ != 0 && c->downFrame == frame_));
}

bool Input::wentDown(std::string_view key) const {
    const Control* c = control(key);
    // A frame_ of 0 means that no frame has begun, so nothing can match it.
    return c && frame_ != 0 && c->downFrame == frame_;
}

bool Input::wentUp(std::string_view key) const {
    const Control* c = control(key);
    return c && frame_ != 0 && c->upFrame == frame_;
}

// A mapped button is held if one of its keys is, or if setButton pressed it by its own name, as a
// script may. A name outside the map is taken as a device key or as a control of its own.
bool Input::getButton(std::string_view name) const {
    if (auto it = config_.buttons.find(name); it != config_.buttons.end()) {
        for (const std::string& k : it->second) {
            if (held(k)) return true;
        }
        return held(name);
    }
    return held(controlKey(name));
}

// Keys count one by one: pressing a second key of a button while the first is held reports down
// again.
bool Input::getButtonDown(std::string_view name) const {
    if (auto it = config_.buttons.find(name); it != config_.buttons.end()) {
        for (const std::string& k : it->second) {
            if (wentDown(k)) return true;
        }
        return wentDown(name);
    }
    return wentDown(controlKey(name));
}

// Likewise, letting go of one key reports up even while another still holds the button, so up does
// not imply that getButton is false.
bool Input::getButtonUp(std::string_view name) const {
    if (auto it = config_.buttons.find(name); it != config_.buttons.end()) {
        for (const std::string& k : it->second) {
            if (wentUp(k)) return true;
        }
        return wentUp(name);
    }
    return wentUp(controlKey(name));
}

// The three key getters bypass the button map, so a remapped button does not change what they
// return.
bool Input::getKey(std::string_view key) const { return held(controlKey(key)); }
bool Input::getKeyDown(std::string_view key) const { return wentDown(controlKey(key)); }
bool Input::getKeyUp(std::string_view key) const { return wentUp(controlKey(key)); }

// Gives -1, 0 or 1. Two keys on one side count once, and opposite keys cancel to 0, which lets the
// smoothed value fall back at the gravity rate.
float Input::keyTarget(const AxisSource& s) const {
    float t = 0;
    if (std::any_of(s.positive.begin(), s.positive.end(), [&](const std::string& k) { return held(k); })) t += 1;
    if (std::any_of(s.negative.begin(), s.negative.end(), [&](const std::string& k) { return held(k); })) t -= 1;
    return t;
}

// `raw` matters for key sources alone: it skips the smoothing. A device source gives the same
// value either way.
float Input::sourceValue(const AxisSource& s, bool raw) const {
    float v;
    if (s.device.empty()) {
        v = raw ? keyTarget(s) : s.smoothed;
        // For keys the dead zone just cuts small values off; what remains is not rescaled.
        if (std::fabs(v) < s.deadZone) v = 0;
    } else {
        auto it = deviceAxes_.find(s.device);
        const float d = it == deviceAxes_.end() ? 0.0f : it->second;
        // Outside the dead zone the value is rescaled, so a full deflection still reads 1.
        const float mag = std::fabs(d);
        // With a dead zone of 0.2 and a sensitivity of 1, a deflection of -0.6 gives (0.6 - 0.2) /
        // 0.8 = 0.5, and copysign makes it -0.5.
        v = mag < s.deadZone ? 0.0f : std::copysign((mag - s.deadZone) / (1 - s.deadZone), d) * s.sensitivity;
    }
    return s.invert ? -v : v;
}

// The source farthest from 0 wins; sources are not added up. A stick at 0.3 and a key at -1 give
// -1. On a tie the earlier one stays, with a directly set value coming first. An unknown name
// reads 0.
float Input::axisValue(std::string_view name, bool raw) const {
    float best = 0;
    if (auto it = directAxes_.find(name); it != directAxes_.end()) best = it->second;
    if (auto it = config_.axes.find(name); it != config_.axes.end()) {
        for (const AxisSource& s : it->second) {
            const float v = sourceValue(s, raw);
            if (std::fabs(v) > std::fabs(best)) best = v;
        }
    }
    return best;
}

float Input::getAxis(std::string_view name) const { return axisValue(name, false); }
float Input::getAxisRaw(std::string_view name) const { return axisValue(name, true); }

}  // namespace sr
