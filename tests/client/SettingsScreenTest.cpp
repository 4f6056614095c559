// The one Settings screen on the shipped game: opened from the menu's own Settings button (whose
// dialog it stands in for) and from the pause dialog; its volumes moving the game's saved keys
// through the game's calls; invert Y; keys and the pad walking it; the settings file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SdlEvents.h"
#include "app/App.h"
#include "client/ClientInput.h"
#include "client/ClientSettings.h"
#include "client/ExitDialogKeys.h"
#include "client/SettingsScreen.h"
#include "game/GameRegistration.h"
#include "platform/engine.h"
#include "platform/kit.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

constexpr double kSettingsStep = 1.0 / 60;

// A left click at a point of the 1280x720 canvas (bottom-left origin), as SDL reports it.
SDL_Event clickAt(const glm::vec2& p, bool down = true) {
    return mouseButton(SDL_BUTTON_LEFT, down, static_cast<int>(p.x), static_cast<int>(720 - p.y));
}

float floatField(const Component& c, const char* name) {
    const FieldInfo* f = c.typeInfo().findField(name);
    EXPECT_TRUE(f) << name;
    const Value v = f ? f->get(c) : Value();
    const float* x = v.as<float>();
    return x ? *x : -1;
}

// The shipped game, its input and the settings screen, with a config home of its own so the
// player's files are never read or written, and saved keys in memory.
class SettingsScreenTest : public ::testing::Test {
protected:
    SettingsScreenTest() {
        root = fs::temp_directory_path() / ("strongroom-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) savedXdg = xdg;
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        engine = std::make_unique<Engine>(EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 1});
        engine->log().stderrLevel = LogLevel::Error;
        app::registerAll(engine->registry());
        game::registerGameRunValues(engine->runValues());
        // A returning player: no consent question, no rating prompt over the menu.
        engine->prefs().setInt("ConsentValue", 2);
        engine->prefs().setInt("RateUs", 1);
    }
    ~SettingsScreenTest() override {
        settings.reset();
        input.reset();
        engine.reset();
        if (savedXdg) {
            ::setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        fs::remove_all(root);
    }

    // The menu (level < 0) or a mission, with the client's parts made afresh as at a start.
    void start(int level) {
        std::string scene = "MainMenu";
        if (level >= 0) {
            std::string err;
            const RunValues::Entry* current = engine->runValues().find("MyGameConstants.currentLevel");
            ASSERT_TRUE(current && current->set(Value(level), err)) << err;
            scene = "gamePlay";
        }
        const auto errors = engine->loadSceneNow(scene);
        ASSERT_TRUE(errors.empty()) << errors.front();
        restart();
    }
    void restart() {
        settings.reset();
        input = std::make_unique<ClientInput>(*engine);
        settings = std::make_unique<SettingsScreen>(*engine, *input);
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kSettingsStep + 0.5); ++i) {
            input->beginFrame();
            engine->step(kSettingsStep);
            settings->afterStep();
        }
    }
    void key(SDL_Keycode k) {
        settings->onEvent(keyEvent(k, true));
        settings->onEvent(keyEvent(k, false));
    }
    void pad(Uint8 button) {
        settings->onEvent(padButton(button, true));
        settings->onEvent(padButton(button, false));
    }
    GameObject& object(const char* path) {
        GameObject* go = engine->scene().find(path);
        EXPECT_TRUE(go) << path;
        return *go;
    }
    template <class T>
    T& component(const char* path) {
        T* c = object(path).getComponent<T>();
        EXPECT_TRUE(c) << path;
        return *c;
    }
    // A button pressed and let go under the finger, as the UI system does it.
    void tap(const char* path) {
        Button& b = component<Button>(path);
        b.pointerDown();
        b.pointerUp();
        b.click();
    }
    Component& named(const char* path, const char* type) {
        Component* c = object(path).getComponent(type);
        EXPECT_TRUE(c) << path << " " << type;
        return *c;
    }
    fs::path settingsFile() const { return root / "config" / "strongroom" / "settings.json"; }

    fs::path root;
    std::optional<std::string> savedXdg;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ClientInput> input;
    std::unique_ptr<SettingsScreen> settings;
};

