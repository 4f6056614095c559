// What the window reaches outside the game: links through the desktop's opener, and the network
// for downloads. No test starts a browser: the opener is a program that only writes down what
// it was given.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "WindowRun.h"
#include "client/OutsideWorld.h"
#include "platform/engine.h"
#include "platform/services/DesktopOpener.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;
using Reach = Application::NetworkReachability;

// Checks what connectOutsideWorld adds to an engine, first inside the test process with its
// reproducible flag off and on, then in the client run as a program of its own on a virtual X
// server. Both tests put the recording opener into a fresh folder first and then compare two
// records of the same link: the events in the trace, which tell opened from refused, and
// opened.txt, which shows what the opener was really started with.
constexpr const char* kPrivacyPage = "https://strongroom.example.org/privacy";

// A stand-in for xdg-open named like it: it adds each address it is given as a line of
// opened.txt next to its folder.
void writeRecordingOpener(const fs::path& binDir) {
    fs::create_directories(binDir);
    const fs::path opener = binDir / services::kDesktopOpenerProgram;
    // The temporary stream closes the script at the end of this statement, before anything can
    // start it. printf repeats its format for each argument, and the path is taken from $0, so the
    // script in dir/bin writes to dir/opened.txt.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/../opened.txt\"\n";
    fs::permissions(opener, fs::perms::owner_all);
}

// A missing file reads as empty text, so a link that never reached the opener fails the comparison
// instead of throwing.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OutsideWorld, TheWindowOpensLinksOnTheDesktopAndTriesTheNetworkUnlessItMustComeOutTheSame) {
    struct Case {
        const char* name;
        bool reproducible;
        Reach reach;
    };
    const Case cases[] = {
        {"a player's session", false, Reach::ReachableViaLocalAreaNetwork},
        {"a screenshot or a replayed tape", true, Reach::NotReachable},
    };
    const fs::path dir = freshDir("outside-in-process");
    writeRecordingOpener(dir / "bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The opener appends, so the first case's line would otherwise still be there when the
        // second compares the whole file.
        fs::remove(dir / "opened.txt");
        Engine engine(EngineConfig{STRONGROOM_CONTENT_DIR, std::nullopt, 1});
        engine.log().toStderr = false;
        engine.trace().setRecording(true);
        auto& app = engine.service<Application>();
        ASSERT_EQ(app.internetReachability(), Reach::NotReachable) << "an engine alone reaches nothing";

        auto& opener = engine.service<services::DesktopOpener>();
        opener.program = (dir / "bin" / services::kDesktopOpenerProgram).string();
        connectOutsideWorld(engine, c.reproducible);
        EXPECT_EQ(app.internetReachability(), c.reach);

        app.openURL(kPrivacyPage);
        app.openURL("file:///etc/passwd");
        // The opener is a separate program: its line is sure to be in the file only once it has
        // ended.
        opener.waitForAll();
        EXPECT_EQ(engine.trace().count("link", {{"url", kPrivacyPage}, {"opened", "true"}}), 1u);
        EXPECT_EQ(engine.trace().count("link", {{"refused", "true"}}), 1u) << "the refusals stay";
        EXPECT_EQ(fileText(dir / "opened.txt"), std::string(kPrivacyPage) + "\n");
    }
}

TEST(OutsideWorld, ThePrivacyButtonInTheWindowOpensItsPageOnTheDesktop) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("privacy-link");
    // bin goes to the front of the child's PATH, so the script is found by its name before a real
    // opener; the old PATH stays behind it, as the script itself needs dirname.
    writeRecordingOpener(dir / "bin");
    const fs::path trace = dir / "trace.jsonl";
    // 120 frames after the press: the opener has long written its line when the game ends.
    const WindowRun run = runWindowed(dir,
                                      "--scene MainMenu --frames 240 --seed 1 --input-tape " +
                                          (kClientTapes / "privacy-link.tape").string() + " --trace " + trace.string(),
                                      "SDL_AUDIODRIVER=dummy PATH=" + (dir / "bin").string() + ":\"$PATH\"");
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;

    std::vector<nlohmann::json> links;
    bool reachedTheNetwork = false;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        // json::parse throws on empty text.
        if (line.empty()) continue;
        const auto e = nlohmann::json::parse(line);
        if (e.value("event", "") == "link") links.push_back(e);
        if (e.value("event", "") == "web") reachedTheNetwork = true;
    }
    ASSERT_EQ(links.size(), 1u) << run.output;
    EXPECT_EQ(links[0].value("url", ""), kPrivacyPage);
    EXPECT_TRUE(links[0].value("opened", false)) << links[0].dump();
    EXPECT_EQ(fileText(dir / "opened.txt"), std::string(kPrivacyPage) + "\n");
    EXPECT_FALSE(reachedTheNetwork) << "a replayed tape downloads nothing";
}

}  // namespace
}  // namespace sr::client
