/*
 * Plays an actor's clip up to its stop event and checks that the actor and the dummy are switched
 * off while the next scene's object is switched on. The checks before the event make sure that the
 * swap does not happen when the scene loads.
 */
#include "game/setpieces/characterAnim.h"

#include <nlohmann/json.hpp>

#include "game/GameFixture.h"

namespace sr::test {
namespace {

using nlohmann::json;

class CutCharacterTest : public GameTest {};

TEST_F(CutCharacterTest, TheClipsEndSwapsTheStandInForTheNextScene) {
    json objects = {
        {{"name", "Dummy"}},
        {{"name", "Scene3"}, {"active", false}},
        {{"name", "Actor"},
         {"components",
          {{{"type", "Animation"}, {"clip", {{"clip", "CutCharacter"}}}},  // stopAnim at 0.3 s
           {{"type", "characterAnim"}, {"scene3", {{"ref", "Scene3"}}}, {"dummy", {{"ref", "Dummy"}}}}}}},
    };
    load(json{{"objects", objects}}.dump());
    // This stops at 0.2 seconds, before the event at 0.3; the second run goes on to 0.5.
    stepFrames(2, 0.1f);
    EXPECT_TRUE(object("Actor").activeSelf());
    EXPECT_FALSE(object("Scene3").activeSelf());
    stepFrames(3, 0.1f);
    EXPECT_FALSE(object("Actor").activeSelf());
    EXPECT_FALSE(object("Dummy").activeSelf());
    EXPECT_TRUE(object("Scene3").activeSelf());
}

}  // namespace
}  // namespace sr::test
