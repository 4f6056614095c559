/*
 * Checks that record fields can be reached by name along two routes. Scene JSON fills the fields
 * of a component derived from a record, and a NamedField bound to a game object reads and writes a
 * field of a component on it. The second test also covers a name that nothing answers to and an
 * object destroyed while still bound.
 */
#include "platform/kit/InputRecord.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/NamedField.h"
#include "platform/kit/NpcRecord.h"

namespace sr::test {
namespace {

using RecordTest = KitTest;

// The game's components extend the records; a derived class must still reach the record's
// fields by their names, as scenes and scripts do.
class ExtendedNpc : public kit::NpcRecord {
public:
    static void reflect(Reflection<ExtendedNpc>& r) {
        // Brings in the record's own fields; only walkSpeed is registered here, yet the scene
        // below also sets factionNum and eyeHeight.
        r.base<kit::NpcRecord>();
        r.field("walkSpeed", &ExtendedNpc::walkSpeed);
    }
    float walkSpeed = 1;
};

TEST_F(RecordTest, DerivedComponentsLoadTheRecordFieldsByName) {
    engine.registry().add<ExtendedNpc>("ExtendedNpc");
    load(R"({"objects": [{"name": "Robber", "components": [
        {"type": "ExtendedNpc", "factionNum": 2, "eyeHeight": 1.6, "walkSpeed": 2}]}]})");
    auto& npc = component<ExtendedNpc>("Robber");
    EXPECT_EQ(npc.factionNum, 2);
    EXPECT_FLOAT_EQ(npc.eyeHeight, 1.6f);
    EXPECT_FLOAT_EQ(npc.walkSpeed, 2);
}

TEST_F(RecordTest, NamedFieldReadsAndWritesAnotherComponentsField) {
    auto& input = spawn<kit::InputRecord>("Player");
    kit::NamedField crouch("crouchHold");
    ASSERT_TRUE(crouch.bind(&input.gameObject()));
    // The argument is the fallback. A false result despite a fallback of true shows that the value
    // came from the field.
    EXPECT_FALSE(crouch.getBool(true));
    EXPECT_TRUE(crouch.set(Value(true)));
    EXPECT_TRUE(input.crouchHold);

    kit::NamedField missing("noSuchField");
    EXPECT_FALSE(missing.bind(&input.gameObject()));
    EXPECT_FALSE(missing.set(Value(1.0f)));
    // With nothing bound, set reports failure and the read returns the fallback, here 7.
    EXPECT_FLOAT_EQ(missing.getFloat(7), 7);

    // The frame after destroy lets the removal happen; the binding must then report itself unbound
    // without being told.
    engine.scene().destroy(&input.gameObject());
    stepFrames(1);
    EXPECT_FALSE(crouch.bound());
    EXPECT_TRUE(crouch.getBool(true));
}

}  // namespace
}  // namespace sr::test
