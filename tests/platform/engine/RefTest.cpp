/*
 * Exercises Ref handles against the lifetime of the scene objects and components they point to.
 * Destroying marks the target, and it stays readable until the engine step that completes the
 * destruction; from then on its handles read null. The tests therefore follow one order: make
 * handles, call destroy, step the engine, then look at the handles again. They also cover delayed
 * destruction, conversion between handle types, slots that are used again, and whole subtrees.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace sr::test {
namespace {

class Base : public Component {};
class Derived : public Base {
public:
    int value = 42;
};

class Refs : public EngineTest {};

TEST_F(Refs, HandleReadsItsObjectUntilTheDestroyIsDoneThenReadsNull) {
    Derived& d = spawn<Derived>("Thing");
    GameObject& go = d.gameObject();
    Ref<GameObject> object(&go);
    Ref<Derived> component(&d);
    Ref<Transform> transform(&go.transform());
    // A handle typed to a base class has to go null together with the one typed to the exact
    // class.
    Ref<Component> asComponent(&d);
    engine.step(kFrame);

    engine.scene().destroy(&go);
    // The destroy call has only marked the object so far. Its handles still work, and so does the
    // plain reference go.
    EXPECT_TRUE(object);
    EXPECT_EQ(component->value, 42);
    EXPECT_TRUE(go.isDestroyPending());
    engine.step(kFrame);

    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(transform);
    EXPECT_FALSE(asComponent);
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_EQ(component.operator->(), nullptr);
    EXPECT_TRUE(component == nullptr);
    // A dead handle still equals itself and nothing alive.
    EXPECT_TRUE(object == Ref<GameObject>(object));
    // Both handles read null, yet they are not equal: the dead one still remembers which object it
    // was made for.
    EXPECT_FALSE(object == Ref<GameObject>());
}

TEST_F(Refs, DestroyingOnlyAComponentLeavesItsObject) {
    Derived& d = spawn<Derived>("Holder");
    Ref<Derived> component(&d);
    Ref<GameObject> object(&d.gameObject());
    engine.scene().destroy(&d);
    engine.step(kFrame);
    EXPECT_FALSE(component);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->getComponent<Derived>(), nullptr);
}

// With frames of 0.25 s, a delay of 0.26 is not reached at 0.25 but is at 0.5, so the object goes
// in frame 2.
TEST_F(Refs, DelayedDestroyHappensAtTheEndOfTheFrameThatReachesTheDelay) {
    struct Case {
        const char* name;
        float delay;
        int goneAfterFrame;  // frames of 0.25 s
    };
    const Case cases[] = {
        {"no delay", 0, 1},
        {"just below one frame", 0.24f, 1},
        {"exactly one frame", 0.25f, 1},
        {"just above one frame", 0.26f, 2},
        {"just below two frames", 0.49f, 2},
        {"exactly two frames", 0.5f, 2},
        {"just above two frames", 0.51f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts the clock at zero, so the cases do not influence each
        // other.
        Engine fresh(EngineConfig{contentDir(), std::nullopt, 1});
        Ref<GameObject> ref(&fresh.scene().createObject("Doomed"));
        fresh.scene().destroy(ref.get(), c.delay);
        int frame = 0;
        // The limit of five frames turns an object that is never destroyed into a failed
        // comparison instead of an endless loop.
        while (ref && frame < 5) {
            fresh.step(0.25);
            ++frame;
        }
        EXPECT_EQ(frame, c.goneAfterFrame);
    }
}

TEST_F(Refs, DerivedHandleConvertsToABaseHandleOfTheSameObject) {
    Derived& d = spawn<Derived>("Thing");
    const Ref<Derived> derived(&d);
    const Ref<Base> base = derived;
    const Ref<Component> component = derived;
    const Ref<Object> object = derived;
    EXPECT_EQ(base.get(), static_cast<Base*>(&d));
    EXPECT_EQ(component.get(), static_cast<Component*>(&d));
    EXPECT_EQ(object.get(), static_cast<Object*>(&d));
    EXPECT_EQ(refCast<Derived>(component).get(), &d);
    // A cast to a type the object does not have gives a null handle.
    EXPECT_FALSE(refCast<Transform>(component));

    const Ref<Base> none = Ref<Derived>();
    EXPECT_FALSE(none);

    engine.scene().destroy(&d.gameObject());
    engine.step(kFrame);
    EXPECT_FALSE(base);
    // Converting a handle after its target has died gives null, just like a handle converted
    // beforehand.
    EXPECT_FALSE(Ref<Base>(derived));
}

TEST_F(Refs, ReusedSlotDoesNotReviveAnOldHandle) {
    GameObject& first = engine.scene().createObject("First");
    const std::uint32_t slot = first.slot();
    const Ref<GameObject> old(&first);
    engine.scene().destroy(&first);
    engine.step(kFrame);
    ASSERT_FALSE(old);

    // Make objects until one lands in the freed slot.
    GameObject* reuser = nullptr;
    // The order in which free slots are handed out is not assumed, so up to 64 objects are tried.
    for (int i = 0; i < 64 && !reuser; ++i) {
        GameObject& g = engine.scene().createObject("New");
        if (g.slot() == slot) reuser = &g;
    }
    ASSERT_NE(reuser, nullptr) << "the freed slot was never handed out again";
    const Ref<GameObject> fresh(reuser);
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(fresh.get(), reuser);
    // The slot numbers match but the handles differ, so comparing slots alone is not enough to
    // identify an object.
    EXPECT_FALSE(old == fresh);
    EXPECT_EQ(old.slot(), fresh.slot());
}

TEST_F(Refs, HandlesInsideADestroyedSubtreeAllReadNull) {
    GameObject& root = engine.scene().createObject("Root");
    GameObject& mid = engine.scene().createObject("Mid", &root);
    Derived& leaf = *engine.scene().createObject("Leaf", &mid).addComponent<Derived>();
    std::vector<Ref<Object>> refs{&root, &mid, &leaf, &leaf.gameObject(), &mid.transform()};
    const Ref<GameObject> bystander(&engine.scene().createObject("Bystander", &root));
    // Moved out from under the root before the destroy, this object must survive, although it was
    // created as a child.
    bystander->transform().setParent(nullptr);
    engine.scene().destroy(&root);
    engine.step(kFrame);
    for (const auto& r : refs) EXPECT_FALSE(r);
    EXPECT_TRUE(bystander);
    EXPECT_EQ(engine.scene().objectCount(), 1u);
}

}  // namespace
}  // namespace sr::test
