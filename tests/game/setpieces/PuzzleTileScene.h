#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "game/GameFixture.h"
#include "game/mission/MyGameConstants.h"

namespace sr::test {

// A panel of two rotating tiles of one kind (PuzzleSolving or Box2DRotationScript), each a button
// whose children 0 and 1 are its plain look and 2 and 3 its solved look, beside the mission
// controller that starts the mission.
class PuzzleTileTest : public GameTest {
protected:
    // `angles`: the z angles the tiles are placed at.
    void build(const std::string& type, float angleA = 0, float angleB = 0) {
        using nlohmann::json;
        auto part = [](const char* name, bool shown) { return json{{"name", name}, {"active", shown}}; };
        auto tile = [&](const char* name, float angle) {
            return json{{"name", name},
                        {"transform", {{"rotation", {0, 0, angle}}}},
                        {"components",
                         {{{"type", "Button"}}, {{"type", type}, {"BoxPuzzleCanvas", {{"ref", "Tiles"}}}}}},
                        {"children",
                         {part("Plain0", true), part("Plain1", true), part("Solved0", false), part("Solved1", false)}}};
        };
        json objects = {
            {{"name", "Mission"}, {"components", {{{"type", "GameHandler"}}}}},
            {{"name", "Tiles"}, {"children", {tile("TileA", angleA), tile("TileB", angleB)}}},
        };
        load(json{{"objects", objects}}.dump());
        stepFrames(1);
    }

    void tap(const std::string& tile, int times = 1) {
        for (int i = 0; i < times; ++i) object("Tiles/" + tile).sendMessage("OnClickRotation");
    }
    bool solvedLook(const std::string& tile) {
        const std::string t = "Tiles/" + tile + "/";
        return !object(t + "Plain0").activeSelf() && !object(t + "Plain1").activeSelf() &&
               object(t + "Solved0").activeSelf() && object(t + "Solved1").activeSelf();
    }
    bool locked(const std::string& tile) { return !component<Button>("Tiles/" + tile).interactable; }
    bool panelShown() { return object("Tiles").activeSelf(); }
    float angle(const std::string& tile) { return object("Tiles/" + tile).transform().localEulerAngles().z; }
    bool logged(const std::string& line) { return engine.log().contains(line); }
};

}  // namespace sr::test