TEST_F(SettingsScreenTest, TheMenusSettingsButtonOpensThisScreenInPlaceOfTheGamesDialog) {
    start(-1);
    // The entrance brings the Settings button in.
    run(2);
    ASSERT_TRUE(object("Menu/MainMenu/Settings").activeInHierarchy());
    ASSERT_FALSE(settings->open());
    tap("Menu/MainMenu/Settings");
    run(kSettingsStep);
    EXPECT_TRUE(settings->open());
    EXPECT_FALSE(object("Menu/Settings").activeSelf()) << "the game's own dialog is never shown as well";
    EXPECT_FALSE(object("Menu/MainMenu/Settings/Pressed").activeSelf());
    // Back closes it, and the menu goes on; the button opens it again.
    key(SDLK_ESCAPE);
    EXPECT_FALSE(settings->open());
    EXPECT_TRUE(object("Menu/MainMenu").activeSelf());
    tap("Menu/MainMenu/Settings");
    run(kSettingsStep);
    EXPECT_TRUE(settings->open());
    EXPECT_FALSE(object("Menu/Settings").activeSelf());
}

TEST_F(SettingsScreenTest, ThePauseDialogsSettingsButtonOpensThisScreenOverThePause) {
    start(2);
    // Past the loading screen and the objective, in play.
    run(4);
    tap("HUD/Objective/OkButton");
    run(1);
    tap("HUD/Controls/Pause");
    run(kSettingsStep);
    ASSERT_TRUE(object("HUD/Pause").activeInHierarchy());
    tap("HUD/Pause/Settings");
    run(kSettingsStep);
    EXPECT_TRUE(settings->open());
    key(SDLK_ESCAPE);
    EXPECT_FALSE(settings->open());
    EXPECT_TRUE(object("HUD/Pause").activeInHierarchy()) << "back on the pause dialog";
}

// The music and effects rows are the game's own saved volumes, moved through the game's calls:
// in the menu through its dialog's sliders (so their fills and the music follow), in a mission
// through its sound manager; the effects also reach every sound maker already made.
TEST_F(SettingsScreenTest, MusicAndEffectsMoveTheGamesSavedVolumesThroughItsOwnCalls) {
    start(-1);
    run(0.5);
    settings->toggle();
    settings->showSection(SettingsScreen::Section::Audio);
    EXPECT_FLOAT_EQ(settings->settings().musicVolume, 0.4f) << "a first start: the game's defaults";
    EXPECT_FLOAT_EQ(settings->settings().effectsVolume, 0.8f);
    key(SDLK_DOWN);  // the focus lights on the first row, Master
    key(SDLK_DOWN);  // Music
    key(SDLK_RIGHT);
    EXPECT_NEAR(engine->prefs().getFloat("MusicValue", -1), 0.45f, 1e-5);
    EXPECT_NEAR(component<Slider>("Menu/Settings/Panel/MusicSlider").value(), 0.45f, 1e-5);
    EXPECT_NEAR(component<Image>("Menu/Settings/Panel/MusicSlider/Fill").fillAmount, 0.45f, 1e-5);
    EXPECT_NEAR(component<AudioSource>("Audio/MainMenuMusic").volume, 0.45f, 1e-5);
    key(SDLK_DOWN);  // Effects
    key(SDLK_LEFT);
    key(SDLK_LEFT);
    EXPECT_NEAR(engine->prefs().getFloat("FXValue", -1), 0.7f, 1e-5);
    EXPECT_NEAR(floatField(named("Audio", "soundManagerGamePlay"), "soundValue"), 0.7f, 1e-5);
    EXPECT_NEAR(component<AudioSource>("Audio/MainMenuMusic").volume, 0.45f, 1e-5) << "effects leave the music";

    // A mission started later plays at them, and the screen shows them.
    start(2);
    run(0.5);
    EXPECT_NEAR(settings->settings().musicVolume, 0.45f, 1e-5);
    EXPECT_NEAR(settings->settings().effectsVolume, 0.7f, 1e-5);
    Component& sound = named("Audio", "soundManagerGamePlay");
    EXPECT_NEAR(floatField(sound, "musicValue"), 0.45f, 1e-5);
    settings->toggle();
    settings->showSection(SettingsScreen::Section::Audio);
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    key(SDLK_DOWN);  // Effects
    key(SDLK_LEFT);
    EXPECT_NEAR(engine->prefs().getFloat("FXValue", -1), 0.65f, 1e-5);
    EXPECT_NEAR(floatField(sound, "soundValue"), 0.65f, 1e-5);
    int makers = 0;
    engine->scene().forEachObject([&](GameObject& go) {
        for (const auto& c : go.components()) {
            if (!c->typeInfo().findField("fxVoulme")) continue;
            ++makers;
            EXPECT_NEAR(floatField(*c, "fxVoulme"), 0.65f, 1e-5) << go.path() << " " << c->typeInfo().name;
        }
    });
    EXPECT_GT(makers, 3) << "the player, the weapons and the robbers";
    key(SDLK_UP);  // Music
    key(SDLK_RIGHT);
    EXPECT_NEAR(engine->prefs().getFloat("MusicValue", -1), 0.5f, 1e-5);
    EXPECT_NEAR(floatField(sound, "musicValue"), 0.5f, 1e-5);
}

