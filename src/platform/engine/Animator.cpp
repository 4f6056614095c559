/*
 * Turns a JSON controller document into a checked state graph and runs that graph on a clip
 * player. The library parses each named document once and hands out a const graph that animators
 * share; parameter values and the current state belong to the animator. An animator fetches its
 * graph on first need, registers the graph's states with its player under the same names, and
 * enters the entry state when enabled unless it is already in one. After that setBool merely
 * stores a value, and the player's beforeAdvance hook picks transitions from the stored values.
 */
#include "platform/engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"

namespace sr {

namespace {
constexpr float kDefaultFadeSeconds = 0.25f;

// Gathers errors for one document instead of stopping at the first, so a single run reports them
// all. It holds references, so the label and the error list must outlive it. Once ok() is false it
// stays false, and parseAnimatorController then returns no graph.
class GraphChecker {
public:
    GraphChecker(const std::string& label, std::vector<std::string>& errors) : label_(label), errors_(errors) {}
    void fail(const std::string& place, const std::string& message) {
        errors_.push_back(label_ + ": " + (place.empty() ? "" : place + ": ") + message);
        ok_ = false;
    }
    bool ok() const { return ok_; }
    // On failure out is left as it was; parseStates relies on this to tell a state without a name
    // from one with some other error.
    bool name(const nlohmann::json& j, const std::string& place, std::string& out) {
        if (!j.is_string() || j.get<std::string>().empty()) {
            fail(place, "expected a name, got " + describeJson(j));
            return false;
        }
        out = j.get<std::string>();
        return true;
    }

private:
    const std::string& label_;
    std::vector<std::string>& errors_;
    bool ok_ = true;
};

// A parameter is known by its index from here on, so parameters and defaults must grow together; a
// bad entry is skipped in both. The JSON object iterates in key order, not file order: {"Walk":
// false, "Idle": true} gives Idle index 0 and Walk index 1.
void parseParameters(const nlohmann::json& j, GraphChecker& check, AnimatorController& g) {
    if (!j.is_object()) {
        check.fail("parameters", "expected {\"NAME\": true or false, ...}, got " + describeJson(j));
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_boolean()) {
            check.fail("parameters." + it.key(), "expected true or false, got " + describeJson(it.value()));
            continue;
        }
        g.parameters.push_back(it.key());
        g.defaults.push_back(it.value().get<bool>());
    }
}

void parseStates(const nlohmann::json& j, GraphChecker& check,
                 const std::function<const AnimationClip*(const std::string&)>& clipNamed, AnimatorController& g) {
    // An empty list is an error, which guarantees that the default entry index 0 names a state in
    // any graph that is returned.
    if (!j.is_array() || j.empty()) {
        check.fail("states", "expected a list of states, got " + describeJson(j));
        return;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string place = "states[" + std::to_string(i) + "]";
        const nlohmann::json& s = j[i];
        if (!s.is_object()) {
            check.fail(place, "expected {\"name\": ..., \"clip\": ...}, got " + describeJson(s));
            continue;
        }
        AnimatorController::State state;
        bool good = true;
        for (const char* needed : {"name", "clip"}) {
            if (!s.contains(needed)) {
                check.fail(place, std::string("a state needs a \"") + needed + "\"");
                good = false;
            }
        }
        for (auto it = s.begin(); it != s.end(); ++it) {
            const std::string& key = it.key();
            if (key == "name") {
                if (check.name(it.value(), place + ".name", state.name)) {
                    if (g.findState(state.name) >= 0) {
                        check.fail(place + ".name", "a second state named \"" + state.name + "\"");
                        good = false;
                    }
                } else {
                    good = false;
                }
            } else if (key == "clip") {
                std::string clip;
                if (!check.name(it.value(), place + ".clip", clip)) {
                    good = false;
                } else if (!(state.clip = clipNamed(clip))) {
                    // A null clip stays in the state, but the failure drops the whole graph, so
                    // load() can dereference the clip of each state it gets.
                    check.fail(place + ".clip", "no usable clips/" + clip + ".json");
                    good = false;
                }
            } else if (key == "speed") {
                // Checked as a float because it is stored as one: 1e39 is finite as a double but
                // not as a float. Zero and negative speeds are accepted.
                if (!it.value().is_number() || !std::isfinite(it.value().get<float>())) {
                    check.fail(place + ".speed", "expected a number, got " + describeJson(it.value()));
                    good = false;
                } else {
                    state.speed = it.value().get<float>();
                }
            } else {
                check.fail(place, "unknown key \"" + key + "\"");
                good = false;
            }
        }
        // Kept even when bad, so that later references to it are not reported as well.
        if (!good && state.name.empty()) continue;
        g.states.push_back(std::move(state));
    }
}

void parseTransitions(const nlohmann::json& j, GraphChecker& check, AnimatorController& g) {
    if (!j.is_array()) {
        check.fail("transitions", "expected a list, got " + describeJson(j));
        return;
    }
    // An unknown name leaves -1 in out, which in from would read as any state. That never reaches
    // an animator, since the error recorded beside it discards the graph.
    auto stateRef = [&](const nlohmann::json& v, const std::string& place, int& out) {
        std::string name;
        if (!check.name(v, place, name)) return;
        out = g.findState(name);
        if (out < 0) check.fail(place, "no state named \"" + name + "\"");
    };
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string place = "transitions[" + std::to_string(i) + "]";
        const nlohmann::json& t = j[i];
        if (!t.is_object()) {
            check.fail(place, "expected {\"to\": ..., \"when\": ...}, got " + describeJson(t));
            continue;
        }
        AnimatorController::Transition tr;
        tr.fadeSeconds = kDefaultFadeSeconds;
        if (!t.contains("to")) check.fail(place, "a transition needs a \"to\"");
        for (auto it = t.begin(); it != t.end(); ++it) {
            const std::string& key = it.key();
            const nlohmann::json& v = it.value();
            if (key == "from") {
                stateRef(v, place + ".from", tr.from);
            } else if (key == "to") {
                stateRef(v, place + ".to", tr.to);
            } else if (key == "fade") {
                if (!v.is_number() || v.get<double>() < 0 || !std::isfinite(v.get<float>())) {
                    check.fail(place + ".fade", "expected seconds (0 or more), got " + describeJson(v));
                } else {
                    tr.fadeSeconds = v.get<float>();
                }
            } else if (key == "when") {
                if (!v.is_object()) {
                    check.fail(place + ".when", "expected {\"PARAMETER\": true or false, ...}, got " + describeJson(v));
                    continue;
                }
                for (auto c = v.begin(); c != v.end(); ++c) {
                    const int p = g.findParameter(c.key());
                    if (p < 0) {
                        check.fail(place + ".when." + c.key(), "no parameter named \"" + c.key() + "\"");
                    } else if (!c.value().is_boolean()) {
                        check.fail(place + ".when." + c.key(),
                                   "expected true or false, got " + describeJson(c.value()));
                    } else {
                        tr.when.push_back({static_cast<std::size_t>(p), c.value().get<bool>()});
                    }
                }
            } else {
                check.fail(place, "unknown key \"" + key + "\"");
            }
        }
        g.transitions.push_back(std::move(tr));
    }
}
}  // namespace

int AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The loop over keys runs in alphabetical order, which would bring entry before states. A failed
// section does not stop the later ones; the verdict is taken at the end from check.ok().
std::optional<AnimatorController> parseAnimatorController(
    const nlohmann::json& doc, const std::string& label,
    const std::function<const AnimationClip*(const std::string&)>& clipNamed, std::vector<std::string>& errors) {
    GraphChecker check(label, errors);
    if (!doc.is_object()) {
        check.fail("", "expected an object {\"states\": ...}, got " + describeJson(doc));
        return std::nullopt;
    }
    AnimatorController g;
    // Parameters and states first: transitions and the entry refer to them.
    if (auto it = doc.find("parameters"); it != doc.end()) parseParameters(*it, check, g);
    if (auto it = doc.find("states"); it != doc.end()) {
        parseStates(*it, check, clipNamed, g);
    } else {
        check.fail("", "a controller needs \"states\"");
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "parameters" || key == "states") continue;
        if (key == "entry") {
            std::string name;
            if (check.name(it.value(), "entry", name)) {
                g.entry = g.findState(name);
                if (g.entry < 0) check.fail("entry", "no state named \"" + name + "\"");
            }
        } else if (key == "transitions") {
            parseTransitions(it.value(), check, g);
        } else {
            check.fail("", "unknown key \"" + key + "\"");
        }
    }
    if (!check.ok()) return std::nullopt;
    return g;
}

// Library -------------------------------------------------------------------------------------

