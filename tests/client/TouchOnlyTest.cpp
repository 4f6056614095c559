// Content's marks for the desktop: touch-only elements that a player off the touch screen never
// sees or hits, and the desktop action a button answers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;

// Checks two marks that content can put on UI elements, by loading small scenes from inline JSON
// into a real engine and reading the result back. Each test gets its own temporary content folder
// and engine, loads a scene through the fixture, then asks the UI system or the components what
// came of it. One test flips the input's touch setting and compares the draw list and hit tests
// before and after; the other compares parsed button fields and the text of a load error.
class TouchOnlyTest : public ::testing::Test {
protected:
    // The comma expression creates the content folder first and then yields its path, so the
    // folder exists before the engine is constructed. The process id and test name keep
    // simultaneous runs apart.
    TouchOnlyTest()
        : root(fs::temp_directory_path() / ("strongroom-touchonly-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          engine(EngineConfig{(fs::create_directories(root / "content"), root / "content"), std::nullopt, 1}) {
        engine.log().toStderr = false;
    }
    ~TouchOnlyTest() override { fs::remove_all(root); }

    // Returns the load errors, empty when there were none. The last argument is just the name that
    // errors carry: no such file is written here. Malformed JSON throws from the parse instead of
    // coming back as an error.
    std::vector<std::string> load(const std::string& json) {
        return engine.loadSceneFromJson("Test", nlohmann::json::parse(json), "scenes/Test.json");
    }
    // Keeps the draw list's order, so a later name is drawn over an earlier one; items without an
    // object are skipped.
    std::vector<std::string> drawnNames() {
        std::vector<std::string> out;
        for (const UiDrawItem& item : engine.scene().service<UiSystem>().drawList()) {
            if (item.object) out.push_back(item.object->name());
        }
        return out;
    }

    // Must stay declared before the engine: members initialise in declaration order, and the
    // engine's configuration uses this path.
    fs::path root;
    Engine engine;
};

TEST_F(TouchOnlyTest, TouchOnlyElementsAreNeitherDrawnNorHitUnlessTouchIsTheInput) {
    // A stick marked touch-only, a button inside a touch-only group, and a plain button under both.
    ASSERT_TRUE(load(R"([
        {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
            {"name": "Menu", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image"}, {"type": "Button"}]},
            {"name": "Controls", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                 "touchOnly": true}], "children": [
                {"name": "Fire", "components": [
                    {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "Button"}]}]},
            {"name": "Stick", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "sizeDelta": [300, 300], "touchOnly": true}, {"type": "Image"}]}]}
    ])")
                    .empty());
    engine.step(1.0 / 60);
    UiSystem& ui = engine.scene().service<UiSystem>();
    GameObject* menu = engine.scene().find("UI/Menu");
    GameObject* fire = engine.scene().find("UI/Controls/Fire");
    // The corner point lies inside Stick, which spans 0 to 300 both ways from the canvas corner,
    // while Menu stretches under both points.
    const glm::vec2 middle{640, 360}, corner{100, 100};

    // A phone: everything, the touch controls on top.
    ASSERT_TRUE(engine.input().touchIsInput());
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"Menu", "Fire", "Stick"}));
    EXPECT_EQ(ui.hitTest(middle), fire);
    // Stick has an Image but no Button, so being hit does not depend on being a button.
    EXPECT_EQ(ui.hitTest(corner)->name(), "Stick");

    // Off the touch screen: as if they were not there; the pointer reaches what lies under them.
    engine.input().setTouchIsInput(false);
    // No step runs after the switch, so the draw list must follow it at once. Fire carries no mark
    // itself and disappears through its parent, Controls.
    EXPECT_EQ(drawnNames(), std::vector<std::string>{"Menu"});
    EXPECT_EQ(ui.hitTest(middle), menu);
    EXPECT_EQ(ui.hitTest(corner), menu);
    EXPECT_TRUE(fire->activeInHierarchy()) << "the game's own objects are untouched";
    // Input::clear keeps it: it is about the player, not the game's input.
    engine.input().clear();
    EXPECT_FALSE(engine.input().touchIsInput());
}

TEST_F(TouchOnlyTest, ButtonsTakeTheirDesktopActionByNameAndRefuseOthersNamingTheObject) {
    ASSERT_TRUE(load(R"([
        {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
            {"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                          {"type": "Button", "desktopAction": "submit"}]},
            {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                             {"type": "Button", "desktopAction": "cancel"}]},
            {"name": "Other", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}
    ])")
                    .empty());
    // Nothing is checked for null here, so a wrong path or a missing Button crashes the test
    // instead of failing it.
    auto action = [&](const char* path) { return engine.scene().find(path)->getComponent<Button>()->desktopAction; };
    EXPECT_EQ(action("UI/Ok"), DesktopAction::Submit);
    EXPECT_EQ(action("UI/Close"), DesktopAction::Cancel);
    // Leaving the key out is valid and gives None.
    EXPECT_EQ(action("UI/Other"), DesktopAction::None);

    const auto errors = load(R"([{"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Go", "components": [{"type": "Button", "desktopAction": "sideways"}]}]}])");
    // An assertion that stops the test, because the lines below index the first error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scenes/Test.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("UI/Go"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("expected a desktop action (none, submit or cancel), got \"sideways\""), std::string::npos)
        << errors[0];
}

}  // namespace
}  // namespace sr::client
