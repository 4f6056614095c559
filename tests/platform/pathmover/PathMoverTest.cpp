/*
 * Checks how a path mover walks its points and how path files and inline paths are read. Most
 * tests load a walker, call StartMoving and step frames of 0.1 s, so the expected position is the
 * speed times the time along the legs. The path starts where the walker stands, at the origin
 * unless a test moves it, and the first leg leads to the first point. The last test calls the
 * parser directly, without an engine.
 */
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "PathFixture.h"

namespace sr::test {
namespace {

void expectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

constexpr double kTenth = 0.1;

TEST_F(PathTest, AOncePathMovesAtConstantSpeedThenStopsFinishesAndSaysSo) {
    loadWalker(R"("points": [[1, 0, 0], [1, 0, 1]], "speed": 2, "endMessage": "arrived")");
    stepFrames(3, kTenth);
    expectNear(where(), {0, 0, 0});  // nothing moves before StartMoving
    mover().StartMoving();
    struct Case {
        const char* name;
        int frames;  // of 0.1 s, at 2 m/s
        glm::vec3 at;
        bool finished;
    };
    // The rows carry on from one another, so their frames add up. At 0.2 m a frame, 1 frame gives
    // 0.2 m; 6 give 1.2 m, which is the first leg of 1 m and 0.2 m of the second; 9 give 1.8 m. 11
    // frames would give 2.2 m, but the path is 2 m long and the walker stops on its end.
    const Case cases[] = {
        {"0.2 m along the first leg", 1, {0.2f, 0, 0}, false},
        {"the corner is passed within the frame", 5, {1, 0, 0.2f}, false},
        {"just short of the end", 3, {1, 0, 0.8f}, false},
        {"onto the end, not past it", 2, {1, 0, 1}, true},
        {"and it stays there", 5, {1, 0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stepFrames(c.frames, kTenth);
        expectNear(where(), c.at);
        EXPECT_EQ(mover().finished, c.finished);
    }
    EXPECT_FALSE(mover().moving());
    // Five more frames ran after the end, and the message must still have been sent only once.
    EXPECT_EQ(component<PathEndProbe>("Walker").arrivals, 1);
}

TEST_F(PathTest, ALoopGoesBackToTheFirstPointAndNeverFinishes) {
    loadWalker(R"("path": "PathSquare", "endMessage": "arrived")");
    mover().StartMoving();
    // 2 m/s round (0,0,0) -> (2,0,0) -> (2,0,2) -> (0,0,2) -> back to (2,0,0): 2 + 2 + 2 + 2.83 m.
    stepFrames(30, kTenth);  // 6 m: at the third point
    expectNear(where(), {0, 0, 2}, 1e-3f);
    stepFrames(20, kTenth);  // 4 m more: past the first point again, on the first leg
    // 10 m in all. The first point comes round again after 6 + 2.83 = 8.83 m, so the walker is
    // 1.17 m into the leg towards the second point, which has index 1.
    EXPECT_EQ(mover().nextPoint(), 1);
    EXPECT_FALSE(mover().finished);
    EXPECT_TRUE(mover().moving());
    EXPECT_EQ(component<PathEndProbe>("Walker").arrivals, 0);
}

TEST_F(PathTest, TheMoverFacesAlongTheWayOnlyWhenAsked) {
    struct Case {
        const char* name;
        const char* fields;
        float yawDegrees;  // after moving along +x
    };
    // Yaw 0 looks along +z, so +x is 90 degrees and -z is 180. The second row leaves faceAlongPath
    // out and still turns, so facing is the default.
    const Case cases[] = {
        {"facing, up a slope, turns only about the vertical", R"("points": [[5, 3, 0]], "faceAlongPath": true)", 90},
        {"facing, straight back", R"("points": [[0, 0, -5]])", 180},
        {"not facing keeps the rotation", R"("points": [[5, 0, 0]], "faceAlongPath": false)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading anew for each row puts the walker back at the origin, unrotated.
        loadWalker(c.fields);
        mover().StartMoving();
        stepFrames(1, kTenth);
        const glm::vec3 e = object("Walker").transform().eulerAngles();
        EXPECT_NEAR(e.y, c.yawDegrees, 1e-3f);
        // Folding by 360 lets a pitch reported as 360 count as 0.
        EXPECT_NEAR(std::fmod(e.x + 360, 360), 0, 1e-3f) << "never pitched";
    }
}

TEST_F(PathTest, StopHaltsWhereItIsAndStartGoesOnOrStartsOverOnceFinished) {
    loadWalker(R"("points": [[1, 0, 0]], "speed": 1)");
    mover().StartMoving();
    stepFrames(5, kTenth);
    // Halfway along a path of 1 m; the five frames that follow must not move it.
    mover().StopMoving();
    stepFrames(5, kTenth);
    expectNear(where(), {0.5f, 0, 0});
    mover().StartMoving();
    // 0.5 m is left and six frames cover 0.6 m, so rounding cannot leave the walker just short of
    // the end.
    stepFrames(6, kTenth);
    EXPECT_TRUE(mover().finished);
    // Starting over from elsewhere heads for the first point again.
    object("Walker").transform().setPosition({3, 0, 0});
    // A start after the finish clears the flag and heads for the first point from wherever the
    // walker is now: from x = 3 towards x = 1, one frame at 1 m/s gives 2.9.
    mover().StartMoving();
    EXPECT_FALSE(mover().finished);
    stepFrames(1, kTenth);
    expectNear(where(), {2.9f, 0, 0});
    // A frozen game holds it.
    engine.time().setTimeScale(0);
    stepFrames(5, kTenth);
    expectNear(where(), {2.9f, 0, 0});
}

TEST_F(PathTest, ABadPathIsLoggedNamingTheFileAndThePlaceAndNothingMoves) {
    struct Case {
        const char* name;
        const char* fields;
        const char* error;
    };
    // An error from a file names the object, the component, the file and the place in it; an error
    // in an inline path names the component's field instead. Some rows give only the beginning of
    // the message, since the check below looks for a part of the log.
    const Case cases[] = {
        {"a point with two numbers",
         R"("path": "PathBadPoint")",
         "Walker: PathMover: paths/PathBadPoint.json: points[1]: expected [x, y, z], got [1,0]"},
        {"an unknown mode",
         R"("path": "PathBadMode")",
         "Walker: PathMover: paths/PathBadMode.json: mode: expected \"once\" or \"loop\", got \"pingpong\""},
        {"broken JSON", R"("path": "PathBroken")", "Walker: PathMover: paths/PathBroken.json: line 3, column 1"},
        {"no such file", R"("path": "PathNowhere")", "Walker: PathMover: paths/PathNowhere.json: no such path file"},
        {"inline, no points", R"("points": [])", "Walker: PathMover.points: the path has no points"},
        {"inline, a bad mode",
         R"("points": [[1, 0, 0]], "mode": "back")",
         "Walker: PathMover.mode: expected \"once\" or \"loop\", got \"back\""},
        {"inline, no speed", R"("points": [[1, 0, 0]], "speed": 0)", "Walker: PathMover.speed: expected metres"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before loading, because loading is what logs the error; otherwise a row could be
        // satisfied by a message from an earlier one.
        engine.log().clearHistory();
        loadWalker(c.fields);
        EXPECT_NE(logText().find(c.error), std::string::npos) << logText();
        // Starting a mover whose path was refused must leave it standing and not moving.
        mover().StartMoving();
        stepFrames(3, kTenth);
        expectNear(where(), {0, 0, 0});
        EXPECT_FALSE(mover().moving());
    }
}

TEST(PathFileTest, FieldsTheFileLeavesOutKeepTheirValuesAndErrorsLeaveTheSpecUntouched) {
    pathmover::PathData data;
    // The JSON below has no speed, so this 3 has to survive the parse.
    data.speed = 3;
    std::string error;
    ASSERT_TRUE(pathmover::parsePath(nlohmann::json::parse(R"({"points": [[1, 2, 3]]})"), "p.json", data, error));
    EXPECT_EQ(data.points.size(), 1u);
    EXPECT_FLOAT_EQ(data.speed, 3);
    EXPECT_FALSE(data.loop);

    const pathmover::PathData before = data;
    // Several rows hold valid points next to a bad key. Their [0, 0, 0] differs from the [1, 2, 3]
    // already held, so a parser that stored the points before finding the error would be caught.
    // The same data goes through every row.
    const struct {
        const char* json;
        const char* error;
    } bad[] = {
        {R"({"points": [[0, 0, 0]], "speed": -1})", "p.json: speed: expected a number of metres per second above 0"},
        {R"({"speed": 2})", "p.json: a path needs \"points\""},
        {R"({"points": [[0, 0, 0]], "face": "yes"})", "p.json: face: expected true or false"},
        {R"({"points": [[0, 0, 0]], "colour": 1})", "p.json: colour: unknown key (points, speed, mode, face)"},
        {R"([1, 2])", "p.json: expected an object"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.json);
        EXPECT_FALSE(pathmover::parsePath(nlohmann::json::parse(b.json), "p.json", data, error));
        // rfind from position 0 that returns 0 means the message starts with the expected text;
        // more may follow.
        EXPECT_EQ(error.rfind(b.error, 0), 0u) << error;
        EXPECT_EQ(data.points, before.points);
        EXPECT_FLOAT_EQ(data.speed, before.speed);
    }
}

}  // namespace
}  // namespace sr::test