AnimatorLibrary::AnimatorLibrary(Engine& engine) : engine_(engine) {}

// A failed load is stored as null under its name, so later calls return null without reading or
// logging again. Graphs sit behind unique_ptr and no entry is erased, so a returned pointer stays
// valid while the library lives.
const AnimatorController* AnimatorLibrary::find(const std::string& name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second.get();
    const std::string label = "animators/" + name + ".json";
    nlohmann::json doc;
    std::string error;
    std::unique_ptr<const AnimatorController> graph;
    if (name.empty() ||
        !readContentJson(engine_.config().contentDir / "animators" / (name + ".json"), label, doc, error)) {
        engine_.log().error(name.empty() ? "an Animator needs a controller name" : error);
    } else {
        // The graph keeps the clip pointers this library returns, so the clips must live as long
        // as the graph.
        ClipLibrary& clips = engine_.service<ClipLibrary>();
        std::vector<std::string> errors;
        auto parsed = parseAnimatorController(
            doc, label, [&clips](const std::string& clip) { return clips.find(clip); }, errors);
        if (parsed) graph = std::make_unique<const AnimatorController>(std::move(*parsed));
        for (const auto& e : errors) engine_.log().error(e);
    }
    const AnimatorController* raw = graph.get();
    controllers_.emplace(name, std::move(graph));
    return raw;
}

// Animator ------------------------------------------------------------------------------------

Animator::Animator() : player_(*this, &defaultWrap_) {
    // The hook captures this, so the animator must stay at one address. It runs takeTransition
    // from inside the player's step, which is why parameter changes take effect there and not in
    // setBool.
    player_.beforeAdvance = [this] { takeTransition(); };
}

namespace {
// Scripts reach the animator by name; the arguments are checked here because the member
// functions take views, which content values do not convert to.
OpInfo animatorOp(std::string name, int arity,
                  std::function<bool(Animator&, const std::vector<Value>&, std::string&)> call) {
    OpInfo o;
    o.name = std::move(name);
    o.arity = arity;
    o.call = [arity, call = std::move(call)](Component& c, const std::vector<Value>& args, std::string& err) {
        if (args.size() != static_cast<std::size_t>(arity)) {
            err = "takes " + std::to_string(arity) + " arguments, got " + std::to_string(args.size());
            return false;
        }
        return call(static_cast<Animator&>(c), args, err);
    };
    return o;
}

bool textArgument(const Value& v, std::string& out, std::string& err) {
    if (auto s = v.as<std::string>()) return out = *s, true;
    err = "argument 1: expected a name, got " + v.describe();
    return false;
}
}  // namespace

void Animator::reflect(Reflection<Animator>& r) {
    r.field("controller", &Animator::controller);
    auto& ops = r.typeInfo().ops;
    ops.push_back(animatorOp("setBool", 2, [](Animator& a, const std::vector<Value>& args, std::string& err) {
        std::string name;
        bool value = false;
        // Both arguments must convert before anything changes, and err describes the first that
        // does not. An unknown parameter name is no op failure: setBool logs it and the op still
        // returns true.
        if (!textArgument(args[0], name, err) || !Codec<bool>::fromValue(value, args[1], err)) return false;
        a.setBool(name, value);
        return true;
    }));
    ops.push_back(animatorOp("play", 1, [](Animator& a, const std::vector<Value>& args, std::string& err) {
        std::string state;
        if (!textArgument(args[0], state, err)) return false;
        a.play(state);
        return true;
    }));
    ops.push_back(animatorOp("crossFade", 2, [](Animator& a, const std::vector<Value>& args, std::string& err) {
        std::string state;
        float fade = 0;
        if (!textArgument(args[0], state, err) || !Codec<float>::fromValue(fade, args[1], err)) return false;
        a.crossFade(state, fade);
        return true;
    }));
}

// The first call does the work and later ones report whether it found a graph. loaded_ is set
// before the attempt, so a failure is neither retried nor logged again. The controller name must
// therefore be set before awake, onEnable, setBool, play or crossFade first runs, since each of
// them may load.
bool Animator::load() {
    if (loaded_) return graph_ != nullptr;
    loaded_ = true;
    graph_ = engine().service<AnimatorLibrary>().find(controller);
    if (!graph_) {
        engineLog().error(gameObject().path() + ": Animator: no usable controller \"" + controller + "\"");
        return false;
    }
    values_.assign(graph_->defaults.begin(), graph_->defaults.end());
    for (const auto& s : graph_->states) player_.addState(s.name, *s.clip).setSpeed(s.speed);
    return true;
}

