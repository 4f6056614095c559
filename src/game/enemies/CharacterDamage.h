#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/engine.h"

namespace sr::kit {
class RemoveBody;
}  // namespace sr::kit

namespace sr::game {

class AI;
class GameHandler;

// An armed robber's health: takes the player's hits, turns a badly wounded robber on whoever
// shot it (once), and at zero hit points reports the kill to the mission controller, plays the
// death clip on the model and removes the body a few seconds later. Sits on the NPC object
// beside AI and NPCAttack.
class CharacterDamage final : public Component {
public:
    static void reflect(Reflection<CharacterDamage>& r);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // One hit. `attacker` is whatever fired (the player's weapon, another NPC); without it the
    // NPC cannot tell whom to turn on and only takes the damage. A dead NPC takes no hits.
    void ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, Ref<Transform> attacker, bool isPlayer);
    // The death sequence; reached through the message "Die". Runs once per NPC.
    void Die();

    // Routines (started by name, so they can be stopped by name).
    Routine timeScaleHandler();
    Routine removeBodyFromGame();

    // True once the death sequence has run.
    bool isDead() const { return died_; }

    float fxVoulme = 0.8f;
    Ref<AI> AIComponent;
    Ref<kit::RemoveBody> RemoveBodyComponent;
    float hitPoints = 100;
    float initialHitPoints = 100;
    Ref<Transform> deadReplacement;
    SoundRef dieSound;
    bool notParent = false;
    bool removeBody = false;
    float bodyStayTime = 15;
    glm::vec3 attackerPos2{0, 0, 0};
    glm::vec3 attackDir2{0, 0, 0};
    Ref<Transform> myTransform;
    Ref<Transform> dead;
    std::uint32_t raymask = 1u << 9;
    Ref<GameHandler> gameHandlerScript;

private:
    void reportKill();
    void endSlowMotion();

    bool died_ = false;
    bool slowMotion_ = false;    // timeScaleHandler has slowed the game and not yet restored it
    bool initialTaken_ = false;  // the wound threshold is measured against the first enable's health
};

}  // namespace sr::game
