// An input.json as the engine reads one at start. When it is taken, every name the file
// mentions is pressed, pushed and read back over a few frames, so the axes built from it run.

#include "FuzzSupport.h"

namespace {

void collectStrings(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        out.push_back(j.get<std::string>());
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            out.push_back(it.key());
            collectStrings(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) collectStrings(e, out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    const std::string text = fuzz::inputText(data, size);
    // No input.json there: the map starts from the built-in one, as on a fresh install.
    static const std::filesystem::path noContent = fuzz::scratchDir("input");
    Engine engine(EngineConfig{noContent, std::nullopt, 1});
    engine.log().toStderr = false;
    Input& input = engine.input();
    const std::size_t errorsBefore = engine.log().count(LogLevel::Error);
    const bool taken = input.loadConfigText(text, "input.json");
    const std::size_t errorsAfter = engine.log().count(LogLevel::Error);
    if (taken != (errorsAfter == errorsBefore)) fuzz::broken("a refused input map must say why, a taken one must not");
    for (const std::string& line : engine.log().history()) {
        if (line.rfind("input.json", 0) != 0) fuzz::broken("an input map error that does not name the file: " + line);
    }
    if (!taken) return 0;
    std::vector<std::string> names;
    collectStrings(nlohmann::json::parse(text), names);
    if (names.size() > 64) names.resize(64);
    for (int frame = 0; frame < 3; ++frame) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            input.setButton(names[i], (frame + i) % 2 == 0);
            input.setAxis(names[i], frame == 1 ? -0.6f : 0.9f);
        }
        engine.step(1.0 / 30);
        for (const std::string& n : names) {
            const float a = input.getAxis(n);
            const float raw = input.getAxisRaw(n);
            if (std::isnan(a) || std::isnan(raw)) fuzz::broken("axis " + n + " reads NaN");
            (void)input.getButton(n);
            (void)input.getButtonDown(n);
            (void)input.getButtonUp(n);
            (void)input.getKey(n);
        }
    }
    return 0;
}
