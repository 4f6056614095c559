// A template file as instantiate() reads one: one object tree built dormant into the running
// scene, woken where the game would put it, copied once more as game code copies objects, and
// run for a few frames.

#include "FuzzSupport.h"
#include "platform/engine/SceneLoader.h"

namespace {
constexpr int kFrames = 3;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    const std::string text = fuzz::inputText(data, size);
    const std::string label = "templates/Fuzz.json";
    nlohmann::json doc;
    std::string error;
    if (!parseContentJson(text, label, doc, error)) return 0;
    auto engine = fuzz::makeEngine();
    Scene& scene = engine->scene();
    SceneLoader loader(scene, engine->registry(), fuzz::gameContent(), label);
    GameObject* root = loader.loadObject(doc, nullptr);
    for (const std::string& e : loader.errors()) {
        if (e.rfind(label, 0) != 0) fuzz::broken("a template error that does not name the file: " + e);
    }
    if (!loader.errors().empty()) {
        if (root) scene.destroyImmediate(root);
    } else if (!root) {
        fuzz::broken("a template without errors gave no object");
    } else {
        root->transform().setPosition({1, 2, 3});
        const Ref<GameObject> original(root);
        scene.wake({root});
        engine->step(1.0 / 60);
        // The copy is taken from the woken original, as a spawner copies a live object; the
        // first frame may have destroyed it.
        if (original) engine->instantiate(*original, {-1, 0, 2}, glm::quat(1, 0, 0, 0));
        for (int i = 0; i < kFrames && !engine->quitRequested(); ++i) engine->step(1.0 / 60);
        engine->scene().notifyApplicationQuit();
    }
    fuzz::finish(engine);
    return 0;
}
