/*
 * Keeps guards passive by zeroing their AI ranges, then uses one trigger volume to change the room
 * in two steps. The player's first entry shows the code panel and removes the door; each exit
 * gives the listed guards their working ranges.
 */
#include "game/setpieces/VoltCodeArea.h"

#include <initializer_list>

#include "game/enemies/AI.h"

namespace sr::game {

namespace {
constexpr float kRoomRange = 25;
constexpr float kVaultRange = 30;

// Writes one value to all three ranges of the listed children. The numbers are child positions, so
// reordering a group changes which guards are affected; a missing child or one without an AI is
// skipped.
void setRanges(GameObject* group, std::initializer_list<int> children, float range) {
    if (!group) return;
    for (int i : children) {
        Transform* child = group->transform().child(i);
        AI* ai = child ? child->gameObject().getComponent<AI>() : nullptr;
        if (!ai) continue;
        ai->attackRange = range;
        ai->listenRange = range;
        ai->shootRange = range;
    }
}
}  // namespace

void VoltCodeArea::reflect(Reflection<VoltCodeArea>& r) {
    r.field("VoltCode", &VoltCodeArea::VoltCode);
    r.field("RoomEnemy", &VoltCodeArea::RoomEnemy);
    r.field("VaultEnemy", &VoltCodeArea::VaultEnemy);
    r.field("Door", &VoltCodeArea::Door);
    r.field("OnceEntered", &VoltCodeArea::OnceEntered);
}

void VoltCodeArea::awake() {
    setRanges(RoomEnemy.get(), {0, 1}, 0);
    setRanges(VaultEnemy.get(), {2, 3}, 0);
}

void VoltCodeArea::onTriggerEnter(Collider& other) {
    // OnceEntered is true while the first entry is still to come.
    if (!other.gameObject().compareTag("Player") || !OnceEntered) return;
    OnceEntered = false;
    if (GameObject* panel = VoltCode.get()) panel->setActive(true);
    if (GameObject* door = Door.get()) door->setActive(false);
}

void VoltCodeArea::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // The two guards deep in the vault stay passive: only the room and the vault's front wake up.
    setRanges(RoomEnemy.get(), {0, 1}, kRoomRange);
    setRanges(VaultEnemy.get(), {0, 1}, kVaultRange);
}

}  // namespace sr::game
