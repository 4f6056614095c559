/*
 * Turns clip JSON into AnimationClip values, samples their transform curves and keeps the clips by
 * name. ClipLibrary::find reads a document and passes it to parseAnimationClip, which settles the
 * length first and then hands the event and curve lists to helpers that check their times against
 * it. One ClipChecker goes through all of them; parsing carries on after a fault so that one run
 * reports as many as it can, but a single fault makes the whole clip come back empty. Sampling
 * relies on what parsing ensures: at least one key per curve, with times rising.
 */
#include "platform/engine/AnimationClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace sr {

namespace {
// Indexed by the value of WrapMode, in both directions, so the order must match the enum. A new
// mode also has to raise the limit of 4 in wrapModeFromName and in the codec's integer check.
constexpr const char* kWrapNames[] = {"once", "loop", "pingPong", "clampForever"};

// For messages only: %g keeps six significant digits and drops trailing zeros, so 1.5 prints as
// "1.5" and not "1.500000".
std::string number(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// Collects the errors of one document, each with the file label and the place in it.
class ClipChecker {
public:
    // Keeps references, so the label and the error list must outlive the checker.
    ClipChecker(const std::string& label, std::vector<std::string>& errors) : label_(label), errors_(errors) {}
    void fail(const std::string& place, const std::string& message) {
        errors_.push_back(label_ + ": " + (place.empty() ? "" : place + ": ") + message);
        ok_ = false;
    }
    // Kept apart from the list's size, because the caller's list may already hold errors when the
    // check begins.
    bool ok() const { return ok_; }
    // Includes whatever the list held before, so only the difference between two calls means
    // anything.
    std::size_t count() const { return errors_.size(); }

    // Leaves `out` as it was when the value is not a number; true and false do not count as
    // numbers.
    bool number(const nlohmann::json& j, const std::string& place, double& out) {
        if (!j.is_number()) {
            fail(place, "expected a number, got " + describeJson(j));
            return false;
        }
        out = j.get<double>();
        return true;
    }
    // A time of the clip: 0 to its length, when the length itself was readable.
    bool time(const nlohmann::json& j, const std::string& place, double length, double& out) {
        if (!number(j, place, out)) return false;
        // A length of 0 stands for one that was absent or refused; the range check is then
        // skipped, or every time in the file would add an error of its own. Both ends are allowed.
        // `out` is already written when the range fails, so callers go by the result.
        if (length > 0 && (out < 0 || out > length)) {
            // Qualified because the member function number() hides the free one inside this class.
            fail(place, sr::number(out) + " is outside the clip (0 to " + sr::number(length) + ")");
            return false;
        }
        return true;
    }

private:
    const std::string& label_;
    std::vector<std::string>& errors_;
    bool ok_ = true;
};

// A faulty event is reported and left out, and the loop goes on to the next one. `good` belongs to
// one event, so an error in events[0] does not keep events[1] from being checked and added.
void parseEvents(const nlohmann::json& list, double length, ClipChecker& check, AnimationClip& clip) {
    if (!list.is_array()) {
        check.fail("events", "expected an array, got " + describeJson(list));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = "events[" + std::to_string(i) + "]";
        const nlohmann::json& e = list[i];
        if (!e.is_object()) {
            check.fail(place, "expected {\"time\": ..., \"op\": ...}, got " + describeJson(e));
            continue;
        }
        AnimationEvent ev;
        bool good = true;
        if (!e.contains("time")) {
            check.fail(place, "an event needs a \"time\"");
            good = false;
        }
        if (!e.contains("op")) {
            check.fail(place, "an event needs an \"op\"");
            good = false;
        }
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& key = it.key();
            const nlohmann::json& v = it.value();
            if (key == "time") {
                // The check stands left of the &&, so the time is still examined when the event
                // has already failed for another reason.
                good = check.time(v, place + ".time", length, ev.time) && good;
            } else if (key == "op") {
                // The type test comes first because get<std::string>() throws on any other JSON
                // type.
                if (!v.is_string() || v.get<std::string>().empty()) {
                    check.fail(place + ".op", "expected an operation name, got " + describeJson(v));
                    good = false;
                } else {
                    ev.op = v.get<std::string>();
                }
            } else if (key == "arg") {
                if (v.is_boolean()) {
                    ev.args.emplace_back(v.get<bool>());
                } else if (v.is_number_integer()) {
                    // Must come before the is_number() branch, which is true for integers too: 3
                    // arrives at the operation as an int, 3.0 as a float.
                    ev.args.emplace_back(v.get<int>());
                } else if (v.is_number()) {
                    ev.args.emplace_back(v.get<float>());
                } else if (v.is_string()) {
                    ev.args.emplace_back(v.get<std::string>());
                } else {
                    check.fail(place + ".arg", "expected a number, a string, true or false, got " + describeJson(v));
                    good = false;
                }
            } else {
                check.fail(place, "unknown key \"" + key + "\"");
                good = false;
            }
        }
        if (good) clip.events.push_back(std::move(ev));
    }
    // Stable: events at one time keep the order the file gives them.
    std::stable_sort(clip.events.begin(), clip.events.end(), [](const AnimationEvent& a, const AnimationEvent& b) {
        return a.time < b.time;
    });
}

// Needs curve.property set beforehand. Each accepted key adds one entry to `times` and one to
// either `rotations` or `values`, so index i means the same key in both lists.
void parseKeys(const nlohmann::json& keys, const std::string& place, double length, ClipChecker& check,
               TransformCurve& curve) {
    if (!keys.is_array() || keys.empty()) {
        check.fail(place, "expected a list of keys [time, x, y, z], got " + describeJson(keys));
        return;
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string at = place + "[" + std::to_string(k) + "]";
        const nlohmann::json& key = keys[k];
        // Establishes four numbers before any is read, so the get<float>() calls below cannot meet
        // a wrong type.
        const bool shaped = key.is_array() && key.size() == 4 &&
                            std::all_of(key.begin(), key.end(), [](const nlohmann::json& x) { return x.is_number(); });
        if (!shaped) {
            check.fail(at, "expected [time, x, y, z], got " + describeJson(key));
            continue;
        }
        double t = 0;
        if (!check.time(key[0], at, length, t)) continue;
        // Compares with the last accepted key: for times 0, 2, 1, 3 the 1 is refused and the 3 is
        // then measured against 2. Equal times are refused as well.
        if (!curve.times.empty() && t <= curve.times.back()) {
            check.fail(at,
                       "time " + number(t) + " is not after the key before it (" + number(curve.times.back()) + ")");
            continue;
        }
        const glm::vec3 v{key[1].get<float>(), key[2].get<float>(), key[3].get<float>()};
        curve.times.push_back(static_cast<float>(t));
        if (curve.property == CurveProperty::Rotation) {
            curve.rotations.push_back(eulerToQuat(v));
        } else {
            curve.values.push_back(v);
        }
    }
}

void parseCurves(const nlohmann::json& list, double length, ClipChecker& check, AnimationClip& clip) {
    if (!list.is_array()) {
        check.fail("curves", "expected an array, got " + describeJson(list));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = "curves[" + std::to_string(i) + "]";
        const nlohmann::json& c = list[i];
        if (!c.is_object()) {
            check.fail(place, "expected {\"path\": ..., \"property\": ..., \"keys\": ...}, got " + describeJson(c));
            continue;
        }
        TransformCurve curve;
        bool good = true;
        // The property decides how keys are read, so it is taken first.
        if (auto p = c.find("property"); p == c.end()) {
            check.fail(place, "a curve needs a \"property\"");
            good = false;
        } else if (*p == "position") {
            curve.property = CurveProperty::Position;
        } else if (*p == "rotation") {
            curve.property = CurveProperty::Rotation;
        } else if (*p == "scale") {
            curve.property = CurveProperty::Scale;
        } else {
            // A value that is not a string equals none of the three names and ends up here too.
            check.fail(place + ".property",
                       "expected \"position\", \"rotation\" or \"scale\", got " + describeJson(*p));
            good = false;
        }
        if (!c.contains("keys")) {
            check.fail(place, "a curve needs \"keys\"");
            good = false;
        }
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "property") continue;
            if (key == "path") {
                if (it.value().is_string()) {
                    curve.path = it.value().get<std::string>();
                } else {
                    check.fail(place + ".path",
                               "expected a child path (\"\" for the object itself), got " + describeJson(it.value()));
                    good = false;
                }
            } else if (key == "keys") {
                if (!good) continue;  // no property to read them by
                // parseKeys returns nothing, so a longer error list is the sign that it failed.
                // ok() would not do: it may be false because of an earlier curve or event.
                const std::size_t before = check.count();
                parseKeys(it.value(), place + ".keys", length, check, curve);
                if (check.count() != before) good = false;
            } else {
                check.fail(place, "unknown key \"" + key + "\"");
                good = false;
            }
        }
        if (good) clip.curves.push_back(std::move(curve));
    }
}
}  // namespace

