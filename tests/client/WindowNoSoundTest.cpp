// A machine without a sound device plays silently and says so in one line: ALSA's own error
// lines stay off stderr (they go to the log, shown with --verbose).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "WindowRun.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;
using namespace test;

std::size_t linesWith(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

TEST(WindowNoSound, WithoutASoundDeviceOneWarningLineAndNoAlsaLines) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir = freshDir("no-sound");
    // An ALSA configuration with no device at all, whatever the machine has: every open fails
    // the way it does on a machine without a sound card, with ALSA's lines.
    { std::ofstream(dir / "asound.conf") << "# no sound devices\n"; }
    const std::string env = "SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=" + (dir / "asound.conf").string();
    const WindowRun run = runWindowed(dir, "--level 2 --frames 10 --seed 1", env);
    ASSERT_EQ(run.code, 0) << run.command << "\n" << run.output;
    EXPECT_EQ(linesWith(run.output, "ALSA lib"), 0u) << run.output;
    EXPECT_EQ(linesWith(run.output, "[warning] sound: no device"), 1u) << run.output;

    // With --verbose the log has ALSA's lines, as info.
    const WindowRun verbose = runWindowed(dir, "--level 2 --frames 10 --seed 1 --verbose", env);
    ASSERT_EQ(verbose.code, 0) << verbose.command << "\n" << verbose.output;
    EXPECT_EQ(linesWith(verbose.output, "ALSA lib"), 0u) << verbose.output;
    EXPECT_GE(linesWith(verbose.output, "sound: ALSA: "), 1u) << verbose.output;
}

}  // namespace
}  // namespace sr::client