TEST_F(SettingsScreenTest, InvertYTurnsTheMouseAndTheRightStickTheOtherWayAndIsKeptForTheNextStart) {
    start(2);
    run(0.5);
    // The device's own up: the mouse moved up the screen, the stick pushed forward.
    auto lookUp = [&] {
        InputRouter& router = routerOf(*input);
        router.setCaptured(true);
        router.onEvent(mouseMotion(0, 0, 0, -10));
        router.onEvent(padAxis(SDL_CONTROLLER_AXIS_RIGHTY, -20000));
        router.beginFrame();
        const Input& in = engine->input();
        return std::pair<float, float>{in.getAxisRaw("Mouse Y"), in.getAxisRaw("Joystick Look Y")};
    };
    const auto upright = lookUp();
    EXPECT_GT(upright.first, 0);
    EXPECT_GT(upright.second, 0);

    settings->toggle();
    settings->showSection(SettingsScreen::Section::Controls);
    key(SDLK_DOWN);  // sensitivity
    key(SDLK_DOWN);  // invert Y
    key(SDLK_RETURN);
    EXPECT_TRUE(settings->settings().invertY);
    key(SDLK_ESCAPE);
    ASSERT_FALSE(settings->open());
    const auto inverted = lookUp();
    EXPECT_FLOAT_EQ(inverted.first, -upright.first);
    EXPECT_FLOAT_EQ(inverted.second, -upright.second);

    restart();
    EXPECT_TRUE(settings->settings().invertY);
    EXPECT_FLOAT_EQ(lookUp().first, -upright.first) << "read from " << settingsFile();
}

// The screen walked by keys and by the pad alone: sections in turn, rows up and down, a value
// stepped, Defaults and Back reached past the last row. Each change is in the file at once.
TEST_F(SettingsScreenTest, KeysAndThePadWalkTheSectionsAndStepTheFocusedValue) {
    using Section = SettingsScreen::Section;
    start(-1);
    settings->toggle();
    EXPECT_EQ(settings->section(), Section::Video);
    key(SDLK_TAB);
    EXPECT_EQ(settings->section(), Section::Controls);
    settings->onEvent(keyEvent(SDLK_TAB, true));
    SDL_Event backTab = keyEvent(SDLK_TAB, true);
    backTab.key.keysym.mod = KMOD_LSHIFT;
    settings->onEvent(backTab);
    EXPECT_EQ(settings->section(), Section::Controls);
    key(SDLK_PAGEUP);
    EXPECT_EQ(settings->section(), Section::Video);
    pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(settings->section(), Section::Game);
    pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(settings->section(), Section::Video);

    // Field of view: the fourth row, by the stick and the cross.
    settings->onEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, 30000));  // lights the first row
    for (int i = 0; i < 3; ++i) {
        settings->onEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0));
        settings->onEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, 30000));
    }
    // A stick held over does not run on.
    settings->onEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, 31000));
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_FLOAT_EQ(settings->settings().fieldOfView, 70);
    ClientSettings saved = loadClientSettings(settingsFile(), engine->log());
    EXPECT_FLOAT_EQ(saved.fieldOfView, 70);
    // Held right, the arrow repeats.
    SDL_Event held = keyEvent(SDLK_RIGHT, true);
    held.key.repeat = 1;
    settings->onEvent(held);
    settings->onEvent(held);
    EXPECT_FLOAT_EQ(settings->settings().fieldOfView, 80);

    // Past the last rows (render scale, quality): Defaults (the section's own), then Back.
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    key(SDLK_RETURN);
    EXPECT_FLOAT_EQ(settings->settings().fieldOfView, 60);
    EXPECT_FLOAT_EQ(loadClientSettings(settingsFile(), engine->log()).fieldOfView, 60);
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(settings->open());
    EXPECT_EQ(engine->log().count(LogLevel::Error), 0u);
}