const char* wrapModeName(WrapMode mode) { return kWrapNames[static_cast<int>(mode)]; }

// The match is exact, including case: "pingPong" is found, "pingpong" is not.
std::optional<WrapMode> wrapModeFromName(std::string_view name) {
    for (int i = 0; i < 4; ++i) {
        if (name == kWrapNames[i]) return static_cast<WrapMode>(i);
    }
    return std::nullopt;
}

bool Codec<WrapMode>::fromJson(WrapMode& m, const Json& j, FieldLoader& l) {
    if (j.is_string()) {
        // The comma expression assigns first and then returns true; `m` is not written here when
        // the name is unknown.
        if (auto w = wrapModeFromName(j.get<std::string>())) return m = *w, true;
    }
    return detail::failType(l, "\"once\", \"loop\", \"pingPong\" or \"clampForever\"", j);
}

bool Codec<WrapMode>::fromValue(WrapMode& m, const Value& v, std::string& err) {
    if (auto s = v.as<std::string>()) {
        if (auto w = wrapModeFromName(*s)) return m = *w, true;
    }
    int i;
    // Accepts the enum's number as well, so 2 gives PingPong. Strings are kept out, so an unknown
    // name is an error whatever toInt would make of it. `i` has no value until toInt succeeds,
    // hence the order of the tests.
    if (!v.is<std::string>() && v.toInt(i) && i >= 0 && i < 4) return m = static_cast<WrapMode>(i), true;
    err = "expected \"once\", \"loop\", \"pingPong\" or \"clampForever\", got " + v.describe();
    return false;
}

