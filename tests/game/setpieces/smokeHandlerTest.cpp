/*
 * Plays a cut scene clip whose events switch on smoke objects, and checks at four moments which of
 * them are active. The clip starts by itself once the scene is loaded, so the test just steps time
 * and reads the scene.
 */
#include "game/setpieces/smokeHandler.h"

#include "game/GameFixture.h"

namespace sr::test {
namespace {

class AlarmSmokeTest : public GameTest {
protected:
    AlarmSmokeTest() {
        load(R"({"objects": [
            {"name": "Cut", "components": [
                {"type": "Animation", "clip": {"clip": "AlarmSmoke"}, "clips": [{"clip": "AlarmSmoke"}]},
                {"type": "smokeHandler", "smoke1": {"ref": "S1"}, "smoke2": {"ref": "S2"},
                 "smoke3": {"ref": "S3"}, "smoke4": {"ref": "S4"}}]},
            {"name": "S1", "active": false}, {"name": "S2", "active": false},
            {"name": "S3", "active": false}, {"name": "S4", "active": false}]})");
    }
    // All four objects are looked at, so a smoke that comes too early or one of the spare ones
    // turns up as an extra name.
    std::string shown() {
        std::string s;
        for (const char* name : {"S1", "S2", "S3", "S4"}) {
            if (object(name).activeSelf()) s += name;
        }
        return s;
    }
};

TEST_F(AlarmSmokeTest, TheClipSetsOffEachSmokeAtItsMomentAndNeverTheSpareOnes) {
    stepFrames(12, 0.02);  // 0.24 s
    EXPECT_EQ(shown(), "");
    stepFrames(5, 0.02);  // past 0.3 s
    EXPECT_EQ(shown(), "S1");
    stepFrames(20, 0.02);  // past 0.6 s
    EXPECT_EQ(shown(), "S1S2");
    stepFrames(50, 0.02);  // the clip is over
    EXPECT_EQ(shown(), "S1S2");
}

}  // namespace
}  // namespace sr::test