// The mouse: a section's tab, a choice stepped by its arrows or by a click on it, a slider set
// where it is clicked and dragged, saved when the button is let go.
TEST_F(SettingsScreenTest, TheMouseClicksChoicesAndDragsSliders) {
    using L = SettingsLayout;
    start(-1);
    settings->toggle();
    settings->onEvent(clickAt(L::tab(3).centre()));
    ASSERT_EQ(settings->section(), SettingsScreen::Section::Game);
    settings->onEvent(clickAt(L::stepUp(2).centre()));  // crosshair colour
    EXPECT_EQ(settings->settings().crosshairColour, 1);
    settings->onEvent(clickAt({L::row(2).x + 420, L::row(2).centre().y}));  // on its value
    EXPECT_EQ(settings->settings().crosshairColour, 2);
    settings->onEvent(clickAt(L::stepDown(1).centre()));  // crosshair: Lines back to Circle
    EXPECT_EQ(settings->settings().crosshairStyle, ClientSettings::CrosshairStyle::Circle);
    settings->onEvent(clickAt({L::row(0).x + 60, L::row(0).centre().y}));  // on its name
    EXPECT_FALSE(settings->settings().subtitles);

    settings->onEvent(clickAt(L::tab(2).centre()));
    const L::Box bar = L::bar(0);  // master volume
    settings->onEvent(clickAt({bar.x + bar.w * 0.25f, bar.y + 1}));
    EXPECT_FLOAT_EQ(settings->settings().masterVolume, 0.25f);
    SDL_Event drag = mouseMotion(static_cast<int>(bar.x + bar.w * 0.6f), 100, 10, 0);
    drag.motion.state = SDL_BUTTON_LMASK;
    settings->onEvent(drag);
    EXPECT_FLOAT_EQ(settings->settings().masterVolume, 0.6f);
    EXPECT_FLOAT_EQ(loadClientSettings(settingsFile(), engine->log()).masterVolume, 1) << "not while dragging";
    settings->onEvent(clickAt({0, 0}, false));
    const ClientSettings saved = loadClientSettings(settingsFile(), engine->log());
    EXPECT_FLOAT_EQ(saved.masterVolume, 0.6f);
    EXPECT_EQ(saved.crosshairColour, 2);
    EXPECT_FALSE(saved.subtitles);
}

// The video preset: beside render scale, stepped either way round the four, saved by name; a
// run's --quality shows until the player picks one, and the pick is what is saved and drawn.
TEST_F(SettingsScreenTest, TheQualityRowStepsThePresetAndThePlayersPickReplacesTheRunsOwn) {
    using Q = QualityPreset;
    using L = SettingsLayout;
    start(-1);
    ClientSettings chosen;
    chosen.qualityThisRun = Q::Ultra;
    settings =
        std::make_unique<SettingsScreen>(*engine, *input, SettingsTargets{&chosen, nullptr, nullptr, nullptr, {}});
    settings->toggle();
    ASSERT_EQ(settings->section(), SettingsScreen::Section::Video);
    constexpr int kQualityRow = 5;
    for (int i = 0; i <= kQualityRow; ++i) key(SDLK_DOWN);  // the first lights the first row
    EXPECT_EQ(chosen.drawnQuality(), Q::Ultra) << "the run's own, until the player picks";
    key(SDLK_RIGHT);  // round from Ultra to Low
    EXPECT_EQ(chosen.quality, Q::Low);
    EXPECT_FALSE(chosen.qualityThisRun);
    EXPECT_EQ(chosen.drawnQuality(), Q::Low);
    EXPECT_EQ(loadClientSettings(settingsFile(), engine->log()).quality, Q::Low);
    key(SDLK_LEFT);  // and back round to Ultra
    EXPECT_EQ(chosen.quality, Q::Ultra);
    settings->onEvent(clickAt({L::row(kQualityRow).x + 420, L::row(kQualityRow).centre().y}));  // on its value
    EXPECT_EQ(chosen.quality, Q::Low);
    settings->onEvent(clickAt(L::stepUp(kQualityRow).centre()));
    EXPECT_EQ(chosen.quality, Q::Medium);
    settings->onEvent(clickAt(L::stepUp(kQualityRow).centre()));
    EXPECT_EQ(chosen.quality, Q::High);
    std::ifstream in(settingsFile());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"quality\": \"High\""), std::string::npos) << text;
    // Defaults puts the section's preset back, and a run's own with it.
    chosen.qualityThisRun = Q::Low;
    settings->onEvent(clickAt(L::defaultsButton().centre()));
    EXPECT_EQ(chosen.drawnQuality(), ClientSettings{}.quality);
    EXPECT_EQ(ClientSettings{}.quality, Q::Medium);
    EXPECT_EQ(engine->log().count(LogLevel::Error), 0u);
}

