#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "game/GameFixture.h"
#include "game/mission/GameHandler.h"
#include "game/setpieces/OnClickFunctions.h"
#include "game/setpieces/RandomNumberGenerated.h"

namespace sr::test {

// The vault code: the object that draws and shows it, and the code panel with its four digit
// wheels (each a button whose first child shows the wheel's digit), next to a mission
// controller that counts the locked wheels.
class PuzzleVaultTest : public GameTest {
protected:
    PuzzleVaultTest() { build(); }

    // Loads (again) a fresh scene: new wheels, a new code and a new controller.
    void build() {
        using nlohmann::json;
        auto label = [] { return json{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}; };
        auto wheel = [&](const std::string& name) {
            return json{{"name", name},
                        {"components",
                         {{{"type", "Button"}}, {{"type", "OnClickFunctions"}, {"CodeGenerator", {{"ref", "Panel"}}}}}},
                        {"children", {label()}}};
        };
        json objects = {
            {{"name", "Mission"}, {"components", {{{"type", "GameHandler"}}}}},
            {{"name", "Code"},
             {"components", {{{"type", "RandomNumberGenerated"}, {"RandomNumArray", {0, 0, 0, 0}}}}},
             {"children", {label()}}},
            {{"name", "Panel"},
             {"children",
              {wheel("TextBox1"), wheel("TextBox2"), wheel("TextBox3"), wheel("TextBox4"), wheel("Spare")}}},
        };
        load(json{{"objects", objects}}.dump());
        stepFrames(1);
    }

    game::RandomNumberGenerated& code() { return component<game::RandomNumberGenerated>("Code"); }
    int digit(int i) { return code().RandomNumArray[static_cast<std::size_t>(i)]; }
    std::string wheelName(int i) { return "TextBox" + std::to_string(i + 1); }

    // A tap on a wheel: its button binding calls the operation by name with itself.
    void tap(const std::string& wheel, int times = 1) {
        GameObject& button = object("Panel/" + wheel);
        for (int i = 0; i < times; ++i) button.sendMessage("OnclickCounter", Value(Ref<Object>(&button)));
    }
    bool locked(const std::string& wheel) { return !component<Button>("Panel/" + wheel).interactable; }
    std::string shown(const std::string& wheel) { return component<Text>("Panel/" + wheel + "/Label").text; }
    int closing() { return component<game::GameHandler>("Mission").ClosingCounter; }
    bool panelShown() { return object("Panel").activeSelf(); }
};

}  // namespace sr::test
