/*
 * SDL events, made by hand, go into a ClientInput, and the tests check what comes out on the
 * engine's side: buttons, axes and touches in its Input, and HUD operations noted by fake
 * components. The fixture builds an engine, a small scene and a private config folder for each
 * test. Button, axis and touch state is read after frame(), which lets the client pass on its
 * input before the engine steps, while fire, heal and mouse capture can be checked straight after
 * the event. The settings tests send events to a SettingsScreen that shares the same client, then
 * compare its texts, the live bindings and the saved file.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SdlEvents.h"
#include "client/ClientInput.h"
#include "client/SettingsScreen.h"
#include "platform/engine.h"
#include "platform/touch/TouchJoystick.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

constexpr double kFrame = 1.0 / 60;

// The engine creates the fake components from scene data, so a test has no pointer to them; they
// report through this list instead. It lives as long as the process, so what one test leaves would
// show up in the next unless it is cleared.
std::vector<std::string>& calls() {
    static std::vector<std::string> all;
    return all;
}

// Stand-ins with the HUD's operation names: the client reaches them only by name.
class FakeInputControl : public Component {
public:
    // The string given to op is the name that counts, not the method's: fireGunDown is reached as
    // "fire_gun_down". Each method records that same string, so the expected lists read as
    // operation names.
    static void reflect(Reflection<FakeInputControl>& r) {
        r.op("fireNow", &FakeInputControl::fireNow);
        r.op("firestop", &FakeInputControl::firestop);
        r.op("fire_gun_down", &FakeInputControl::fireGunDown);
        r.op("fire_gun_up", &FakeInputControl::fireGunUp);
    }
    void fireNow() { calls().push_back("fireNow"); }
    void firestop() { calls().push_back("firestop"); }
    void fireGunDown() { calls().push_back("fire_gun_down"); }
    void fireGunUp() { calls().push_back("fire_gun_up"); }
};

class FakeUiHandler : public Component {
public:
    static void reflect(Reflection<FakeUiHandler>& r) { r.op("ConsumeHealthPack", &FakeUiHandler::consume); }
    void consume() { calls().push_back("ConsumeHealthPack"); }
};

// An engine with no content of its own (the built-in input map), a scene holding the HUD
// stand-ins, and a config home of its own so no test touches the player's bindings.
class ClientInputTest : public ::testing::Test {
protected:
    // makeDir runs while the members are still being set up, and besides making the content folder
    // it sets root, which the constructor body then uses for the config path.
    ClientInputTest() : engine(EngineConfig{makeDir("content"), std::nullopt, 1}) {
        engine.log().toStderr = false;
        // The pointer from getenv may stop being valid once setenv changes the variable, so the
        // value is copied first. The flag keeps "not set" apart from "set to an empty text", which
        // the destructor restores differently.
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        hadXdg = xdg != nullptr;
        if (xdg) savedXdg = xdg;
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // The names here are the type names the scene text below uses, so both are registered
        // before it is loaded.
        engine.registry().add<FakeInputControl>("InputControl");
        engine.registry().add<FakeUiHandler>("uiHandler");
        const auto errors = engine.loadSceneFromJson("Test",
                                                     nlohmann::json::parse(R"([
            {"name": "Player", "components": [{"type": "InputControl"}]},
            {"name": "HUD", "components": [{"type": "uiHandler"}]}
        ])"),
                                                     "scenes/Test.json");
        // An ASSERT would not compile here, because it returns from the function with a value and
        // a constructor cannot do that; a failed load is reported and the set-up goes on.
        EXPECT_TRUE(errors.empty());
        calls().clear();
        // Created only after XDG_CONFIG_HOME points into root, because the client looks for saved
        // bindings as it is constructed.
        input = std::make_unique<ClientInput>(engine);
        engine.step(kFrame);
    }
    ~ClientInputTest() override {
        // Done by hand rather than left to member destruction, so that the client is gone before
        // the environment is put back and its folder is deleted.
        input.reset();
        if (hadXdg) {
            ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        fs::remove_all(root);
    }

    // The folder name holds the process id and the test's name, so tests running side by side in
    // several processes do not share files. It needs a running test, since current_test_info() is
    // null outside one; a fixture's constructor runs inside its test.
    fs::path makeDir(const std::string& name) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("strongroom-input-" + std::to_string(::getpid()) + "-" + info->name());
        fs::create_directories(root / name);
        return root / name;
    }

    void send(const SDL_Event& e) { input->onEvent(e); }
    void press(SDL_Keycode k) { send(keyEvent(k, true)); }
    void release(SDL_Keycode k) { send(keyEvent(k, false)); }
    // The order matters: beginFrame lets the client hand over what the events since the last frame
    // added up to, and the step then runs the game on it. Several events sent before one call land
    // in the same frame.
    void frame() {
        input->beginFrame();
        engine.step(kFrame);
    }
    const Input& in() { return engine.input(); }
    InputRouter& router() { return routerOf(*input); }

    // root has to stay above engine. Members are initialised in the order they are declared, and
    // engine's initialiser calls makeDir, which assigns root; declared later, root would be
    // written before it exists.
    fs::path root;
    bool hadXdg = false;
    std::string savedXdg;
    Engine engine;
    // A pointer, so that a test can destroy the client and build a second one on the same engine,
    // as the saved bindings test does.
    std::unique_ptr<ClientInput> input;
};

// Each key goes through three frames: pressed (Down is true), still held (the button is true but
// Down is over), and released (Up is true and the button false). The key is let go before the next
// case starts.
TEST_F(ClientInputTest, KeysReachTheGamesButtons) {
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_r, "Reload"},
        {SDLK_SPACE, "Jump"},
        {SDLK_c, "Crouch"},
        {SDLK_LSHIFT, "Sprint"},
        {SDLK_q, "Lean Left"},
        {SDLK_e, "Lean Right"},
        {SDLK_1, "Select Weapon 1"},
        {SDLK_3, "Select Weapon 3"},
        {SDLK_f, "Use"},
    };
    for (const auto& [key, button] : cases) {
        SCOPED_TRACE(button);
        press(key);
        frame();
        EXPECT_TRUE(in().getButtonDown(button));
        frame();
        EXPECT_TRUE(in().getButton(button));
        EXPECT_FALSE(in().getButtonDown(button));
        release(key);
        frame();
        EXPECT_TRUE(in().getButtonUp(button));
        EXPECT_FALSE(in().getButton(button));
    }
}

// Tab takes the mouse. Escape gives it back as soon as the event arrives, before a frame has run,
// and the key is still passed on, so the game can open its pause with it.
TEST_F(ClientInputTest, EscapeReachesTheGameAsEscapeAndLetsThePointerGo) {
    press(SDLK_TAB);
    ASSERT_TRUE(router().captured());
    press(SDLK_ESCAPE);
    EXPECT_FALSE(router().captured());
    frame();
    EXPECT_TRUE(in().getKeyDown("escape"));
}

// Opposite keys add up: W gives 1, W and S together 1 - 1 = 0, and with W released the S still
// held gives -1. Letting go of one key must not wipe out the other.
TEST_F(ClientInputTest, MovementKeysDriveTheMoveAxesAndOppositesCancel) {
    press(SDLK_w);
    frame();
    EXPECT_FLOAT_EQ(in().getAxisRaw("Joystick Move Y"), 1);
    press(SDLK_s);
    frame();
    EXPECT_FLOAT_EQ(in().getAxisRaw("Joystick Move Y"), 0);
    release(SDLK_w);
    frame();
    EXPECT_FLOAT_EQ(in().getAxisRaw("Joystick Move Y"), -1);
    // Both events fall into one frame, so Y goes back to 0 and X reaches -1 at the same time.
    release(SDLK_s);
    press(SDLK_a);
    frame();
    EXPECT_FLOAT_EQ(in().getAxisRaw("Joystick Move Y"), 0);
    EXPECT_FLOAT_EQ(in().getAxisRaw("Joystick Move X"), -1);
    // Two keys on one action: letting go of one keeps it held.
    press(SDLK_LEFT);
    release(SDLK_a);
    frame();
    EXPECT_FLOAT_EQ(in().getAxisRaw("Joystick Move X"), -1);
    release(SDLK_LEFT);
    frame();
    EXPECT_FLOAT_EQ(in().getAxisRaw("Joystick Move X"), 0);
}

// The calls are checked without a frame in between, because the HUD operations run as the event
// arrives. One press makes two calls in a fixed order, and so does the release.
TEST_F(ClientInputTest, FireAndHealPressTheHudOperationsByName) {
    press(SDLK_TAB);  // captured: the left button fires
    send(mouseButton(SDL_BUTTON_LEFT, true));
    EXPECT_EQ(calls(), (std::vector<std::string>{"fireNow", "fire_gun_down"}));
    send(mouseButton(SDL_BUTTON_LEFT, false));
    EXPECT_EQ(calls(), (std::vector<std::string>{"fireNow", "fire_gun_down", "firestop", "fire_gun_up"}));
    calls().clear();
    press(SDLK_h);
    // Healing happens on the press alone; the release must not add a second call.
    release(SDLK_h);
    EXPECT_EQ(calls(), std::vector<std::string>{"ConsumeHealthPack"});
    EXPECT_EQ(in().touchCount(), 0);
}

// Tab is not pressed here: unlike firing, zooming works while the pointer is free.
TEST_F(ClientInputTest, RightButtonZooms) {
    send(mouseButton(SDL_BUTTON_RIGHT, true));
    frame();
    EXPECT_TRUE(in().getButton("Zoom"));
    send(mouseButton(SDL_BUTTON_RIGHT, false));
    frame();
    EXPECT_FALSE(in().getButton("Zoom"));
}

TEST_F(ClientInputTest, FreePointerClicksAndDragsAsATouch) {
    // Outside a mission, where a click never takes the mouse for looking.
    ASSERT_TRUE(
        engine.loadSceneFromJson("Menu", nlohmann::json::parse(R"([{"name": "Logo"}])"), "scenes/Menu.json").empty());
    frame();
    // 1280x720 screen, no window: SDL's top-left y becomes the engine's bottom-left y.
    send(mouseButton(SDL_BUTTON_LEFT, true, 100, 20));
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touches()[0].phase, TouchPhase::Began);
    // The y is turned over against the screen height: 720 - 20 = 700. The motion below works the
    // same way, 720 - 60 = 660.
    EXPECT_EQ(in().touches()[0].position, glm::vec2(100, 700));
    // The first pair is the pointer's new position, the second how far it moved. A free pointer
    // uses the position; the movement of 30 and 40 must not turn into looking.
    send(mouseMotion(130, 60, 30, 40));
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in().touches()[0].position, glm::vec2(130, 660));
    EXPECT_EQ(in().pointerPosition(), glm::vec2(130, 660));
    // Dragging the pointer is no mouse look.
    EXPECT_FLOAT_EQ(in().getAxisRaw("Mouse X"), 0);
    send(mouseButton(SDL_BUTTON_LEFT, false, 130, 60));
    frame();
    // A finished touch stays in the list for the frame that reports it as Ended, so the count is
    // still 1 after the button is up.
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(calls().empty());
}

// With the pointer free, a click is a finger on the screen's UI: the button under it is
// pressed and clicked (the consent dialog, the menus and the HUD are all buttons).
TEST_F(ClientInputTest, AFreePointerClickPressesTheButtonUnderIt) {
    // The button is anchored to the middle of the 1280x720 screen and is 200 by 100, so 640, 360
    // is its centre. Turning y over leaves that point where it is, 720 - 360 = 360.
    const auto errors = engine.loadSceneFromJson("Menu",
                                                 nlohmann::json::parse(R"([
        {"name": "HUD", "components": [{"type": "uiHandler"}]},
        {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
            {"name": "Heal", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]},
                {"type": "Image"},
                {"type": "Button", "onClick": [{"target": {"ref": "HUD"}, "component": "uiHandler",
                                                "op": "ConsumeHealthPack"}]}]}]}
    ])"),
                                                 "scenes/Menu.json");
    ASSERT_TRUE(errors.empty()) << errors.front();
    frame();
    calls().clear();
    send(mouseButton(SDL_BUTTON_LEFT, true, 640, 360));
    frame();
    send(mouseButton(SDL_BUTTON_LEFT, false, 640, 360));
    frame();
    EXPECT_EQ(calls(), std::vector<std::string>{"ConsumeHealthPack"});
    // Off the button the click presses nothing.
    calls().clear();
    send(mouseButton(SDL_BUTTON_LEFT, true, 100, 100));
    send(mouseButton(SDL_BUTTON_LEFT, false, 100, 100));
    frame();
    EXPECT_TRUE(calls().empty());
}

// Movements between two frames are added up: x is 6 + 4 = 10, times 0.1 gives 1.0; y is -2 - 2 =
// -4, turned over and scaled to 0.4. The position of 0, 0 plays no part while the mouse is
// captured.
TEST_F(ClientInputTest, CapturedMouseLooksPerFrameScaledBySensitivity) {
    press(SDLK_TAB);
    send(mouseMotion(0, 0, 6, -2));
    send(mouseMotion(0, 0, 4, -2));
    frame();
    // The built-in map scales the mouse by 0.1; up on the mouse is up in the game.
    EXPECT_NEAR(in().getAxisRaw("Mouse X"), 1.0f, 1e-4);
    EXPECT_NEAR(in().getAxisRaw("Mouse Y"), 0.4f, 1e-4);
    // The sum is used up by the frame that reads it. If it stayed, the view would keep turning
    // after the mouse had stopped.
    frame();
    EXPECT_FLOAT_EQ(in().getAxisRaw("Mouse X"), 0);
    // Sensitivity multiplies on top of the map's scale: 10 * 0.1 * 2 = 2.0. It takes effect with
    // the next movement, without a reload.
    router().bindings().setMouseSensitivity(2);
    send(mouseMotion(0, 0, 10, 0));
    frame();
    EXPECT_NEAR(in().getAxisRaw("Mouse X"), 2.0f, 1e-4);
}

// A wheel has no release event, so its value has to fall back to 0 by itself in the following
// frame.
TEST_F(ClientInputTest, WheelTurnsForOneFrame) {
    send(mouseWheel(1));
    frame();
    EXPECT_GT(in().getAxisRaw("Mouse Scroll Wheel"), 0);
    frame();
    EXPECT_FLOAT_EQ(in().getAxisRaw("Mouse Scroll Wheel"), 0);
}

// Binding a new key replaces the old one instead of adding to it, so R does nothing for Reload
// afterwards, not even through the game's own input map.
TEST_F(ClientInputTest, ReboundKeyTakesOverAndTheOldOneFallsSilent) {
    ASSERT_TRUE(router().bindings().bind("Reload", "y"));
    press(SDLK_r);
    frame();
    EXPECT_FALSE(in().getButton("Reload"));
    press(SDLK_y);
    frame();
    EXPECT_TRUE(in().getButtonDown("Reload"));
    // A key nobody binds still reaches the game's input map by its own name ("g": drop).
    press(SDLK_g);
    frame();
    EXPECT_TRUE(in().getButtonDown("Drop Weapon"));
}

TEST_F(ClientInputTest, ControllerSticksTriggersAndButtons) {
    // SDL counts a stick's y downwards, so pushing it away gives a negative number, which has to
    // come out as +1 on the move axis.
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767));  // pushed away
    send(padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    send(padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    send(padButton(SDL_CONTROLLER_BUTTON_A, true));
    send(padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    frame();
    EXPECT_NEAR(in().getAxisRaw("Joystick Move Y"), 1, 1e-4);
    EXPECT_NEAR(in().getAxisRaw("Joystick Look X"), 1, 1e-4);
    EXPECT_GT(in().getAxisRaw("Xbox L Trigger"), 0.9f);
    EXPECT_TRUE(in().getButtonDown("Jump"));
    EXPECT_FLOAT_EQ(in().getAxisRaw("Xbox Dpad X"), -1);

    // The right trigger fires past half way and stops only well below it.
    send(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000));
    send(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 13000));
    EXPECT_EQ(calls(), (std::vector<std::string>{"fireNow", "fire_gun_down"}));
    send(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
    EXPECT_EQ(calls().size(), 4u);

    // Unplugged: nothing it held stays held.
    SDL_Event gone;
    SDL_zero(gone);
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    // In a removal event SDL puts the controller's instance id here, not its device index.
    gone.cdevice.which = 7;
    send(gone);
    frame();
    EXPECT_FLOAT_EQ(in().getAxisRaw("Joystick Move Y"), 0);
    EXPECT_FLOAT_EQ(in().getAxisRaw("Xbox Dpad X"), 0);
}

// Both ways start from the same state: mouse captured, W held and the fire button down. Releases
// sent while the window has no focus or the settings are open may never reach the game, so the
// client has to let go by itself.
TEST_F(ClientInputTest, LosingFocusOrOpeningSettingsLetsGoOfEverything) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "focus" : "settings");
        press(SDLK_TAB);
        press(SDLK_w);
        send(mouseButton(SDL_BUTTON_LEFT, true));
        frame();
        ASSERT_FLOAT_EQ(in().getAxisRaw("Joystick Move Y"), 1);
        // Drops the calls made by the press, so the list checked below holds just the two that
        // stop the fire.
        calls().clear();
        if (way == 0) {
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            send(e);
        } else {
            press(SDLK_F1);
            EXPECT_TRUE(input->settingsOpen());
        }
        frame();
        EXPECT_FLOAT_EQ(in().getAxisRaw("Joystick Move Y"), 0);
        EXPECT_EQ(calls(), (std::vector<std::string>{"firestop", "fire_gun_up"}));
        EXPECT_FALSE(router().captured());
        // Closes the settings for the second round; after the focus round they were not open.
        router().setSettingsOpen(false);
        // The keys' own releases arriving later change nothing.
        release(SDLK_w);
        send(mouseButton(SDL_BUTTON_LEFT, false));
    }
}

// In a mission a click on the world takes the mouse for looking (and does not fire); a click
// on a HUD button or the joystick still works it as a finger; a frozen game or a scene with no
// mission gives the pointer back for its buttons.
TEST_F(ClientInputTest, AClickInAMissionTakesTheMouseUnlessItLandsOnAControl) {
    engine.registry().add<touch::TouchJoystick>("TouchJoystick");
    const auto errors = engine.loadSceneFromJson("Mission",
                                                 nlohmann::json::parse(R"([
        {"name": "Player", "components": [{"type": "InputControl"}]},
        {"name": "HUD", "components": [{"type": "uiHandler"}]},
        {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
            {"name": "Heal", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]},
                {"type": "Image"},
                {"type": "Button", "onClick": [{"target": {"ref": "HUD"}, "component": "uiHandler",
                                                "op": "ConsumeHealthPack"}]}]},
            {"name": "Stick", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "sizeDelta": [300, 300]},
                {"type": "Image"}, {"type": "TouchJoystick"}]}]}
    ])"),
                                                 "scenes/Mission.json");
    ASSERT_TRUE(errors.empty()) << errors.front();
    frame();
    calls().clear();

    // The HUD button: pressed, no capture.
    send(mouseButton(SDL_BUTTON_LEFT, true, 640, 360));
    send(mouseButton(SDL_BUTTON_LEFT, false, 640, 360));
    frame();
    EXPECT_EQ(calls(), std::vector<std::string>{"ConsumeHealthPack"});
    EXPECT_FALSE(router().captured());
    // The joystick (bottom-left): a finger, no capture.
    send(mouseButton(SDL_BUTTON_LEFT, true, 100, 650));
    frame();
    EXPECT_EQ(in().touchCount(), 1);
    EXPECT_FALSE(router().captured());
    send(mouseButton(SDL_BUTTON_LEFT, false, 100, 650));
    frame();

    // The world: captured, and that click fired nothing.
    calls().clear();
    send(mouseButton(SDL_BUTTON_LEFT, true, 1000, 200));
    // The release belongs to the click that took the mouse, so it must not send the stop calls
    // either; the list has to stay empty for the pair.
    send(mouseButton(SDL_BUTTON_LEFT, false, 1000, 200));
    frame();
    EXPECT_TRUE(router().captured());
    EXPECT_TRUE(calls().empty());
    // The next click fires.
    send(mouseButton(SDL_BUTTON_LEFT, true, 1000, 200));
    EXPECT_EQ(calls(), (std::vector<std::string>{"fireNow", "fire_gun_down"}));
    send(mouseButton(SDL_BUTTON_LEFT, false, 1000, 200));

    // Time frozen (a pause or a mission's dialog): the pointer is free again, and a click does
    // not take it back while frozen.
    engine.time().setTimeScale(0);
    frame();
    EXPECT_FALSE(router().captured());
    send(mouseButton(SDL_BUTTON_LEFT, true, 1000, 200));
    send(mouseButton(SDL_BUTTON_LEFT, false, 1000, 200));
    frame();
    EXPECT_FALSE(router().captured());
    engine.time().setTimeScale(1);

    // Captured, then back to a menu: the pointer is free there.
    send(mouseButton(SDL_BUTTON_LEFT, true, 1000, 200));
    send(mouseButton(SDL_BUTTON_LEFT, false, 1000, 200));
    // Checked before any frame: a click on the world takes the mouse at once, and it does so again
    // as soon as the time scale is back at 1.
    ASSERT_TRUE(router().captured());
    ASSERT_TRUE(
        engine.loadSceneFromJson("Menu", nlohmann::json::parse(R"([{"name": "Logo"}])"), "scenes/Menu.json").empty());
    // Two frames, because beginFrame comes before the step: whatever the first step changes
    // reaches the client's own check only at the start of the second.
    frame();
    frame();
    EXPECT_FALSE(router().captured());
}

// The mouse is captured, so the click does count as fire, but no component in this scene offers
// the operations. That has to pass without a word: the log's history must still be empty, since
// menus would otherwise fill it with each click.
TEST_F(ClientInputTest, MenusWithoutTheHudIgnoreFire) {
    ASSERT_TRUE(
        engine.loadSceneFromJson("Menu", nlohmann::json::parse(R"([{"name": "Logo"}])"), "scenes/Menu.json").empty());
    engine.step(kFrame);
    press(SDLK_TAB);
    send(mouseButton(SDL_BUTTON_LEFT, true));
    send(mouseButton(SDL_BUTTON_LEFT, false));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(engine.log().history().empty());
}

// The settings screen draws to a painter that only remembers the texts.
class TextPainter : public Painter {
public:
    void rect(float, float, float, float, const Color&) override {}
    // The view may point at text that lives only for the call, so it is copied into a string.
    void text(float, float, float, std::string_view s, const Color&) override { texts.emplace_back(s); }
    // Compares whole texts, not parts of them. Looking for "y" as a part would be met by almost
    // any label and prove nothing.
    bool has(std::string_view s) const { return std::find(texts.begin(), texts.end(), s) != texts.end(); }
    std::vector<std::string> texts;
};

TEST_F(ClientInputTest, SettingsRebindsByClickThenKeyAndSavesIt) {
    // The screen and the client share one open state: F1 is sent to the client, and the screen
    // then reports that it is open.
    SettingsScreen settings(engine, *input);
    press(SDLK_F1);
    ASSERT_TRUE(settings.open());
    settings.showSection(SettingsScreen::Section::Controls);

    // Rows are placed by an action's index in the table, so the index is looked up by name and
    // survives a change of order. The search has no end check and relies on Reload being in the
    // table.
    int reload = 0;
    while (Bindings::actions()[static_cast<std::size_t>(reload)].name != "Reload") ++reload;
    const auto row = SettingsLayout::actionRow(reload);
    // Reference pixels equal window pixels on a 1280x720 screen; SDL counts y from the top.
    const int x = static_cast<int>(row.x + 20), y = static_cast<int>(720 - (row.y + row.h / 2));
    EXPECT_TRUE(settings.onEvent(mouseButton(SDL_BUTTON_LEFT, true, x, y)));
    TextPainter listening;
    settings.draw(listening);
    EXPECT_TRUE(listening.has("press a key or a pad button..."));
    // No other action holds Y, so it is bound at once without a question, and the row stops
    // listening.
    EXPECT_TRUE(settings.onEvent(keyEvent(SDLK_y, true)));

    // A pad button pressed on the row rebinds the controller's side the same way. The pad's Y
    // is Use's: the screen asks first, and the pad's A swaps.
    EXPECT_TRUE(settings.onEvent(mouseButton(SDL_BUTTON_LEFT, true, x, y)));
    EXPECT_TRUE(settings.onEvent(padButton(SDL_CONTROLLER_BUTTON_Y, true)));
    EXPECT_TRUE(settings.onEvent(padButton(SDL_CONTROLLER_BUTTON_A, true)));
    // A new key goes to the end of the list after the old one of its side is taken out. Binding Y
    // turns "r", "joystick button 2" into "joystick button 2", "y"; the pad swap then gives "y",
    // "joystick button 3", and Use receives the freed button 2.
    const std::vector<std::string> reloadKeys{"y", "joystick button 3"};
    EXPECT_EQ(router().bindings().keys("Reload"), reloadKeys);
    EXPECT_EQ(router().bindings().keys("Use"), (std::vector<std::string>{"f", "joystick button 2"}));
    const fs::path saved = root / "config" / "strongroom" / "bindings.json";
    ASSERT_TRUE(fs::exists(saved));
    // Read into fresh bindings, so the check is on what the file holds and not on what is in
    // memory.
    Bindings reread;
    ASSERT_TRUE(reread.load(saved, engine.log()));
    EXPECT_EQ(reread.keys("Reload"), reloadKeys);

    // A new painter, because the texts pile up over draws and the old prompt would still be in the
    // first one.
    TextPainter after;
    settings.draw(after);
    EXPECT_TRUE(after.has("Reload"));
    EXPECT_TRUE(after.has("y"));
    EXPECT_TRUE(after.has("joystick button 3"));

    // Sensitivity steps, then Back closes; game keys work again.
    const auto plus = SettingsLayout::stepUp(SettingsLayout::kSensitivityRow);
    settings.onEvent(
        mouseButton(SDL_BUTTON_LEFT, true, static_cast<int>(plus.x + 5), static_cast<int>(720 - (plus.y + 5))));
    EXPECT_NEAR(router().bindings().mouseSensitivity(), 1.1f, 1e-4);
    const auto back = SettingsLayout::backButton();
    settings.onEvent(
        mouseButton(SDL_BUTTON_LEFT, true, static_cast<int>(back.x + 5), static_cast<int>(720 - (back.y + 5))));
    EXPECT_FALSE(settings.open());
    // False means the closed screen did not use the event, so it is left for the game.
    EXPECT_FALSE(settings.onEvent(keyEvent(SDLK_y, true)));
    press(SDLK_y);
    frame();
    EXPECT_TRUE(in().getButtonDown("Reload"));
    // The key is let go and a frame passes, so the Down checked next can come only from the pad's
    // button.
    release(SDLK_y);
    frame();
    // The pad's Y reloads now, and no longer uses.
    send(padButton(SDL_CONTROLLER_BUTTON_Y, true));
    frame();
    EXPECT_TRUE(in().getButtonDown("Reload"));
    EXPECT_FALSE(in().getButton("Use"));
}

// A key that another action holds is not taken silently: the screen names its action and asks
// for a swap or a cancel, from the mouse, the keyboard or the pad; the file holds the answer.
TEST_F(ClientInputTest, SettingsAskBeforeTakingAnotherActionsKeyAndSwapOrCancel) {
    enum class Way { Click, Keyboard, Pad };
    struct ConflictCase {
        const char* name;
        SDL_Event press;  // on Reload's row
        const char* holder;
        bool swap;
        Way way;
        // The expected keys in list order, which a swap changes: the key that arrives goes to the
        // end. For Use's F, Reload loses "r" and ends as "joystick button 2", "f", while Use ends
        // as "joystick button 3", "r".
        std::vector<std::string> reloadAfter, holderAfter;
    };
    // Reload's default keys, which are also the expected result wherever the question is
    // cancelled. Keyboard and mouse count as one side and the pad as the other, so swapping in
    // Zoom's mouse button gives away "r" and leaves the pad button alone.
    const std::vector<std::string> reload{"r", "joystick button 2"};
    const ConflictCase cases[] = {
        {"Use's key, swapped by click",
         keyEvent(SDLK_f, true),
         "Use",
         true,
         Way::Click,
         {"joystick button 2", "f"},
         {"joystick button 3", "r"}},
        {"Use's key, swapped by Enter",
         keyEvent(SDLK_f, true),
         "Use",
         true,
         Way::Keyboard,
         {"joystick button 2", "f"},
         {"joystick button 3", "r"}},
        {"Use's key, cancelled by click",
         keyEvent(SDLK_f, true),
         "Use",
         false,
         Way::Click,
         reload,
         {"f", "joystick button 3"}},
        {"Use's key, cancelled by Escape",
         keyEvent(SDLK_f, true),
         "Use",
         false,
         Way::Keyboard,
         reload,
         {"f", "joystick button 3"}},
        {"Zoom's mouse button, swapped",
         mouseButton(SDL_BUTTON_RIGHT, true),
         "Zoom",
         true,
         Way::Click,
         {"joystick button 2", "mouse 1"},
         {"r"}},
        {"Use's pad button, swapped by A",
         padButton(SDL_CONTROLLER_BUTTON_Y, true),
         "Use",
         true,
         Way::Pad,
         {"r", "joystick button 3"},
         {"f", "joystick button 2"}},
        {"Use's pad button, cancelled by B",
         padButton(SDL_CONTROLLER_BUTTON_Y, true),
         "Use",
         false,
         Way::Pad,
         reload,
         {"f", "joystick button 3"}},
    };
    int row = 0;
    while (Bindings::actions()[static_cast<std::size_t>(row)].name != "Reload") ++row;
    // Makes a click 10 pixels inside a box's lower left corner. Boxes count y from the bottom and
    // SDL from the top, hence the 720 minus.
    const auto at = [](const SettingsLayout::Box& b) {
        return mouseButton(SDL_BUTTON_LEFT, true, static_cast<int>(b.x + 10), static_cast<int>(720 - (b.y + 10)));
    };
    const fs::path saved = root / "config" / "strongroom" / "bindings.json";
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults are also written to the file, because the round before may have saved a
        // swap. The copy taken next is what the file must still match after a cancel.
        router().bindings().resetToDefaults();
        router().saveBindings();
        const Bindings before = router().bindings();
        SettingsScreen settings(engine, *input);
        settings.toggle();
        ASSERT_TRUE(settings.open());
        settings.showSection(SettingsScreen::Section::Controls);
        settings.onEvent(at(SettingsLayout::actionRow(row)));
        EXPECT_TRUE(settings.onEvent(c.press));

        // Asked, and nothing changed yet.
        TextPainter asked;
        settings.draw(asked);
        // The name the question should show, worked out from the kind of event. SDL's right button
        // appears as "mouse 1", the name used in the bindings.
        const std::string key = c.press.type == SDL_KEYDOWN           ? "f"
                                : c.press.type == SDL_MOUSEBUTTONDOWN ? "mouse 1"
                                                                      : "joystick button 3";
        EXPECT_TRUE(asked.has("\"" + key + "\" is already the key of " + std::string(c.holder) + "."))
            << ::testing::PrintToString(asked.texts);
        EXPECT_TRUE(asked.has("Swap") && asked.has("Cancel"));
        EXPECT_EQ(router().bindings().keys("Reload"), reload);
        // Any other key or click is no answer.
        settings.onEvent(keyEvent(SDLK_g, true));
        settings.onEvent(at(SettingsLayout::backButton()));
        EXPECT_TRUE(settings.open());
        EXPECT_EQ(router().bindings().keys("Reload"), reload);

        switch (c.way) {
            case Way::Click:
                settings.onEvent(at(c.swap ? SettingsLayout::swapButton() : SettingsLayout::cancelButton()));
                break;
            case Way::Keyboard: settings.onEvent(keyEvent(c.swap ? SDLK_RETURN : SDLK_ESCAPE, true)); break;
            case Way::Pad:
                settings.onEvent(padButton(c.swap ? SDL_CONTROLLER_BUTTON_A : SDL_CONTROLLER_BUTTON_B, true));
                break;
        }
        EXPECT_TRUE(settings.open()) << "the answer closes the question, not the screen";
        EXPECT_EQ(router().bindings().keys("Reload"), c.reloadAfter);
        EXPECT_EQ(router().bindings().keys(c.holder), c.holderAfter);
        TextPainter after;
        settings.draw(after);
        EXPECT_FALSE(after.has("Swap"));

        Bindings reread;
        ASSERT_TRUE(reread.load(saved, engine.log()));
        // After a swap the file must equal the live bindings, so the answer was saved without
        // closing the screen. After a cancel it must equal the defaults written at the start of
        // the round.
        EXPECT_EQ(reread.toJson(), c.swap ? router().bindings().toJson() : before.toJson());
        // The open state belongs to the client and outlives this round's screen. Left open, the
        // next round's toggle would close it.
        router().setSettingsOpen(false);
    }
}

// Escape works one level at a time: the first ends the wait for a key and is not bound itself, so
// Move Forward in row 0 keeps "w", and only the second closes the screen.
TEST_F(ClientInputTest, SettingsEscapeCancelsARebindThenCloses) {
    SettingsScreen settings(engine, *input);
    settings.toggle();
    ASSERT_TRUE(settings.open());
    settings.showSection(SettingsScreen::Section::Controls);
    const auto row = SettingsLayout::actionRow(0);
    settings.onEvent(
        mouseButton(SDL_BUTTON_LEFT, true, static_cast<int>(row.x + 5), static_cast<int>(720 - (row.y + 5))));
    settings.onEvent(keyEvent(SDLK_ESCAPE, true));
    EXPECT_TRUE(settings.open());
    EXPECT_EQ(router().bindings().keys("Move Forward").front(), "w");
    settings.onEvent(keyEvent(SDLK_ESCAPE, true));
    EXPECT_FALSE(settings.open());
}

TEST_F(ClientInputTest, SavedBindingsAreReadAtStart) {
    // The fixture's client was built when no file existed, and bindings are read at construction,
    // so it is replaced once the file is in place.
    input.reset();
    const fs::path file = root / "config" / "strongroom" / "bindings.json";
    fs::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the new client reads it.
    std::ofstream(file) << R"({"mouseSensitivity": 3, "actions": {"Jump": ["j"]}})";
    input = std::make_unique<ClientInput>(engine);
    EXPECT_FLOAT_EQ(router().bindings().mouseSensitivity(), 3);
    press(SDLK_j);
    frame();
    EXPECT_TRUE(in().getButtonDown("Jump"));
}

TEST_F(ClientInputTest, AMouseEscapeLetGoLooksAgainOnceThePauseItOpenedIsOver) {
    const auto errors = engine.loadSceneFromJson("Mission",
                                                 nlohmann::json::parse(R"([
        {"name": "Player", "components": [{"type": "InputControl"}]},
        {"name": "HUD", "components": [{"type": "uiHandler"}]},
        {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
            {"name": "Pause", "active": false, "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [0, 0, 0, 0.7]}]}]}
    ])"),
                                                 "scenes/Mission.json");
    ASSERT_TRUE(errors.empty()) << errors.front();
    frame();
    // The object starts inactive and its image stretches over the whole screen. The test changes
    // only its active flag and never the time scale, so covering the screen is enough to count as
    // a pause.
    GameObject& pause = *engine.scene().find("UI/Pause");
    press(SDLK_TAB);
    ASSERT_TRUE(router().captured());
    press(SDLK_ESCAPE);
    release(SDLK_ESCAPE);
    EXPECT_FALSE(router().captured()) << "Escape lets the pointer out for the pause's buttons";
    // The frame the game reads Escape in is still play: the mouse must not come back before
    // the pause has even opened.
    frame();
    EXPECT_FALSE(router().captured());
    pause.setActive(true);
    frame();
    frame();
    EXPECT_FALSE(router().captured()) << "taken back while the pause is up";
    pause.setActive(false);
    // Nobody clicks or presses Tab here: the client remembers that Escape took the mouse away and
    // captures it again in the first frame after the pause has closed.
    frame();
    EXPECT_TRUE(router().captured()) << "play goes on, the mouse looks again";

    // A dialog the player answers from the keys: the mouse looks once it is gone, even if it
    // was free before.
    press(SDLK_TAB);
    ASSERT_FALSE(router().captured());
    pause.setActive(true);
    frame();
    // A request, not an immediate capture: it waits while the pause is up and is met in the frame
    // after it closes, although the mouse was already free when the pause opened.
    router().captureWhenPlaying();
    frame();
    EXPECT_FALSE(router().captured());
    pause.setActive(false);
    frame();
    EXPECT_TRUE(router().captured());

    // The player's own choice wins: freed with Tab before play, it stays free.
    press(SDLK_TAB);
    pause.setActive(true);
    frame();
    router().captureWhenPlaying();
    // Tab turns the capture round each time, so two presses end where they began, with the pointer
    // free. What they change is the waiting request, which gives way to the player's own choice.
    press(SDLK_TAB);
    press(SDLK_TAB);
    pause.setActive(false);
    frame();
    EXPECT_FALSE(router().captured());
}

}  // namespace
}  // namespace sr::client
