#pragma once

#include <vector>

#include "client/ActionTable.h"
#include "client/HudNames.h"
#include "platform/engine/Service.h"

namespace sr {
class Engine;
}

namespace sr::client {

// The client's content tables of one engine's content folder, read once when first asked for:
// the "actions" of input.json and hud.json. A file or section the folder leaves out gives the
// shipped table; a damaged one is logged (the file and the place) and the shipped table is used,
// as the engine does with a damaged input map.
class ClientTables : public EngineService {
public:
    explicit ClientTables(Engine& engine);

    const std::vector<ActionDef>& actions() const { return actions_; }
    const HudNames& hud() const { return hud_; }

private:
    std::vector<ActionDef> actions_;
    HudNames hud_;
};

}  // namespace sr::client
