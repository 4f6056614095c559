// An animator controller as the animator library reads one, its states' clips looked up in the
// game's own clip folder.

#include "FuzzSupport.h"

// Input that does not parse as content JSON ends the run with no verdict. Past that point there
// are two acceptable results: a controller whose indices can be followed without checks, or no
// controller and at least one error. Errors next to an accepted controller are not objected to.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    const std::string text = fuzz::inputText(data, size);
    const std::string label = "animators/Fuzz.json";
    nlohmann::json doc;
    std::string error;
    if (!parseContentJson(text, label, doc, error)) return 0;
    // One engine for the process: the clip library only caches shipped clips, which never change.
    static const std::unique_ptr<Engine> engine = [] {
        // The data folder is left out and the seed is fixed at 1.
        auto e = std::make_unique<Engine>(EngineConfig{fuzz::gameContent(), std::nullopt, 1});
        e->log().toStderr = false;
        return e;
    }();
    ClipLibrary& clips = engine->service<ClipLibrary>();
    std::vector<std::string> errors;
    const auto controller = parseAnimatorController(
        doc, label, [&clips](const std::string& clip) { return clips.find(clip); }, errors);
    for (const std::string& e : errors) {
        // Searching backwards from position 0 can match only at the very start, so a label further
        // along the message does not count.
        if (e.rfind(label, 0) != 0) fuzz::broken("an animator error that does not name the file: " + e);
    }
    if (!controller && errors.empty()) fuzz::broken("an animator refused without an error");
    if (controller) {
        // With no states every entry value fails here, so an accepted controller has at least one
        // state.
        if (controller->entry < 0 || controller->entry >= static_cast<int>(controller->states.size())) {
            fuzz::broken("an animator accepted with its entry state out of range");
        }
        const int states = static_cast<int>(controller->states.size());
        for (const auto& t : controller->transitions) {
            // With 3 states, to may be 0 to 2 and from may be -1 to 2.
            if (t.to < 0 || t.to >= states || t.from < -1 || t.from >= states)
                fuzz::broken("a transition to or from no state");
            for (const auto& c : t.when) {
                if (c.parameter >= controller->parameters.size()) fuzz::broken("a condition on no parameter");
            }
            // NaN < 0 is false, so the finite test has to be there to catch NaN.
            if (!std::isfinite(t.fadeSeconds) || t.fadeSeconds < 0)
                fuzz::broken("a transition with a fade of " + std::to_string(t.fadeSeconds));
        }
        if (controller->defaults.size() != controller->parameters.size())
            fuzz::broken("parameters and defaults differ in number");
    }
    return 0;
}
