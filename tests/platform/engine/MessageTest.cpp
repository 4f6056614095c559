/*
 * Checks how messages sent by name find operations on the components of a small object tree. The
 * test components register their operations in reflect and write object, class and operation to
 * the Journal when called, so a test can read back who was called and in which order. The fixture
 * registers the types, loads the tree from JSON and steps one frame before a test body runs. The
 * Journal keeps adding up, so a test that reads it more than once clears it in between.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace sr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Hurt : public Component {
public:
    static void reflect(Reflection<Hurt>& r) {
        r.op("hit", &Hurt::hit);
        r.op("heal", &Hurt::heal);
    }
    // The cast drops the fraction, so an amount of 7 is written as "7" and not as "7.000000".
    void hit(float amount) { Journal::record(gameObject().name() + ".Hurt.hit " + std::to_string(int(amount))); }
    void heal() { Journal::record(gameObject().name() + ".Hurt.heal"); }
};
// Shares no base class with Hurt beyond Component, only the operation name "hit", which shows that
// the name alone decides who receives a message.
class Shield : public Component {
public:
    static void reflect(Reflection<Shield>& r) { r.op("hit", &Shield::hit); }
    void hit(float amount) { Journal::record(gameObject().name() + ".Shield.hit " + std::to_string(int(amount))); }
};
// Registers no operations, so it receives nothing, but it can still send.
class Deaf : public Component {};

class Messages : public EngineTest {
protected:
    Messages() {
        // The types have to be registered before load, because the JSON names them.
        engine.registry().add<Hurt>("Hurt");
        engine.registry().add<Shield>("Shield");
        engine.registry().add<Deaf>("Deaf");
        load(R"([
            {"name": "Tank",
             "components": [{"type": "Hurt"}, {"type": "Deaf"}, {"type": "Shield"}, {"type": "Hurt"}],
             "children": [
                {"name": "Turret", "components": [{"type": "Shield"}], "children": [
                    {"name": "Gun", "components": [{"type": "Deaf"}]}
                ]},
                {"name": "Spare", "active": false, "components": [{"type": "Hurt"}]}
            ]},
            {"name": "Rock", "components": [{"type": "Deaf"}]}
        ])");
        engine.step(kFrame);
    }
};

// The order follows the component list of Tank, passing over Deaf, and both Hurt components are
// called.
TEST_F(Messages, SendMessageCallsEveryComponentThatHasTheOperation) {
    EXPECT_TRUE(object("Tank").sendMessage("hit", 7));
    EXPECT_THAT(Journal::events(), ElementsAre("Tank.Hurt.hit 7", "Tank.Shield.hit 7", "Tank.Hurt.hit 7"));
    // From a component, to its own object; an argument the operation does not take is dropped.
    Journal::clear();
    EXPECT_TRUE(component<Deaf>("Tank").sendMessage("heal", 3));
    EXPECT_THAT(Journal::events(), ElementsAre("Tank.Hurt.heal", "Tank.Hurt.heal"));
}

TEST_F(Messages, MissingReceiverIsAnErrorOnlyWhenOneIsRequired) {
    struct Case {
        const char* name;
        const char* target;
        const char* message;
        bool required;
        bool received;
        bool error;
    };
    const Case cases[] = {
        {"received", "Tank", "hit", true, true, false},
        {"required, nobody has it", "Rock", "hit", true, false, true},
        {"optional, nobody has it", "Rock", "hit", false, false, false},
        {"required, unknown name", "Tank", "explode", true, false, true},
        {"required, only an inactive child has it", "Tank/Spare", "heal", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the error from the second row would still be in the log and make the third
        // row, which expects none, fail.
        engine.log().clearHistory();
        EXPECT_EQ(object(c.target).sendMessage(c.message, 1, c.required), c.received);
        const std::string expected = object(c.target).path() + ": message " + c.message + " has no receiver";
        EXPECT_EQ(engine.log().contains(expected), c.error);
    }
}

TEST_F(Messages, InactiveObjectsGetNoMessages) {
    GameObject& spare = object("Tank/Spare");
    // The last argument says that no receiver is required, so the refusal is not an error.
    EXPECT_FALSE(spare.sendMessage("heal", {}, false));
    EXPECT_THAT(Journal::events(), IsEmpty());

    // Broadcasting walks the subtree depth first and skips the inactive child.
    EXPECT_TRUE(object("Tank").broadcastMessage("hit", 2));
    EXPECT_THAT(Journal::events(),
                ElementsAre("Tank.Hurt.hit 2", "Tank.Shield.hit 2", "Tank.Hurt.hit 2", "Turret.Shield.hit 2"));

    // Upwards reaches the object itself and then each parent.
    Journal::clear();
    // Gun has only a Deaf component, so the first to answer is its parent Turret.
    EXPECT_TRUE(object("Tank/Turret/Gun").sendMessageUpwards("hit", 5));
    EXPECT_THAT(Journal::events(),
                ElementsAre("Turret.Shield.hit 5", "Tank.Hurt.hit 5", "Tank.Shield.hit 5", "Tank.Hurt.hit 5"));

    // Once the parent is off nothing of it hears anything.
    Journal::clear();
    // Turret and Gun are not switched off themselves; they fall silent through their parent.
    object("Tank").setActive(false);
    EXPECT_FALSE(object("Tank").broadcastMessage("hit", 1, false));
    EXPECT_FALSE(object("Tank/Turret/Gun").sendMessageUpwards("hit", 1, false));
    EXPECT_THAT(Journal::events(), IsEmpty());
}

// Sending still returns true, since receivers with that operation were found. Each of the two
// classes logs its failed conversion, and no operation body runs, so the Journal stays empty.
TEST_F(Messages, BadArgumentIsLoggedNotThrown) {
    EXPECT_TRUE(object("Tank").sendMessage("hit", "a lot"));
    EXPECT_TRUE(engine.log().contains("Tank: message hit to Hurt"));
    EXPECT_TRUE(engine.log().contains("Tank: message hit to Shield"));
    EXPECT_THAT(Journal::events(), IsEmpty());
}

}  // namespace
}  // namespace sr::test
