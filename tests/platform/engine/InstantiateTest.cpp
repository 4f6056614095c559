/*
 * Copies object trees with engine.instantiate, from a template file or from an object in the
 * scene, and checks placement, parenting, hook order and where references land. Scenes come from
 * JSON through load, Recorder components write hook events to the shared Journal, and a Linker
 * carries the references under test. Awake and onEnable run inside the instantiate call, while
 * start waits for a start pass, so tests clear the Journal between the two to judge them apart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace sr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Holds a field of each shape a copy has to handle: a plain number, an object, a component on
// another object, a target outside the copied tree, and a list that can mix targets.
class Linker : public Component {
public:
    float speed = 1;
    Ref<GameObject> self;
    Ref<Transform> lid;
    Ref<GameObject> outside;
    std::vector<Ref<GameObject>> list;

    // These strings are the JSON keys of the members, so renaming one breaks kTurretScene and the
    // expected error for Linker.speed.
    static void reflect(Reflection<Linker>& r) {
        r.field("speed", &Linker::speed);
        r.field("self", &Linker::self);
        r.field("lid", &Linker::lid);
        r.field("outside", &Linker::outside);
        r.field("list", &Linker::list);
    }
};

class Instantiate : public EngineTest {
protected:
    Instantiate() { engine.registry().add<Linker>("Linker"); }
};

::testing::AssertionResult closeTo(const glm::vec3& a, const glm::vec3& b) {
    // Compares by distance because rotated positions carry float rounding. A NaN makes the
    // comparison false and so counts as a failure.
    if (glm::length(a - b) < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

TEST_F(Instantiate, FromATemplateFileWakesAtOnceAndStartsBeforeTheNextUpdate) {
    load(R"([{"name": "Shelf", "transform": {"position": [1, 0, 0]}, "components": [{"type": "Recorder"}]}])");
    engine.step(kFrame);
    Journal::clear();
    GameObject& shelf = object("Shelf");

    GameObject* crate = engine.instantiate(TemplateRef{"Crate"}, {5, 0, 0}, eulerToQuat({0, 90, 0}), &shelf);
    ASSERT_NE(crate, nullptr);
    EXPECT_THAT(Journal::events(), ElementsAre("Crate.awake", "Crate.onEnable", "Lid.awake", "Lid.onEnable"));
    EXPECT_EQ(crate->parent(), &shelf);
    EXPECT_EQ(crate->path(), "Shelf/Crate");
    // The position given is in world space: Shelf stands at x = 1, so a local offset of 5 would
    // have put the crate at x = 6. The turn of 90 about y points forward along +x and leaves Lid
    // straight above.
    EXPECT_TRUE(closeTo(crate->transform().position(), {5, 0, 0}));
    EXPECT_TRUE(closeTo(crate->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(closeTo(crate->find("Lid")->transform().position(), {5, 1, 0}));

    // References inside the template point into this copy.
    Linker* link = crate->getComponent<Linker>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->self.get(), crate);
    EXPECT_EQ(link->lid.get(), &crate->find("Lid")->transform());
    ASSERT_EQ(link->list.size(), 2u);
    EXPECT_EQ(link->list[0].get(), crate->find("Lid"));
    EXPECT_EQ(link->list[1].get(), crate);

    Journal::clear();
    engine.step(kFrame);
    // Start is a full pass ahead of the updates, so the new objects start before even Shelf,
    // running since the frame before, gets its update.
    EXPECT_THAT(Journal::of({"start", "update"}),
                ElementsAre("Crate.start", "Lid.start", "Shelf.update", "Crate.update", "Lid.update"));

    // A second copy is its own: its references do not point into the first.
    GameObject* second = engine.instantiate(TemplateRef{"Crate"}, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getComponent<Linker>()->self.get(), second);
    EXPECT_EQ(link->self.get(), crate);
    EXPECT_EQ(second->parent(), nullptr);
}

// Fails at three stages: no file, a file that does not parse, and a value of the wrong type. That
// value sits on the child Lid, so the object count also proves that no half-made parent stays.
TEST_F(Instantiate, BadTemplateIsLoggedAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        const char* templ;
        const char* error;
    };
    const Case cases[] = {
        {"no such file", "Nope", "templates/Nope.json: cannot read the file"},
        {"wrong field type",
         "BadCrate",
         R"(templates/BadCrate.json: BadCrate/Lid/Linker.speed: expected a number, got "quick")"},
        {"bad JSON", "BrokenCrate", "templates/BrokenCrate.json: line 1, column 86: bad JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message from the previous case could satisfy contains.
        engine.log().clearHistory();
        const std::size_t before = engine.scene().objectCount();
        EXPECT_EQ(engine.instantiate(TemplateRef{c.templ}, {0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
        EXPECT_TRUE(engine.log().contains(c.error));
        EXPECT_EQ(engine.scene().objectCount(), before);
        engine.step(kFrame);
        EXPECT_THAT(Journal::events(), IsEmpty());
    }
}

constexpr std::string_view kTurretScene = R"([
    {"name": "Player"},
    {"name": "Turret", "components": [
        {"type": "Recorder", "label": "Turret"},
        {"type": "Recorder", "label": "Muted", "enabled": false},
        {"type": "Linker", "speed": 3, "self": {"ref": "Turret"}, "lid": {"ref": "Turret/Barrel"},
         "outside": {"ref": "Player"}, "list": [{"ref": "Turret/Barrel"}, {"ref": "Player"}]}
    ], "children": [
        {"name": "Barrel", "transform": {"position": [0, 0, 2]},
         "components": [{"type": "Recorder", "label": "Barrel"}]},
        {"name": "Spare", "active": false, "components": [{"type": "Recorder", "label": "Spare"}]}
    ]}
])";

TEST_F(Instantiate, CloneOfASceneObjectPointsIntoTheCopyAndLeavesOutsideReferences) {
    load(kTurretScene);
    // Uses up the original's start. The copy's recorders carry the same labels, so a Turret.start
    // seen later can come just from the copy.
    engine.step(kFrame);
    Journal::clear();
    GameObject& original = object("Turret");
    GameObject& player = object("Player");

    GameObject* copy = engine.instantiate(original, {0, 0, 10}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &original);
    // Muted wakes because its object is active, but gets no onEnable because the component is
    // disabled. Spare is an inactive object and stays silent.
    EXPECT_THAT(Journal::events(),
                ElementsAre("Turret.awake", "Turret.onEnable", "Muted.awake", "Barrel.awake", "Barrel.onEnable"));
    GameObject* barrel = copy->find("Barrel");
    ASSERT_NE(barrel, nullptr);
    ASSERT_NE(barrel, original.find("Barrel"));
    // Barrel keeps its local offset of 2 along z: 10 + 2 = 12.
    EXPECT_TRUE(closeTo(barrel->transform().position(), {0, 0, 12}));
    EXPECT_FALSE(copy->find("Spare")->activeSelf());

    const Linker& link = *copy->getComponent<Linker>();
    EXPECT_FLOAT_EQ(link.speed, 3);
    EXPECT_EQ(link.self.get(), copy);
    EXPECT_EQ(link.lid.get(), &barrel->transform());
    EXPECT_EQ(link.outside.get(), &player);
    ASSERT_EQ(link.list.size(), 2u);
    EXPECT_EQ(link.list[0].get(), barrel);
    EXPECT_EQ(link.list[1].get(), &player);
    EXPECT_FALSE(copy->getComponents<Recorder>()[1]->enabled());

    const Linker& before = *original.getComponent<Linker>();
    EXPECT_EQ(before.self.get(), &original);
    EXPECT_EQ(before.lid.get(), &original.find("Barrel")->transform());

    Journal::clear();
    engine.step(kFrame);
    // Only the copy starts, before every update of the frame.
    EXPECT_THAT(Journal::of({"start"}), ElementsAre("Turret.start", "Barrel.start"));
    EXPECT_LT(Journal::indexOf("Barrel.start"), Journal::indexOf("Turret.update"));
}

// Cloning an object under itself (or under one of its children) copies the subtree as it was,
// once, instead of copying the copy that is being made.
TEST_F(Instantiate, CloneUnderItsOwnSubtreeCopiesTheSubtreeOnce) {
    load(kTurretScene);
    GameObject& original = object("Turret");
    GameObject& barrel = *original.find("Barrel");
    // Barrel has no children in this scene, so it goes from 0 to 1, while the Barrel inside the
    // copy stays at 0. Walking the live child list while copying would pick up the new object as
    // well.
    const int childrenBefore = barrel.childCount();
    GameObject* copy = engine.instantiate(original, {0, 0, 0}, glm::quat(1, 0, 0, 0), &barrel);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), &barrel);
    EXPECT_EQ(barrel.childCount(), childrenBefore + 1);
    ASSERT_NE(copy->find("Barrel"), nullptr);
    EXPECT_EQ(copy->find("Barrel")->childCount(), childrenBefore);
}

TEST_F(Instantiate, CloneMadeDuringUpdateStartsInTheNextFrame) {
    load(kTurretScene);
    auto& maker = spawn<Scripted>("Maker");
    engine.step(kFrame);
    GameObject* copy = nullptr;
    maker.onUpdate = [&](Scripted& self) {
        // The guard limits this to one copy; the later step would otherwise make another and upset
        // the counts.
        if (copy) return;
        copy = self.engine().instantiate(*self.scene().find("Turret"), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    };
    Journal::clear();
    engine.step(kFrame);
    ASSERT_NE(copy, nullptr);
    // Awake at once, inside the update that made it; no start or update of the copy in that frame.
    EXPECT_EQ(Journal::count("Turret.awake"), 1);
    EXPECT_EQ(Journal::count("Turret.start"), 0);
    EXPECT_EQ(Journal::count("Turret.update"), 1);  // the original's
    Journal::clear();
    engine.step(kFrame);
    EXPECT_EQ(Journal::count("Turret.start"), 1);
    EXPECT_LT(Journal::indexOf("Turret.start"), Journal::indexOf("Turret.update"));
    EXPECT_EQ(Journal::count("Turret.update"), 2);
}

}  // namespace
}  // namespace sr::test
