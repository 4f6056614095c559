#include "game/setpieces/VoltCodeArea.h"

#include "game/enemies/AI.h"
#include "game/setpieces/DoorTestScene.h"

namespace sr::test {
namespace {

using nlohmann::json;

// The vault code area with the two robbers of the room and the four of the vault; the robbers
// stay inactive (the area only writes their ranges).
class PuzzleVaultAreaTest : public DoorTest {
protected:
    PuzzleVaultAreaTest() {
        auto robber = [](const char* name) {
            return json{{"name", name}, {"active", false}, {"components", {{{"type", "AI"}}}}};
        };
        build({{"type", "VoltCodeArea"},
               {"VoltCode", {{"ref", "CodePanel"}}},
               {"RoomEnemy", {{"ref", "Room"}}},
               {"VaultEnemy", {{"ref", "Vault"}}},
               {"Door", {{"ref", "VaultDoor"}}}},
              json::array({
                  {{"name", "CodePanel"}, {"active", false}},
                  {{"name", "VaultDoor"}},
                  {{"name", "Room"}, {"children", {robber("R0"), robber("R1")}}},
                  {{"name", "Vault"}, {"children", {robber("V0"), robber("V1"), robber("V2"), robber("V3")}}},
              }));
    }

    // attackRange, listenRange and shootRange, which the area always sets together.
    void expectRanges(const std::string& robber, float range) {
        SCOPED_TRACE(robber);
        const game::AI& ai = component<game::AI>(robber);
        EXPECT_EQ(ai.attackRange, range);
        EXPECT_EQ(ai.listenRange, range);
        EXPECT_EQ(ai.shootRange, range);
    }
};

TEST_F(PuzzleVaultAreaTest, TheRobbersStartDeafAndBlind) {
    for (const char* r : {"Room/R0", "Room/R1", "Vault/V2", "Vault/V3"}) expectRanges(r, 0);
    // The front pair of the vault keeps its scene values.
    EXPECT_EQ(component<game::AI>("Vault/V0").attackRange, 10.0f);
}

TEST_F(PuzzleVaultAreaTest, TheFirstEntryOpensTheCodePanelAndTakesTheDoorAway) {
    walkIn();
    EXPECT_TRUE(active("CodePanel"));
    EXPECT_FALSE(active("VaultDoor"));
    EXPECT_FALSE(component<game::VoltCodeArea>("Volume").OnceEntered);

    // Later entries leave the panel and the door as the player left them.
    walkOut();
    object("CodePanel").setActive(false);
    object("VaultDoor").setActive(true);
    walkIn();
    EXPECT_FALSE(active("CodePanel"));
    EXPECT_TRUE(active("VaultDoor"));
}

TEST_F(PuzzleVaultAreaTest, LeavingWakesTheRoomAndTheVaultFrontEveryTime) {
    walkIn();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        walkOut();
        expectRanges("Room/R0", 25);
        expectRanges("Room/R1", 25);
        expectRanges("Vault/V0", 30);
        expectRanges("Vault/V1", 30);
        expectRanges("Vault/V2", 0);
        expectRanges("Vault/V3", 0);
        walkIn();
    }
}

TEST_F(PuzzleVaultAreaTest, OnlyThePlayerCounts) {
    object("Player").setTag("Untagged");
    walkIn();
    walkOut();
    EXPECT_FALSE(active("CodePanel"));
    expectRanges("Room/R0", 0);
}

}  // namespace
}  // namespace sr::test