// The file ---------------------------------------------------------------------------------------

TEST(ClientSettingsFile, EveryEntryComesBackAsWritten) {
    ClientSettings s;
    s.width = 1600;
    s.height = 900;
    s.displayMode = ClientSettings::DisplayMode::Borderless;
    s.vsync = false;
    s.fieldOfView = 95;
    s.renderScale = 0.75f;
    s.invertY = true;
    s.masterVolume = 0.3f;
    s.subtitles = false;
    s.crosshairStyle = ClientSettings::CrosshairStyle::Dot;
    s.crosshairColour = 3;
    s.houseAds = true;
    ClientSettings back;
    std::string error;
    ASSERT_TRUE(settingsFromJson(settingsToJson(s), "settings.json", back, error)) << error;
    EXPECT_EQ(back, s);
    EXPECT_NE(settingsToJson(s).find("\"crosshairColour\": \"magenta\""), std::string::npos) << settingsToJson(s);
    // The game's volumes live in its saved keys, not here.
    EXPECT_EQ(settingsToJson(s).find("music"), std::string::npos);
}

TEST(ClientSettingsFile, ValuesOutOfRangeAreBroughtInsideAndMissingOnesKeepTheirDefaults) {
    ClientSettings s;
    std::string error;
    ASSERT_TRUE(settingsFromJson(
        R"({"fieldOfView": 200, "renderScale": 0.1, "width": 100, "height": 99999, "masterVolume": -1})",
        "settings.json",
        s,
        error))
        << error;
    EXPECT_FLOAT_EQ(s.fieldOfView, ClientSettings::kMaxFieldOfView);
    EXPECT_FLOAT_EQ(s.renderScale, ClientSettings::kMinRenderScale);
    EXPECT_EQ(s.width, ClientSettings::kMinWidth);
    EXPECT_EQ(s.height, ClientSettings::kMaxSide);
    EXPECT_FLOAT_EQ(s.masterVolume, 0);
    EXPECT_TRUE(s.vsync);
    EXPECT_TRUE(s.subtitles);
}

TEST(ClientSettingsFile, TheQualityIsSavedByItsNameAndARunsOwnIsNot) {
    ClientSettings s;
    s.quality = QualityPreset::Ultra;
    s.qualityThisRun = QualityPreset::Low;
    const std::string text = settingsToJson(s);
    EXPECT_NE(text.find("\"quality\": \"Ultra\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Low"), std::string::npos) << text;
    ClientSettings back;
    std::string error;
    ASSERT_TRUE(settingsFromJson(text, "settings.json", back, error)) << error;
    EXPECT_EQ(back.quality, QualityPreset::Ultra);
    EXPECT_FALSE(back.qualityThisRun);
    // Reading a file keeps what the command line chose for the run.
    ClientSettings running;
    running.qualityThisRun = QualityPreset::High;
    ASSERT_TRUE(settingsFromJson(R"({"quality": "Low"})", "settings.json", running, error)) << error;
    EXPECT_EQ(running.quality, QualityPreset::Low);
    EXPECT_EQ(running.drawnQuality(), QualityPreset::High);
}

