#pragma once

// The parameter animator: a small state machine over clips, read from
// content/animators/NAME.json and driven by bool parameters.
//
//   {
//     "parameters": {"Idle": true, "Walk": false},   bools and the values they start with
//     "entry": "Idle",                                the state it starts in (absent: the first)
//     "states": [
//       {"name": "Idle", "clip": "Idle", "speed": 1}  a clip from content/clips; speed optional
//     ],
//     "transitions": [
//       {"from": "Idle", "to": "Walk", "when": {"Walk": true}, "fade": 0.25}
//     ]
//   }
//
// A transition without "from" leaves any state; one without "when" needs no condition; "fade"
// (seconds, default 0.25) is its cross-fade. In every animation step the first transition in
// file order that leaves the current state for another one and whose conditions all hold is
// taken; one per step. Entering a state plays its clip from the start. A clip whose file gives no
// wrap mode loops.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Animation.h"
#include "platform/engine/Component.h"
#include "platform/engine/Service.h"

namespace sr {

class Engine;

struct AnimatorController {
    struct State {
        std::string name;
        const AnimationClip* clip = nullptr;
        float speed = 1;
    };
    struct Condition {
        std::size_t parameter;
        bool value;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> when;
        float fadeSeconds = 0.25f;
    };

    std::vector<std::string> parameters;
    std::vector<bool> defaults;
    std::vector<State> states;
    int entry = 0;
    std::vector<Transition> transitions;

    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;
};

// Checks and converts one controller document; `clipNamed` gives the clip a state names (null
// when there is no usable one). On errors returns nothing and appends every error, each prefixed
// with `label` ("animators/NPC.json").
std::optional<AnimatorController> parseAnimatorController(
    const nlohmann::json& doc, const std::string& label,
    const std::function<const AnimationClip*(const std::string&)>& clipNamed, std::vector<std::string>& errors);

// Controllers of a run, each read once; a file with errors is reported once and stays missing.
class AnimatorLibrary : public EngineService {
public:
    explicit AnimatorLibrary(Engine& engine);
    const AnimatorController* find(const std::string& name);

private:
    Engine& engine_;
    std::unordered_map<std::string, std::unique_ptr<const AnimatorController>> controllers_;
};

class Animator : public Component {
public:
    Animator();
    static void reflect(Reflection<Animator>& r);

    std::string controller;  // names content/animators/NAME.json

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Parameters keep their values while the animator is disabled; transitions wait for it to be
    // enabled again. An unknown name logs an error and changes nothing.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // Enter a state at once, or over `fadeSeconds` of game time; either way from its start.
    void play(std::string_view state);
    void crossFade(std::string_view state, float fadeSeconds);

    // "" before the animator has a controller.
    const std::string& currentState() const;
    // Seconds of one pass of a state's clip at its speed, for fades given as a share of it;
    // 0 for an unknown state.
    float stateLength(std::string_view state) const;

    ClipPlayer& player() { return player_; }

private:
    bool load();
    int stateIndex(std::string_view name, const char* doing) const;
    void enter(int state, float fadeSeconds, bool immediate);
    void takeTransition();

    const AnimatorController* graph_ = nullptr;
    std::vector<char> values_;  // per parameter
    int current_ = -1;
    bool loaded_ = false;
    WrapMode defaultWrap_ = WrapMode::Loop;
    ClipPlayer player_;
};

}  // namespace sr
