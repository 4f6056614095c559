#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "RunGame.h"

// The bot runs as a player would start the game: the real binary, a fresh data directory, the
// test bank's menus and missions.
namespace {

namespace fs = std::filesystem;
using sr::test::has;

using Result = sr::test::GameRun;

fs::path scratchRoot() { return fs::temp_directory_path() / ("sr-autoplay-" + std::to_string(::getpid())); }

// Data directories and content copies go away with the test program.
class ScratchCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(scratchRoot(), ec);
    }
};
[[maybe_unused]] ::testing::Environment* const kCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

fs::path freshDataDir(const std::string& name) {
    fs::path dir = scratchRoot() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

const fs::path kBankContent = fs::path(STRONGROOM_FIXTURES_DIR) / "game" / "content";

Result autoplay(const std::string& mode, const fs::path& dataDir, const fs::path& content = kBankContent) {
    return sr::test::runGame("--headless --seed 1 --autoplay " + mode + " --content " + content.string() +
                             " --data-dir " + dataDir.string());
}

// The test bank with "gamePlay" standing for another of its scenes (the takedown bank, the
// search-light bank), so the bot meets that scene's set pieces through the menus.
fs::path bankPlaying(const std::string& scene) {
    const fs::path content = freshDataDir("content-" + scene) / "content";
    fs::copy(kBankContent, content, fs::copy_options::recursive);
    std::ofstream(content / "scenes" / "gamePlay.json") << R"({"extends": ")" << scene << R"("})";
    return content;
}

// Level 2 from the splash: consent, Play, the level, the gun shop's Select, the objective, three
// robbers shot through the fire button, the complete dialog; the table row shows the three kills,
// every shot a hit and the 400 coins paid.
TEST(Autoplay, WinsLevelTwoFromTheSplash) {
    const Result r = autoplay("2", freshDataDir("level2"));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(has(r.output, "consent: accepted")) << r.output;
    EXPECT_TRUE(has(r.output, R"(\[1/1\] level 2: completed in [0-9.]+ s, 3 kills, 3/3 hits)")) << r.output;
    EXPECT_TRUE(has(r.output, R"(\n2 +completed +[0-9.]+ +3 +3 +3 +[0-9]+ +400\n)")) << r.output;
    EXPECT_TRUE(has(r.output, "autoplay 2: goal reached")) << r.output;
}

// The failure and continue modes each end on the dialog they aim for.
TEST(Autoplay, FailureModesReachTheirDialogs) {
    struct Case {
        const char* mode;
        const char* progress;
        const char* scene = nullptr;  // the gameplay scene, when not the plain bank
    };
    const Case cases[] = {
        {"fail-hostage", R"(level 2: failed: You killed an innocent)"},
        // The light switched off, the bot waits among the lookouts until it comes back on.
        {"fail-spotted",
         R"(tapped SearchLightButton\n(.*\n)*\[1/1\] level 1: failed: You have been spotted)",
         "AlarmBankSearchLight"},
        // The hunters of level 3 kill the player; the video revives him and he shoots them both.
        {"death-continue",
         R"(level 3: continued with [0-9.]+ hit points\n)"
         R"(\[1/1\] level 3: completed after 1 continue in [0-9.]+ s, 2 kills)"},
    };
    for (const Case& c : cases) {
        const Result r = autoplay(c.mode, freshDataDir(c.mode), c.scene ? bankPlaying(c.scene) : kBankContent);
        EXPECT_EQ(r.code, 0) << c.mode << ":\n" << r.output;
        EXPECT_TRUE(has(r.output, c.progress)) << c.mode << ":\n" << r.output;
        EXPECT_TRUE(has(r.output, std::string("autoplay ") + c.mode + ": goal reached")) << r.output;
    }
}

// The campaign's chain on a bank whose first four levels can be won (the takedown bank): Next
// from a stealth level goes straight into the next mission, Next from level 2 on back to the
// menu's gun selection, and once the coins pay for gun 2 it is bought before Select. Level 4 of
// this bank has no robbers, so the run stops there, after its row, with exit code 1.
TEST(Autoplay, CampaignChainsMissionsThroughNextAndTheShop) {
    const Result r = autoplay("campaign", freshDataDir("campaign"), bankPlaying("DoorBank"));
    EXPECT_EQ(r.code, 1) << r.output;
    for (int level = 0; level < 4; ++level) {
        EXPECT_TRUE(
            has(r.output, "\\[" + std::to_string(level + 1) + "/18\\] level " + std::to_string(level) + ": completed"))
            << r.output;
    }
    EXPECT_TRUE(has(r.output, "level 0: tapped NeckGrabImage")) << r.output;
    // 1600 coins after four rewards of 400; gun 2 costs 1500.
    EXPECT_TRUE(has(r.output, R"(\[4/18\] level 3: completed .* 1600 coins\n  shop: bought gun 2 \(100 coins left\))"))
        << r.output;
    EXPECT_TRUE(has(r.output, R"(\n4 +timed out)")) << r.output;
    EXPECT_TRUE(has(r.output, "level 4: gave up with the player at .*, 0 kills of 1")) << r.output;
    EXPECT_TRUE(has(r.output, "autoplay campaign: goal not reached")) << r.output;
}

// A mode that does not exist is a usage error; a goal the bank cannot give is a failure, with the
// table still printed. This bank's level 0 guard sees the player at once, so it cannot be won: the
// bot takes the fail dialog's Restart twice and gives up after the third try.
TEST(Autoplay, UnknownModesAndUnreachableGoals) {
    for (const char* mode : {"18", "-1", "level2", "fail-everything"}) {
        const Result r = autoplay(mode, freshDataDir("bad"));
        EXPECT_EQ(r.code, 2) << mode << ": " << r.output;
        EXPECT_TRUE(has(r.output, "unknown mode")) << r.output;
    }
    const Result r = autoplay("0", freshDataDir("level0"));
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_TRUE(has(r.output,
                    R"(level 0: failed: You have been spotted; Restart\n(.*\n)*)"
                    R"(.*level 0: failed: You have been spotted \(attempt 2\); Restart\n)"))
        << r.output;
    EXPECT_TRUE(has(r.output, R"(\n0 +failed: You have been spotted \(attempt 3\))")) << r.output;
    EXPECT_TRUE(has(r.output, "autoplay 0: goal not reached")) << r.output;
}

}  // namespace
