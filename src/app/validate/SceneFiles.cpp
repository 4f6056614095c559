/*
 * Turns a scene name into a dormant Scene, sending load errors to the report as loader lines so
 * that later checks do not repeat them.
 */
#include "app/validate/SceneFiles.h"

#include "app/validate/Report.h"
#include "platform/engine/ContentFile.h"
#include "platform/engine/SceneBase.h"
#include "platform/engine/SceneLoader.h"

namespace sr::app::validate {

SceneFile loadSceneFile(Engine& engine, const std::filesystem::path& contentDir, const std::string& name,
                        Report& report) {
    SceneFile out;
    out.name = name;
    out.label = "scenes/" + name + ".json";
    nlohmann::json doc;
    std::string error;
    // Composition runs on the document just read, and the || skips it when reading failed. Either
    // failure returns with scene null, which callers must test.
    if (!readContentJson(contentDir / "scenes" / (name + ".json"), out.label, doc, error) ||
        !composeSceneBase(contentDir / "scenes", out.label, doc, error)) {
        report.addLoaderLine(out.label, error);
        return out;
    }
    out.scene = std::make_unique<Scene>(engine, name);
    SceneLoader loader(*out.scene, engine.registry(), contentDir, out.label);
    loader.loadScene(doc);
    // Errors here still leave a partial scene in place; only clean turns false.
    for (const auto& e : loader.errors()) report.addLoaderLine(out.label, e);
    out.clean = loader.errors().empty();
    return out;
}

}  // namespace sr::app::validate
