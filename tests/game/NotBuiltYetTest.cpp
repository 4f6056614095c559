/*
 * Checks that an operation called before it is built gets one log line per name, while the trace
 * keeps an entry for each call.
 */
#include "game/GameFixture.h"
#include "game/NotBuiltYet.h"

namespace sr::test {
namespace {

using NotBuiltYetTest = GameTest;

TEST_F(NotBuiltYetTest, LogsEachOperationOnceAndTracesEveryCall) {
    // Recording goes on before the first call, so that the count of 2 can take in both.
    engine.trace().setRecording(true);
    game::notBuiltYet(engine, "uiHandler.hideControls");
    game::notBuiltYet(engine, "uiHandler.hideControls");
    game::notBuiltYet(engine, "uiHandler.showControls");
    EXPECT_EQ(engine.trace().count("not-built", {{"op", "uiHandler.hideControls"}}), 2u);
    const auto& lines = engine.log().history();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("uiHandler.hideControls: not built yet") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace sr::test
