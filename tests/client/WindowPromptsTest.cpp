// The prompts of play and the touch controls in the real window, played by the tapes under
// tests/client/tapes and read back from the game's event trace and pictures.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WindowRun.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

// The `button` events of the trace: which control called what, on which of its events.
struct ButtonCall {
    std::string object, op, on;
    long frame;
};

std::vector<ButtonCall> buttonCalls(const fs::path& trace) {
    std::vector<ButtonCall> out;
    for (const nlohmann::json& e : readTrace(trace)) {
        if (e.value("event", "") != "button") continue;
        out.push_back({e.value("object", ""), e.value("op", ""), e.value("on", ""), e.value("frame", -1L)});
    }
    return out;
}

TEST(WindowPrompts, EnterAnswersTheObjectiveAndTheUseKeyPressesGo) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("prompts-enter-f");
    const WindowRun run =
        runWindowed(dir,
                    "--level 17 --frames 760 --seed 1 --input-tape " +
                        (kClientTapes / "prompts-enter-f.tape").string() + " --trace " + (dir / "trace.jsonl").string(),
                    "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
    const auto calls = buttonCalls(dir / "trace.jsonl");
    auto find = [&](const std::string& object, const std::string& op) -> const ButtonCall* {
        for (const ButtonCall& c : calls) {
            if (c.object == object && c.op == op) return &c;
        }
        return nullptr;
    };
    // A normal click each, down when the key went down and the click when it came up; the
    // mouse never moved.
    const ButtonCall* okDown = find("HUD/Objective/OkButton", "okButtonDown");
    const ButtonCall* ok = find("HUD/Objective/OkButton", "okButtonClicked");
    ASSERT_TRUE(okDown && ok) << "Enter did not answer the objective";
    EXPECT_EQ(okDown->frame, 620);
    EXPECT_EQ(ok->frame, 624);
    EXPECT_EQ(ok->on, "click");
    const ButtonCall* go = find("Levels/Level17/StageStart/Go", "setSpecialLevel");
    ASSERT_TRUE(go) << "F did not press GO";
    EXPECT_EQ(go->frame, 704);
    EXPECT_EQ(go->on, "click");
}

TEST(WindowPrompts, TheTouchControlsHideAfterAKeyAndShowAfterATouch) {
    SKIP_WITHOUT_XVFB();
    // The HUD's Fire button, a 140-pixel square of light grey centred at (1152, 180) from the
    // bottom-left; its caption sits in the middle, so only its grey is counted.
    auto fireGrey = [](const Picture& pic) {
        int grey = 0, all = 0;
        for (int y = 180 - 60; y < 180 + 60; ++y) {
            for (int x = 1152 - 60; x < 1152 + 60; ++x) {
                const SDL_Color c = pic.at(x, y);
                grey += std::abs(c.r - 204) < 6 && std::abs(c.g - 204) < 6 && std::abs(c.b - 204) < 6 ? 1 : 0;
                ++all;
            }
        }
        return static_cast<double>(grey) / all;
    };
    struct Case {
        const char* tape;
        bool shown;
    };
    for (const Case& c : {Case{"controls-after-key.tape", false}, Case{"controls-after-touch.tape", true}}) {
        SCOPED_TRACE(c.tape);
        const fs::path dir = freshDir(std::string("controls-") + (c.shown ? "touch" : "key"));
        const fs::path png = dir / "shot.png";
        const WindowRun run = runWindowed(dir,
                                          "--level 2 --frames 700 --seed 1 --input-tape " +
                                              (kClientTapes / c.tape).string() + " --screenshot " + png.string(),
                                          "SDL_AUDIODRIVER=dummy");
        ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
        Picture pic;
        std::string error;
        ASSERT_TRUE(loadPicture(png, pic, error)) << error;
        if (c.shown) {
            EXPECT_GT(fireGrey(pic), 0.6) << "no Fire button after a touch";
        } else {
            EXPECT_LT(fireGrey(pic), 0.05) << "the Fire button drawn for a keyboard player";
        }
    }
}

}  // namespace
}  // namespace sr::client
