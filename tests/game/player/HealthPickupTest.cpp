/*
 * Loads a medkit and a crate without vitals, lets one frame start them, then offers the pickup
 * both the crate and a null user. The log must hold a warning naming pickup and user, and the
 * medkit must still be in the scene a frame later, so a refused use does not consume it.
 */
#include "game/GameFixture.h"
#include "game/player/HealthPickup.h"

namespace sr::test {
namespace {

using HealthPickupTest = GameTest;

TEST_F(HealthPickupTest, AUserWithoutVitalsIsRefusedWithAWarningNamingBoth) {
    load(R"({"objects": [
        {"name": "Medkit", "components": [{"type": "HealthPickup", "fullSound": {"sound": "PlayerFull"}}]},
        {"name": "Crate"}]})");
    stepFrames(1);
    component<game::HealthPickup>("Medkit").PickUpItem(&object("Crate"));
    component<game::HealthPickup>("Medkit").PickUpItem(nullptr);
    stepFrames(1);
    const auto& lines = engine.log().history();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Medkit: HealthPickup: Crate has no FPSPlayer to heal") != std::string::npos;
    }));
    EXPECT_NE(engine.scene().find("Medkit"), nullptr);
}

}  // namespace
}  // namespace sr::test