// Curves --------------------------------------------------------------------------------------

namespace {
// Index of the key at or before `time` and the fraction towards the next one.
std::size_t segment(const std::vector<float>& times, float time, float& fraction) {
    // Finds the first key later than `time`, so the key before it is at or before `time` and the
    // divisor below is above 0. Callers must have dealt with times before the first key and from
    // the last key on, or an index would leave the list. With keys at 0, 1, 3 and time 2 it finds
    // index 2, giving i = 1 and a fraction of (2 - 1) / (3 - 1) = 0.5.
    const auto it = std::upper_bound(times.begin(), times.end(), time);
    const std::size_t i = static_cast<std::size_t>(it - times.begin()) - 1;
    fraction = (time - times[i]) / (times[i + 1] - times[i]);
    return i;
}
}  // namespace

// For position and scale curves; a rotation curve leaves `values` empty, and front() needs at
// least one key.
glm::vec3 TransformCurve::sampleVec(float time) const {
    if (values.size() == 1 || time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    float f = 0;
    const std::size_t i = segment(times, time, f);
    return glm::mix(values[i], values[i + 1], f);
}

glm::quat TransformCurve::sampleRotation(float time) const {
    if (rotations.size() == 1 || time <= times.front()) return rotations.front();
    if (time >= times.back()) return rotations.back();
    float f = 0;
    const std::size_t i = segment(times, time, f);
    // slerp takes the shorter way round: keys at 0 and 270 degrees about one axis turn 90 degrees
    // backwards, and 0 to 360 does not turn at all. A longer turn needs keys in between.
    return glm::slerp(rotations[i], rotations[i + 1], f);
}

// Parsing -------------------------------------------------------------------------------------

std::optional<AnimationClip> parseAnimationClip(const nlohmann::json& doc, const std::string& name,
                                                const std::string& label, std::vector<std::string>& errors) {
    ClipChecker check(label, errors);
    if (!doc.is_object()) {
        check.fail("", "expected an object {\"length\": ...}, got " + describeJson(doc));
        return std::nullopt;
    }
    AnimationClip clip;
    clip.name = name;
    // The length bounds every other time in the file, so it is read before them.
    double length = 0;
    if (auto it = doc.find("length"); it == doc.end()) {
        check.fail("", "a clip needs a \"length\"");
    } else if (check.number(*it, "length", length)) {
        // Written as a negation so that NaN, which fails every comparison, is refused too.
        if (!(length > 0)) {
            check.fail("length", "expected a number above 0, got " + describeJson(*it));
            length = 0;
        } else if (!(length <= std::numeric_limits<float>::max() && static_cast<float>(length) > 0)) {
            // The player keeps the length as a float: it must neither vanish nor overflow there.
            check.fail("length",
                       "expected a number of seconds a float holds (above 0, up to 3.4e38), got " + describeJson(*it));
            // Back to 0 so that the times below are not measured against a refused length. 1e39 is
            // too large for a float, and 1e-60 would become 0 in one. The upper bound is tested
            // before the cast, since converting a double beyond the float range is undefined.
            length = 0;
        }
    }
    clip.length = static_cast<float>(length);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "length") continue;
        if (key == "wrapMode") {
            auto w = v.is_string() ? wrapModeFromName(v.get<std::string>()) : std::nullopt;
            if (w) {
                clip.wrapMode = w;
            } else {
                check.fail("wrapMode",
                           "expected \"once\", \"loop\", \"pingPong\" or \"clampForever\", got " + describeJson(v));
            }
        } else if (key == "events") {
            parseEvents(v, length, check, clip);
        } else if (key == "curves") {
            parseCurves(v, length, check, clip);
        } else {
            check.fail("", "unknown key \"" + key + "\"");
        }
    }
    // Faulty events and curves were merely left out above, so without this a clip lacking some of
    // its parts would pass as complete.
    if (!check.ok()) return std::nullopt;
    return clip;
}

