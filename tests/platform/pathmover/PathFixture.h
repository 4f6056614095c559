/*
 * Sets up an engine with the path mover's content folder and components for the path tests. A test
 * passes the mover's JSON fields to loadWalker, which builds a scene with a single Walker, and
 * then steps frames and reads back its position, its mover state, the probe's count and the log.
 */
#pragma once

#include <string>

#include "platform/engine/EngineFixture.h"
#include "platform/pathmover/PathMover.h"
#include "platform/pathmover/PathMoverRegistration.h"

namespace sr::test {

inline std::filesystem::path pathContentDir() {
    return std::filesystem::path(STRONGROOM_FIXTURES_DIR) / "pathmover" / "content";
}

// Counts the end-of-path messages its object receives.
class PathEndProbe final : public Component {
public:
    int arrivals = 0;
    // Registered under this name, the method can be reached by a mover whose endMessage is
    // "arrived".
    static void reflect(Reflection<PathEndProbe>& r) { r.op("arrived", &PathEndProbe::arrived); }
    void arrived() { ++arrivals; }
};

// The engine over the path mover's content, with one walker object built from the given fields.
class PathTest : public EngineTest {
protected:
    // The types are registered here, before a test loads a scene that names them.
    PathTest() : EngineTest(pathContentDir()) {
        pathmover::registerPathMoverComponents(engine.registry());
        engine.registry().add<PathEndProbe>("PathEndProbe");
    }

    // moverFields is a run of JSON members without a leading comma; the comma is added only when
    // there are any, so an empty string still gives valid JSON.
    void loadWalker(const std::string& moverFields) {
        load(R"({"objects": [{"name": "Walker", "components": [{"type": "PathEndProbe"},
            {"type": "PathMover")" +
             (moverFields.empty() ? "" : ", " + moverFields) + "}]}]}");
    }
    pathmover::PathMover& mover() { return component<pathmover::PathMover>("Walker"); }
    glm::vec3 where() { return object("Walker").transform().position(); }
    std::string logText() {
        std::string all;
        for (const auto& line : engine.log().history()) all += line + "\n";
        return all;
    }
};

}  // namespace sr::test
