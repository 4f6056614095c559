// A scene file as the program reads one: JSON text, a base scene laid under it when it extends
// one, the loader over the result, and the objects woken and run for a few frames in a fresh
// engine with every component of the game registered.

#include "FuzzSupport.h"
#include "platform/engine/SceneBase.h"

namespace {
constexpr int kFrames = 3;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    const std::string text = fuzz::inputText(data, size);
    const std::string label = "scenes/Fuzz.json";
    nlohmann::json doc;
    std::string error;
    if (!parseContentJson(text, label, doc, error)) return 0;
    // Bases come from the shipped scenes, so "extends" reaches real content.
    if (!composeSceneBase(fuzz::gameContent() / "scenes", label, doc, error)) {
        if (error.rfind(label, 0) != 0) fuzz::broken("a base scene error that does not name the file: " + error);
        return 0;
    }
    auto engine = fuzz::makeEngine();
    const std::vector<std::string> errors = engine->loadSceneFromJson("Fuzz", doc, label);
    for (const std::string& e : errors) {
        if (e.rfind(label, 0) != 0) fuzz::broken("a scene error that does not name the file: " + e);
    }
    if (errors.empty()) {
        for (int i = 0; i < kFrames && !engine->quitRequested(); ++i) engine->step(1.0 / 60);
        engine->scene().notifyApplicationQuit();
    }
    fuzz::finish(engine);
    return 0;
}
