/*
 * Runs the whole content check: it reads the shared files once, then builds the scenes one after
 * another and passes each through the per-scene checks. One Report collects the lines from all
 * steps and in the end decides both the summary and the return value. The order matters, because
 * the scene checks look things up in the content and asset tables filled before the loop.
 */
#include "app/validate/Validator.h"

#include <ostream>

#include "app/App.h"
#include "app/validate/AssetChecks.h"
#include "app/validate/ClientContentChecks.h"
#include "app/validate/ContentCalls.h"
#include "app/validate/ContentFiles.h"
#include "app/validate/GamePlayChecks.h"
#include "app/validate/HudLayoutChecks.h"
#include "app/validate/MenuChecks.h"
#include "app/validate/PlayerRigChecks.h"
#include "app/validate/Report.h"
#include "app/validate/SceneFiles.h"
#include "app/validate/WiringChecks.h"
#include "platform/engine.h"

namespace sr::app {

namespace {

// Scenes the code loads by name.
constexpr const char* kGamePlayScene = "gamePlay";
// A scene listed here is reported when absent, since the loop over existing scenes would never
// come across it.
constexpr const char* kRequiredScenes[] = {"gamePlay", "MainMenu"};

// Adds a plain "s" unless n is 1: "1 scene", "0 scenes". Pass only words that form their plural
// that way.
std::string plural(std::size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

}  // namespace

int validateContent(const std::filesystem::path& contentDir, std::ostream& out) {
    using namespace validate;
    // An engine of its own: scenes are built with every component class known, and nothing of
    // it is ever woken or stepped.
    Engine engine(EngineConfig{contentDir, std::nullopt, 1});
    engine.log().toStderr = false;
    // The component classes must be registered before any template or scene is built from them.
    registerAll(engine.registry());

    Report report;
    ContentFiles files;
    files.dir = contentDir;
    readContentFiles(engine, files, report);
    checkClientContent(engine.registry(), contentDir, report);
    AssetFiles assets;
    readAssetFiles(contentDir, assets, report);
    checkTemplateAssets(files, assets, report);
    for (const char* name : kRequiredScenes) {
        // The place is empty because the problem concerns the file as a whole.
        if (!files.sceneNames.count(name)) {
            report.add("scenes/" + std::string(name) + ".json", "", "missing (the game loads this scene by name)");
        }
    }
    for (const std::string& name : files.sceneNames) {
        SceneFile scene = loadSceneFile(engine, contentDir, name, report);
        // Collected once per scene and shared by the checks that look at calls. Both the scene and
        // its calls last for one pass of the loop, so nothing kept beyond it may point into them.
        const auto calls = collectContentCalls(scene, files);
        checkCallReceivers(scene, files, calls, report);
        checkSceneWiring(scene, files, report);
        checkPlayerRigWiring(scene, files, report);
        checkMenusAndPuzzles(scene, files, calls, report);
        checkHudLayout(scene, report);
        checkSceneAssets(scene, assets, report);
        if (name == kGamePlayScene) checkGamePlay(scene, files, calls, report);
    }

    report.print(out);
    // Counts names in the content folder, whereas the material count below comes from the loaded
    // library.
    auto filesOf = [&](const char* folder, const char* extension, const char* one) {
        return plural(contentNames(contentDir, folder, extension).size(), one);
    };
    const std::string checked = filesOf("scenes", ".json", "scene") + ", " + filesOf("templates", ".json", "template") +
                                ", " + filesOf("clips", ".json", "clip") + ", " +
                                filesOf("animators", ".json", "animator") + ", " + filesOf("sounds", ".wav", "sound") +
                                ", " + filesOf("paths", ".json", "path") + ", " + filesOf("models", ".glb", "model") +
                                ", " + plural(assets.library.all().size(), "material");
    // The result depends on the number of report lines alone, so any new check that adds a line
    // also turns the return value into 1.
    if (report.count() == 0) {
        out << "validate " << contentDir.string() << ": no problems (" << checked << ")\n";
        return 0;
    }
    out << "validate " << contentDir.string() << ": " << plural(report.count(), "problem") << " in "
        << plural(report.fileCount(), "file") << " (" << checked << ")\n";
    return 1;
}

}  // namespace sr::app
