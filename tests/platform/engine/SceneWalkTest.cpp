/*
 * Checks which objects Scene::forEachObject reaches, and in what order, when a visit only looks,
 * creates an object, starts another walk or throws. Each test starts from the same tree of eight
 * objects, and names() turns a full walk into a list to compare. Calling it again after a
 * disturbed walk shows whether the scene still walks as it should.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"

// Scene::forEachObject: the order of the walk, and what a visit that changes the scene sees.
namespace sr::test {
namespace {

class SceneWalkTest : public EngineTest {
protected:
    void SetUp() override { loadTree(); }
    // Apart from SetUp so that a test can put the tree back between rows. Only A2 is switched off;
    // A2a below it is not, which tells skipping a subtree from skipping single objects.
    void loadTree() {
        load(R"([
          {"name": "A", "children": [
            {"name": "A1", "children": [{"name": "A1a"}]},
            {"name": "A2", "active": false, "children": [{"name": "A2a"}]}]},
          {"name": "B"},
          {"name": "C", "children": [{"name": "C1"}]}
        ])");
    }

    std::vector<std::string> names(bool includeInactive = true) {
        std::vector<std::string> out;
        engine.scene().forEachObject([&](GameObject& go) { out.push_back(go.name()); }, includeInactive);
        return out;
    }
};

TEST_F(SceneWalkTest, VisitsDepthFirstInSceneOrderAndSkipsInactiveSubtreesWhenAsked) {
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "A1", "A1a", "A2", "A2a", "B", "C", "C1"}));
    EXPECT_EQ(names(false), (std::vector<std::string>{"A", "A1", "A1a", "B", "C", "C1"}));
}

TEST_F(SceneWalkTest, ObjectsMadeDuringTheWalkAreVisitedOnlyUnderAnObjectNotYetExpanded) {
    struct Case {
        const char* name;
        const char* at;      // the visit that creates
        const char* parent;  // null: a new root
        std::vector<std::string> expected;
    };
    // What counts is whether the parent's children were already taken up when New appears. At A1a
    // the walk has gone past A into its children, so a child added to A is missed; at A1 it has
    // not reached C, so New follows C1.
    const Case cases[] = {
        {"a child of the object being visited is walked next",
         "B",
         "B",
         {"A", "A1", "A1a", "A2", "A2a", "B", "New", "C", "C1"}},
        {"a child of an object not reached yet is walked with it",
         "A1",
         "C",
         {"A", "A1", "A1a", "A2", "A2a", "B", "C", "C1", "New"}},
        {"a child of an object already expanded waits for the next walk",
         "A1a",
         "A",
         {"A", "A1", "A1a", "A2", "A2a", "B", "C", "C1"}},
        {"a new root waits for the next walk", "A", nullptr, {"A", "A1", "A1a", "A2", "A2a", "B", "C", "C1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadTree();
        std::vector<std::string> seen;
        engine.scene().forEachObject([&](GameObject& go) {
            seen.push_back(go.name());
            // New never matches the name in at, so each walk creates exactly one object.
            if (go.name() == c.at) engine.scene().createObject("New", c.parent ? &object(c.parent) : nullptr);
        });
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(names().size(), 9u) << "the next walk sees the new object";
    }
}

TEST_F(SceneWalkTest, AWalkInsideAVisitSeesTheWholeSceneAndTheOuterWalkGoesOn) {
    std::vector<std::string> outer;
    std::vector<std::vector<std::string>> inner;
    engine.scene().forEachObject([&](GameObject& go) {
        outer.push_back(go.name());
        // The inner walks skip inactive objects and the outer one does not, so A2 still showing up
        // in outer proves that the two keep their settings apart.
        if (go.name() == "A1" || go.name() == "C") inner.push_back(names(false));
    });
    const std::vector<std::string> active{"A", "A1", "A1a", "B", "C", "C1"};
    EXPECT_EQ(outer, (std::vector<std::string>{"A", "A1", "A1a", "A2", "A2a", "B", "C", "C1"}));
    EXPECT_EQ(inner, (std::vector<std::vector<std::string>>{active, active}));
}

TEST_F(SceneWalkTest, AVisitThatThrowsLeavesTheNextWalkWhole) {
    EXPECT_THROW(engine.scene().forEachObject([&](GameObject& go) {
        if (go.name() == "A1") throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    // Thrown from inside a nested walk as well.
    EXPECT_THROW(engine.scene().forEachObject([&](GameObject& go) {
        // A nested walk that finishes comes first, then one at C that breaks off at A2, so the
        // exception passes through two walks under way.
        if (go.name() == "B") names();
        if (go.name() == "C")
            engine.scene().forEachObject([](GameObject& g) {
                if (g.name() == "A2") throw std::runtime_error("stop");
            });
    }),
                 std::runtime_error);
    // Anything a broken-off walk left behind would show as a missing or extra name.
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "A1", "A1a", "A2", "A2a", "B", "C", "C1"}));
}

}  // namespace
}  // namespace sr::test
