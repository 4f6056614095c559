#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameRegistration.h"
#include "platform/engine.h"

namespace sr::client {
namespace {

namespace fs = std::filesystem;

// The client reads a mission only through engine types and the names content gives it: no
// source of src/client/ spells the content name of one of the game's components. The names come
// from the game's own registration, so a component added to the game is checked without a list
// here to keep up.
TEST(ClientKnowsNoGame, NoClientSourceNamesAGameComponent) {
    Registry game;
    game::registerGameComponents(game);
    const std::vector<std::string> names = game.names();
    ASSERT_FALSE(names.empty());

    const fs::path sources = fs::path(STRONGROOM_CONTENT_DIR).parent_path() / "src" / "client";
    ASSERT_TRUE(fs::is_directory(sources)) << sources;
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(sources)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".in") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        for (const std::string& n : names) {
            if (body.find("\"" + n + "\"") != std::string::npos) {
                found.push_back(entry.path().filename().string() + ": \"" + n + "\"");
            }
        }
    }
    std::string all;
    for (const std::string& f : found) all += f + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

}  // namespace
}  // namespace sr::client
