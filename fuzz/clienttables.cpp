// The desktop client's tables, as it reads them from a content folder at start: the "actions" of
// an input.json and a hud.json. A refused text is answered with a message naming the file; a
// taken table holds what the key handling relies on (unique names, each default key a device key
// of one action only, a sign on each axis, something to call for each operation).

#include "FuzzSupport.h"
#include "client/ActionTable.h"
#include "client/HudNames.h"
#include "platform/engine/Input.h"

#include <algorithm>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    nlohmann::json doc;
    std::string error;
    if (!parseContentJson(fuzz::inputText(data, size), "input.json", doc, error)) return 0;

    std::vector<client::ActionDef> actions;
    if (!client::readActionTable(doc, "input.json", actions, error)) {
        if (error.rfind("input.json: ", 0) != 0) fuzz::broken("a refused table without the file's name: " + error);
        if (!actions.empty()) fuzz::broken("a refused table left actions behind");
    } else {
        std::set<std::string> names, keys;
        for (const client::ActionDef& a : actions) {
            if (a.name.empty() || !names.insert(a.name).second) fuzz::broken("an empty or repeated action name");
            for (const std::string& k : a.defaults) {
                if (!Input::isDeviceKey(k) || !keys.insert(k).second) fuzz::broken("default key " + k + " taken");
            }
            if (a.kind == client::ActionKind::Axis && a.sign != 1 && a.sign != -1)
                fuzz::broken("an axis without a sign");
            if (a.kind == client::ActionKind::Operation && (a.target.empty() || (a.downOps.empty() && a.upOps.empty())))
                fuzz::broken("an operation action with nothing to call");
        }
    }

    client::HudNames names;
    if (!client::readHudNames(doc, "hud.json", names, error)) {
        if (error.rfind("hud.json: ", 0) != 0) fuzz::broken("a refused HUD file without the file's name: " + error);
        if (!names.mission.empty()) fuzz::broken("a refused HUD file left names behind");
    } else {
        if (names.mission.empty()) fuzz::broken("a HUD file taken without its mission");
        for (const auto& s : names.sections()) {
            if (s.component.empty()) fuzz::broken("a HUD section taken without its component: " + s.name);
            for (const auto& [role, field] : s.fields) {
                if (field.empty()) fuzz::broken("a HUD role taken without its field: " + s.name + "." + role);
            }
        }
    }
    return 0;
}
