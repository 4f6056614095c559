#include "game/NotBuiltYet.h"

#include <set>
#include <string>

namespace sr::game {

namespace {

// Per engine, so each run (and each test) logs every missing operation once.
struct NotBuiltLog final : EngineService {
    explicit NotBuiltLog(Engine&) {}
    std::set<std::string, std::less<>> logged;
};

}  // namespace

void notBuiltYet(Engine& engine, std::string_view classAndOperation) {
    auto& seen = engine.service<NotBuiltLog>().logged;
    if (seen.find(classAndOperation) == seen.end()) {
        seen.emplace(classAndOperation);
        engine.log().info(std::string(classAndOperation) + ": not built yet");
    }
    if (engine.trace().active()) engine.trace().event("not-built", {{"op", std::string(classAndOperation)}});
}

void notBuiltYet(const Component& caller, std::string_view classAndOperation) {
    notBuiltYet(caller.engine(), classAndOperation);
}

}  // namespace sr::game
