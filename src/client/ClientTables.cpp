/*
 * Starts from the built-in action and HUD tables and lets input.json and hud.json of the engine's
 * content folder replace them. Loading and parsing are separate steps: the helper yields a
 * document or false, and the constructor parses it, logs a parse failure and carries on.
 */
#include "client/ClientTables.h"

#include <filesystem>

#include "platform/engine/ContentFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace sr::client {

namespace {

// True with the file's document; false for no file (quietly) or an unreadable or bad one (logged).
bool readTableFile(const std::filesystem::path& file, const std::string& label, Log& log, nlohmann::json& doc) {
    // With an error code, `exists` returns false where it would otherwise throw, so a failed check
    // counts as no file.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
    std::string error;
    if (readContentJson(file, label, doc, error)) return true;
    log.error(error + "; using the shipped tables");
    return false;
}

}  // namespace

ClientTables::ClientTables(Engine& engine) : actions_(builtinActions()), hud_(builtinHudNames()) {
    const std::filesystem::path dir = engine.config().contentDir;
    Log& log = engine.log();
    nlohmann::json doc;
    std::string error;
    if (readTableFile(dir / "input.json", "input.json", log, doc)) {
        // Parsed into a local list, so a failed or empty result leaves the built-in actions in
        // place.
        std::vector<ActionDef> actions;
        if (!readActionTable(doc, "input.json", actions, error)) {
            log.error(error + "; using the shipped key table");
        } else if (!actions.empty()) {
            actions_ = std::move(actions);
        }
    }
    if (readTableFile(dir / "hud.json", "hud.json", log, doc) && !readHudNames(doc, "hud.json", hud_, error)) {
        log.error(error + "; using the shipped HUD names");
    }
}

}  // namespace sr::client
