/*
 * Fills a scene's ambient light from its settings JSON at construction; the colour is decoded into
 * a temporary and stored only on success, so a missing or malformed entry leaves the default in
 * place.
 */
#include "platform/engine/RenderSettings.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace sr {

RenderSettings::RenderSettings(Scene& scene) {
    const Json& settings = scene.settings();
    auto it = settings.find("ambientLight");
    // No entry is not an error: nothing is logged.
    if (it == settings.end()) return;
    // The colour reads the way component fields do, so the message matches theirs.
    struct Report final : FieldLoader {
        std::string error;
        void fail(const std::string& message) override { error = message; }
        void deferRef(const Json&, std::function<std::string(GameObject&)>) override {}
        void noteAsset(AssetKind, const std::string&) override {}
    } report;
    Color c;
    if (Codec<Color>::fromJson(c, *it, report)) {
        ambientLight_ = c;
    } else {
        scene.engine().log().error("scenes/" + scene.name() + ".json: settings.ambientLight: " + report.error);
    }
}

}  // namespace sr