// A damaged file is never used in part: it is set aside, named in one error line with the entry
// at fault, and the defaults are used; the next damaged one takes the next number.
TEST(ClientSettingsFile, ADamagedFileIsSetAsideAndTheDefaultsUsed) {
    struct Damage {
        const char* text;
        const char* message;
    };
    const Damage cases[] = {
        {"{\"vsync\": tru", "not valid JSON"},
        {"[1, 2]", "expected an object of named settings"},
        {R"({"vsync": false, "brightness": 3})", "unknown entry \"brightness\""},
        {R"({"vsync": 1})", "\"vsync\": 1 must be true or false"},
        {R"({"displayMode": "tiled"})",
         "\"displayMode\": \"tiled\" must be \"windowed\", \"fullscreen\" or \"borderless\""},
        {R"({"width": 1280.5})", "\"width\": 1280.5 must be a whole number of pixels"},
        {R"({"fieldOfView": "wide"})", "\"fieldOfView\": \"wide\" must be a number"},
        {R"({"crosshairColour": 2})", "\"crosshairColour\": 2 must be \"white\", \"yellow\", \"cyan\" or \"magenta\""},
        {R"({"quality": "Epic"})", "\"quality\": \"Epic\" must be \"Low\", \"Medium\", \"High\" or \"Ultra\""},
        {R"({"quality": "medium"})", "\"quality\": \"medium\" must be \"Low\", \"Medium\", \"High\" or \"Ultra\""},
    };
    const fs::path dir = fs::temp_directory_path() / ("strongroom-settings-file-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.json";
    int n = 0;
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(file) << c.text;
        Log log;
        log.toStderr = false;
        EXPECT_EQ(loadClientSettings(file, log), ClientSettings{});
        ++n;
        const fs::path aside = file.string() + ".damaged-" + std::to_string(n);
        EXPECT_TRUE(fs::exists(aside));
        EXPECT_FALSE(fs::exists(file));
        ASSERT_EQ(log.history().size(), 1u);
        const std::string& line = log.history().front();
        EXPECT_EQ(line.rfind(file.string() + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
        EXPECT_NE(line.find("the file is kept as " + aside.string()), std::string::npos) << line;
    }
    // No file at all is a first start: the defaults, and nothing said.
    Log quiet;
    quiet.toStderr = false;
    EXPECT_EQ(loadClientSettings(dir / "none.json", quiet), ClientSettings{});
    EXPECT_TRUE(quiet.history().empty());
    // A folder in the file's place is never opened.
    fs::create_directories(file);
    Log log;
    log.toStderr = false;
    EXPECT_EQ(loadClientSettings(file, log), ClientSettings{});
    ASSERT_EQ(log.history().size(), 1u);
    EXPECT_NE(log.history().front().find("a folder, not a file of settings"), std::string::npos);
    fs::remove_all(dir);
}

// The exit dialog's keys ----------------------------------------------------------------------

TEST(ExitDialogKeys, YAndNAnswerAndEnterOrAAnswerTheFocusedButton) {
    struct KeyCase {
        const char* name;
        std::vector<SDL_Event> events;
        std::optional<bool> answer;
    };
    const KeyCase cases[] = {
        {"Y", {keyEvent(SDLK_y, true)}, true},
        {"N", {keyEvent(SDLK_n, true)}, false},
        {"Enter on the first focus", {keyEvent(SDLK_RETURN, true)}, true},
        {"Right, then Enter", {keyEvent(SDLK_RIGHT, true), keyEvent(SDLK_RETURN, true)}, false},
        {"Tab, Tab, then Space",
         {keyEvent(SDLK_TAB, true), keyEvent(SDLK_TAB, true), keyEvent(SDLK_SPACE, true)},
         true},
        {"the pad's cross right, then A",
         {padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), padButton(SDL_CONTROLLER_BUTTON_A, true)},
         false},
        {"the stick left after right, then A",
         {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000),
          padAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000),
          padButton(SDL_CONTROLLER_BUTTON_A, true)},
         true},
        {"other keys", {keyEvent(SDLK_q, true), keyEvent(SDLK_RETURN, false)}, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExitDialogKeys keys;
        std::optional<bool> answer;
        for (const SDL_Event& e : c.events) {
            if (const auto a = keys.onEvent(e)) answer = a;
        }
        EXPECT_EQ(answer, c.answer);
    }
}

}  // namespace
}  // namespace sr::client