// Library -------------------------------------------------------------------------------------

ClipLibrary::ClipLibrary(Engine& engine) : engine_(engine) {}

const AnimationClip* ClipLibrary::find(const std::string& name) {
    if (name.empty()) return nullptr;
    // Also hits the null entry of a clip that failed before, which returns null without reading or
    // logging again.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    const std::string label = "clips/" + name + ".json";
    nlohmann::json doc;
    std::string error;
    std::unique_ptr<const AnimationClip> clip;
    if (!readContentJson(engine_.config().contentDir / "clips" / (name + ".json"), label, doc, error)) {
        engine_.log().error(error);
    } else {
        std::vector<std::string> errors;
        if (auto parsed = parseAnimationClip(doc, name, label, errors)) {
            clip = std::make_unique<const AnimationClip>(std::move(*parsed));
        }
        for (const auto& e : errors) engine_.log().error(e);
    }
    // Taken before the move empties `clip`. The pointer stays good when the map grows, because the
    // map moves only the owning pointers and not the clips.
    const AnimationClip* raw = clip.get();
    clips_.emplace(name, std::move(clip));
    return raw;
}

// Skips the parser's checks, so the caller has to supply what they ensure: events sorted by time,
// and curves with at least one key and rising times.
const AnimationClip& ClipLibrary::add(AnimationClip clip) {
    assert(clip.length > 0 && "a clip needs a length above 0");
    auto owned = std::make_unique<const AnimationClip>(std::move(clip));
    const AnimationClip& ref = *owned;
    // Uses the name inside the stored clip, as the parameter has been moved from. A new name
    // creates a null slot; a null left by a failed load is simply filled.
    auto& slot = clips_[ref.name];
    // Pointers to the replaced clip may still be held, so it is kept and not destroyed; each
    // replacement adds one clip that stays in memory as long as the library.
    if (slot) retired_.push_back(std::move(slot));
    slot = std::move(owned);
    return ref;
}

}  // namespace sr
