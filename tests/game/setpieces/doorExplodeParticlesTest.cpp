/*
 * Checks the door blast cut scene on the first mission and on a later one. On level 0 the bank and
 * the fake wall are hidden as the scene loads, and the clip brings them back: its first event
 * plays the sound and shows the particles, its second shows the bank and the second shot and
 * switches the cut scene off. On level 3 both objects stay visible from the start.
 */
#include "game/setpieces/doorExplodeParticles.h"

#include "game/GameFixture.h"
#include "game/mission/MyGameConstants.h"

namespace sr::test {
namespace {

// The blast cut scene: a clip on the blast object (under the cut scene's parent) raises
// `explode` at 0.1 s and `secondScene` at 0.4 s.
class DoorBlastTest : public GameTest {
protected:
    // Recording is switched on before any scene is loaded, since the sound checks count cues in
    // the trace.
    DoorBlastTest() { engine.trace().setRecording(true); }
    void build(int level) {
        // The level is a static value that the handler depends on while the scene starts, so it
        // has to be set before the load.
        game::MyGameConstants::currentLevel = level;
        load(R"({"objects": [
            {"name": "Audio", "components": [{"type": "soundManagerGamePlay"}]},
            {"name": "Bank"}, {"name": "FakeWall"},
            {"name": "Particles", "active": false},
            {"name": "SecondShot", "active": false},
            {"name": "CutScene", "children": [
                {"name": "Blast", "components": [
                    {"type": "Animation", "clip": {"clip": "DoorBlast"}, "clips": [{"clip": "DoorBlast"}]},
                    {"type": "doorExplodeParticles", "doorExplode": {"ref": "Particles"},
                     "secondSceneAnim": {"ref": "SecondShot"}, "bank": {"ref": "Bank"},
                     "cutSceneParent": {"ref": "CutScene"}, "soundHandler": {"ref": "Audio"},
                     "fakeWall": {"ref": "FakeWall"}}]}]}]})");
    }
    bool active(std::string_view path) { return object(path).activeSelf(); }
    std::size_t cues(const std::string& sound) { return engine.trace().count("cue", {{"sound", sound}}); }
};

TEST_F(DoorBlastTest, InTheFirstMissionTheBankWaitsBehindTheBlast) {
    build(0);
    // No frame is stepped before this check, so the hiding must already be done when the load
    // returns.
    EXPECT_FALSE(active("Bank"));
    EXPECT_FALSE(active("FakeWall"));
}

TEST_F(DoorBlastTest, OtherMissionsKeepTheBank) {
    build(3);
    EXPECT_TRUE(active("Bank"));
    EXPECT_TRUE(active("FakeWall"));
}

TEST_F(DoorBlastTest, TheClipBlowsTheDoorThenCutsToTheBank) {
    build(0);
    stepFrames(9);  // 0.15 s: past the blast
    EXPECT_EQ(cues("cutScene1"), 1u);
    EXPECT_TRUE(active("Particles"));
    EXPECT_FALSE(active("Bank"));

    stepFrames(18);  // 0.45 s: past the cut
    EXPECT_TRUE(active("Bank"));
    EXPECT_TRUE(active("FakeWall"));
    EXPECT_TRUE(active("SecondShot"));
    // CutScene is the parent of the blast object, so the second event switches off the branch that
    // its own clip runs in.
    EXPECT_FALSE(active("CutScene"));
    EXPECT_FALSE(active("Particles"));
    EXPECT_EQ(cues("cutScene1"), 1u);
}

}  // namespace
}  // namespace sr::test