void Animator::awake() { load(); }

// current_ survives onDisable, so enabling again resumes in the same state and leaves the entry
// state to the first time. A play or crossFade made before the first enable also sets current_ and
// is kept.
void Animator::onEnable() {
    player_.attach();
    if (current_ < 0 && load()) enter(graph_->entry, 0, true);
}

void Animator::onDisable() { player_.detach(); }

int Animator::stateIndex(std::string_view name, const char* doing) const {
    const int i = graph_ ? graph_->findState(name) : -1;
    if (i < 0) {
        engineLog().error(gameObject().path() + ": Animator: " + doing + ": no state \"" + std::string(name) + "\"" +
                          (graph_ ? " in animators/" + controller + ".json" : std::string()));
    }
    return i;
}

// Needs a loaded graph and a valid index. The player lookup is dereferenced unchecked because
// load() added every graph state to the player under this name. Nothing compares state with
// current_, so asking for the current state through play or crossFade starts it over.
void Animator::enter(int state, float fadeSeconds, bool immediate) {
    AnimationState* s = player_.find(graph_->states[static_cast<std::size_t>(state)].name);
    if (immediate) {
        player_.play(*s);
    } else {
        player_.rewind(*s);
        player_.crossFade(*s, fadeSeconds);
    }
    // Changes as soon as the fade begins: during a 0.25 second fade from Idle to Walk, transitions
    // are already tested from Walk, and one may be taken in the next step.
    current_ = state;
}

// Enters at most one state per call, so a chain such as Idle to Walk to Run takes two steps.
// Parameters are read but not reset, so a condition that holds keeps holding until setBool changes
// it.
void Animator::takeTransition() {
    if (!graph_ || current_ < 0) return;
    for (const auto& t : graph_->transitions) {
        // With state 1 current, a transition from 0 is skipped, one from -1 or 1 goes on, and one
        // to 1 is skipped whatever its from. Without that last test an any-state transition whose
        // condition stays true would restart its own target in each step.
        if ((t.from >= 0 && t.from != current_) || t.to == current_) continue;
        const bool holds = std::all_of(t.when.begin(), t.when.end(), [this](const AnimatorController::Condition& c) {
            return (values_[c.parameter] != 0) == c.value;
        });
        if (!holds) continue;
        enter(t.to, t.fadeSeconds, false);
        return;
    }
}

void Animator::setBool(std::string_view name, bool value) {
    const int p = load() ? graph_->findParameter(name) : -1;
    if (p < 0) {
        engineLog().error(gameObject().path() + ": Animator: setBool: no parameter \"" + std::string(name) + "\"");
        return;
    }
    values_[static_cast<std::size_t>(p)] = value;
}

bool Animator::getBool(std::string_view name) const {
    // Being const, this does not load, so a call before the first load logs an error and returns
    // false, even for a parameter whose default is true.
    const int p = graph_ ? graph_->findParameter(name) : -1;
    if (p < 0) {
        engineLog().error(gameObject().path() + ": Animator: getBool: no parameter \"" + std::string(name) + "\"");
        return false;
    }
    return values_[static_cast<std::size_t>(p)] != 0;
}

void Animator::play(std::string_view state) {
    if (!load()) return;
    if (const int i = stateIndex(state, "play"); i >= 0) enter(i, 0, true);
}

void Animator::crossFade(std::string_view state, float fadeSeconds) {
    if (!load()) return;
    if (const int i = stateIndex(state, "crossFade"); i >= 0) enter(i, fadeSeconds, false);
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    return current_ < 0 ? kNone : graph_->states[static_cast<std::size_t>(current_)].name;
}

float Animator::stateLength(std::string_view state) const {
    const int i = graph_ ? graph_->findState(state) : -1;
    if (i < 0) return 0;
    const auto& s = graph_->states[static_cast<std::size_t>(i)];
    // A 2 second clip at speed -0.5 lasts 2 / 0.5 = 4 seconds; speed 0 never finishes a pass and
    // gives 0 instead of dividing by zero. The speed is the graph's, not one set later on the
    // player.
    return s.speed != 0 ? s.clip->length / std::abs(s.speed) : 0;
}

}  // namespace sr
