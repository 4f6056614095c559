#pragma once

// Animation clips: the data a clip player plays, read from content/clips/NAME.json.
//
//   {
//     "length": 1.5,                 seconds, above 0 (required)
//     "wrapMode": "once",            once | loop | pingPong | clampForever; absent: the playing
//                                    component's default
//     "events": [                    optional; an operation called by name on the components of
//       {"time": 0.5, "op": "endTheAnim", "arg": 3}     the animated object when the playhead
//     ],                             passes `time` (0 to length); `arg` (number, string, true or
//                                    false) is optional
//     "curves": [                    optional transform curves
//       {"path": "Arm/Hand",         child path from the animated object; "" is the object itself
//        "property": "position",     position | rotation | scale (local values)
//        "keys": [[0, 0, 0, 0], [1.5, 0, 1, 0]]}     [time, x, y, z]; times rising, 0 to length;
//     ]                              rotation keys are Euler degrees
//   }
//
// Events at the same time fire in file order. Unknown keys are errors, like anywhere in content;
// every error names the file and the place: `clips/Death_3.json: events[2].time: expected a
// number, got "x"`.

#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/ContentFile.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Service.h"
#include "platform/engine/Value.h"

namespace sr {

class Engine;

// What a clip does at its ends.
//   once          stops at the end; the end pose stays on the transforms and the time goes back
//                 to 0, so the next cross-fade plays it from the start again
//   loop          starts over; the time stays within [0, length]
//   pingPong      turns round at each end and plays the other way
//   clampForever  holds the end pose and keeps playing; its time runs on past the end (and below
//                 0 when played backwards), so callers can tell how far past the end it is
enum class WrapMode { Once, Loop, PingPong, ClampForever };

const char* wrapModeName(WrapMode mode);
std::optional<WrapMode> wrapModeFromName(std::string_view name);

// Content writes wrap modes by name ("wrapMode": "loop"), the same spelling as clip files.
template <>
struct Codec<WrapMode> {
    static std::string typeName() { return "wrap mode"; }
    static bool fromJson(WrapMode& m, const Json& j, FieldLoader& l);
    static Value toValue(WrapMode m) { return Value(wrapModeName(m)); }
    static bool fromValue(WrapMode& m, const Value& v, std::string& err);
};

struct AnimationEvent {
    double time = 0;
    std::string op;
    // Empty, or the one argument: ready to hand to an operation without building it per call.
    std::vector<Value> args;
};

enum class CurveProperty { Position, Rotation, Scale };

struct TransformCurve {
    std::string path;
    CurveProperty property = CurveProperty::Position;
    std::vector<float> times;          // rising
    std::vector<glm::vec3> values;     // position and scale keys
    std::vector<glm::quat> rotations;  // rotation keys, made from the Euler degrees once

    // Holds the first and the last key outside the keyed range.
    glm::vec3 sampleVec(float time) const;
    glm::quat sampleRotation(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    std::optional<WrapMode> wrapMode;    // none: the player's default
    std::vector<AnimationEvent> events;  // by time; equal times in file order
    std::vector<TransformCurve> curves;
};

// Checks and converts one clip document. On errors returns nothing and appends every error,
// each prefixed with `label` ("clips/Death_3.json").
std::optional<AnimationClip> parseAnimationClip(const nlohmann::json& doc, const std::string& name,
                                                const std::string& label, std::vector<std::string>& errors);

// The clips of a run, each read from content once and shared by every player of every scene.
// A clip file with errors is reported once and stays missing.
class ClipLibrary : public EngineService {
public:
    explicit ClipLibrary(Engine& engine);

    // Null when the file is missing or has errors (logged the first time it is asked for).
    const AnimationClip* find(const std::string& name);
    // A clip made in code (tools, tests, benchmarks); replaces a loaded one of that name. Clips
    // handed out before keep living until the library goes, so players never dangle.
    const AnimationClip& add(AnimationClip clip);

private:
    Engine& engine_;
    std::unordered_map<std::string, std::unique_ptr<const AnimationClip>> clips_;  // null: bad file
    std::vector<std::unique_ptr<const AnimationClip>> retired_;
};

}  // namespace sr
