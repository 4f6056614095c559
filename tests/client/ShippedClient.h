#pragma once

// The shipped game with the client's parts as the window builds them, stepped by the test, in a
// config home of the test's own so the player's bindings and settings are never read or written.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/App.h"
#include "client/ClientInput.h"
#include "client/ClientParts.h"
#include "client/EventRouting.h"
#include "client/MenuFocus.h"
#include "client/Overlays.h"
#include "game/GameRegistration.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace sr::client::test {

// XDG_CONFIG_HOME pointed at a fresh folder for the test's life, then put back.
class ConfigHome {
public:
    explicit ConfigHome(const std::string& tag)
        : root_(std::filesystem::temp_directory_path() /
                ("strongroom-" + tag + "-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(root_);
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) saved_ = xdg;
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    ~ConfigHome() {
        if (saved_) {
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::optional<std::string> saved_;
};

// The main menu (level -1) or mission `level`, loaded from a first start.
struct ShippedClient {
    explicit ShippedClient(int level, bool houseAds = false)
        : engine(EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 1}),
          overlays(engine),
          input(engine),
          settings(engine, input),
          focus(engine, input) {
        engine.log().stderrLevel = LogLevel::Error;
        app::registerAll(engine.registry());
        game::registerGameRunValues(engine.runValues());
        std::string scene = "MainMenu";
        if (level >= 0) {
            std::string err;
            const RunValues::Entry* current = engine.runValues().find("MyGameConstants.currentLevel");
            EXPECT_TRUE(current && current->set(Value(level), err)) << err;
            scene = "gamePlay";
        }
        if (houseAds) services::setHouseAds(engine, true);
        const auto errors = engine.loadSceneNow(scene);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    // As the window hands its events on, at the reference size.
    void route(const SDL_Event& e) { routeDeviceEvent(e, 1280, 720, overlays, settings, focus, input); }
    void step(double seconds) {
        input.beginFrame();
        engine.step(seconds);
    }

    Engine engine;
    Overlays overlays;
    ClientInput input;
    SettingsScreen settings;
    MenuFocus focus;
};

}  // namespace sr::client::test
