#include "game/enemies/CharacterDamage.h"

#include <string>
#include <vector>

#include "game/enemies/AI.h"
#include "game/mission/GameHandler.h"
#include "game/mission/Levels.h"
#include "game/mission/MyGameConstants.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/NpcSpawner.h"
#include "platform/kit/PositionalSoundPlayer.h"
#include "platform/kit/RemoveBody.h"

namespace sr::game {

namespace {

// Below this share of its starting health a robber stops ignoring whoever is shooting it.
constexpr float kWoundThreshold = 0.65f;

constexpr int kHostageRescueKills = 3;  // the robbers guarding the hostage

// `totalCriminals[level]`, or -1 (never equal to a kill count) when the scene has no entry.
int killsToComplete(const GameHandler& gh, int level) {
    if (level < 0 || level >= static_cast<int>(gh.totalCriminals.size())) return -1;
    return gh.totalCriminals[static_cast<std::size_t>(level)];
}

}  // namespace

void CharacterDamage::reflect(Reflection<CharacterDamage>& r) {
    r.field("fxVoulme", &CharacterDamage::fxVoulme);
    r.field("AIComponent", &CharacterDamage::AIComponent);
    r.field("RemoveBodyComponent", &CharacterDamage::RemoveBodyComponent);
    r.field("hitPoints", &CharacterDamage::hitPoints);
    r.field("initialHitPoints", &CharacterDamage::initialHitPoints);
    r.field("deadReplacement", &CharacterDamage::deadReplacement);
    r.field("dieSound", &CharacterDamage::dieSound);
    r.field("notParent", &CharacterDamage::notParent);
    r.field("removeBody", &CharacterDamage::removeBody);
    r.field("bodyStayTime", &CharacterDamage::bodyStayTime);
    r.field("attackerPos2", &CharacterDamage::attackerPos2);
    r.field("attackDir2", &CharacterDamage::attackDir2);
    r.field("myTransform", &CharacterDamage::myTransform);
    r.field("dead", &CharacterDamage::dead);
    r.field("raymask", &CharacterDamage::raymask);
    r.field("gameHandlerScript", &CharacterDamage::gameHandlerScript);

    // ApplyDamage takes the whole hit from a weapon, or the damage alone from the kit's blasts
    // ("ApplyDamage" with one number to everything in the radius), which has no attacker to
    // turn on.
    OpInfo apply;
    apply.name = "ApplyDamage";
    apply.arity = 5;
    apply.call = [](Component& c, const std::vector<Value>& args, std::string& err) {
        auto& self = static_cast<CharacterDamage&>(c);
        float damage = 0;
        if (args.size() != 1 && args.size() != 5) {
            err = "takes 5 arguments (or the damage alone), got " + std::to_string(args.size());
            return false;
        }
        if (!Codec<float>::fromValue(damage, args[0], err)) return err = "argument 1: " + err, false;
        glm::vec3 dir{0, 0, 0}, pos{0, 0, 0};
        Ref<Transform> attacker;
        bool isPlayer = false;
        if (args.size() == 5) {
            if (!Codec<glm::vec3>::fromValue(dir, args[1], err)) return err = "argument 2: " + err, false;
            if (!Codec<glm::vec3>::fromValue(pos, args[2], err)) return err = "argument 3: " + err, false;
            if (!Codec<Ref<Transform>>::fromValue(attacker, args[3], err)) return err = "argument 4: " + err, false;
            if (!Codec<bool>::fromValue(isPlayer, args[4], err)) return err = "argument 5: " + err, false;
        }
        self.ApplyDamage(damage, dir, pos, attacker, isPlayer);
        return true;
    };
    r.typeInfo().ops.push_back(std::move(apply));

    r.op("Die", &CharacterDamage::Die);
    r.routine("timeScaleHandler", &CharacterDamage::timeScaleHandler);
    r.routine("removeBodyFromGame", &CharacterDamage::removeBodyFromGame);
    r.readOnly("isDead", &CharacterDamage::isDead);
}

void CharacterDamage::onEnable() {
    fxVoulme = prefs().getFloat("FXValue", 0.8f);
    myTransform = &transform();
    AIComponent = getComponent<AI>();
    // Taken once: an NPC switched off and on again keeps the health it started the mission with
    // as the measure of how badly it is hurt.
    if (!initialTaken_) {
        initialHitPoints = hitPoints;
        initialTaken_ = true;
    }
}

void CharacterDamage::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, Ref<Transform> attacker,
                                  bool isPlayer) {
    // A body takes no more hits: the eight pellets of one shotgun blast must not count one kill
    // eight times.
    if (hitPoints <= 0 || died_) return;

    AI* ai = AIComponent.get();
    if (ai && !ai->damaged && initialHitPoints > 0 && hitPoints / initialHitPoints < kWoundThreshold && attacker) {
        if (!isPlayer) {
            ai->target = attacker;
            AI* other = attacker->gameObject().getComponent<AI>();
            ai->TargetAIComponent = other;
            if (other) ai->targetEyeHeight = other->eyeHeight;
        } else if (!ai->ignoreFriendlyFire) {
            ai->target = ai->playerObj ? &ai->playerObj->transform() : nullptr;
            ai->targetEyeHeight = ai->playerAimHeight();
            ai->playerAttacked = true;
            ai->TargetAIComponent = nullptr;
        }
        ai->damaged = true;
    }

    attackerPos2 = attackerPos;
    attackDir2 = attackDir;
    hitPoints = hitPoints - damage > 0 ? hitPoints - damage : 0;
    if (ai) ai->attackedTime = time().time();

    if (hitPoints <= 0) sendMessage("Die", {}, true);
}

void CharacterDamage::Die() {
    if (died_) return;
    died_ = true;
    // Killed some other way than by damage (content, a script): it is dead all the same.
    hitPoints = 0;

    reportKill();

    if (dieSound) {
        kit::PositionalSoundPlayer::playClipAt(scene(), dieSound, transform().position(), fxVoulme, 1, 1);
    }

    if (AI* ai = AIComponent.get()) {
        if (ai->NPCRegistryComponent) ai->NPCRegistryComponent->Unregister(Ref<kit::NpcRecord>(ai));
        if (ai->spawned && ai->NPCSpawnerComponent) ai->NPCSpawnerComponent->Unregister(Ref<kit::NpcRecord>(ai));
        if (ai->agent) ai->agent->stop();
        // Its behaviour ends here; AI and the gun stay enabled, so a burst under way still ends.
        ai->stopAllRoutines();
    }

    if (deadReplacement) {
        if (Animation* anim = deadReplacement->gameObject().getComponent<Animation>()) {
            anim->stop();
            anim->playQueued("Death_3");
        } else {
            engineLog().error(gameObject().path() +
                              ": CharacterDamage.deadReplacement has no Animation for \"Death_3\"");
        }
    }

    startRoutine("removeBodyFromGame");
}

void CharacterDamage::reportKill() {
    GameHandler* gh = gameHandlerScript.get();
    if (!gh) {
        engineLog().error(gameObject().path() +
                          ": CharacterDamage.gameHandlerScript is not set; the kill is not counted");
        return;
    }
    const int level = MyGameConstants::currentLevel;
    if (level == kStagedLevel) gh->specialStageEnemyKilled += 1;
    gh->killCount += 1;
    // The alarm level ends when its alarm sequence does, not on the count.
    if (level != kAlarmLevel && gh->killCount == killsToComplete(*gh, gh->currentLevel)) gh->isLevelComplete = true;
    // The level's last robber goes down in slow motion, the alarm level's too.
    if (gh->killCount == killsToComplete(*gh, level)) startRoutine("timeScaleHandler");
    if (level == kHostageRescueLevel && gh->killCount == kHostageRescueKills) gh->levelFifteenthHandler();
    // After every kill: the controller decides whether the mission is over.
    gh->levelCompleteHandler();
}

Routine CharacterDamage::timeScaleHandler() {
    slowMotion_ = true;
    time().setTimeScale(0.25f);
    co_await waitSeconds(1.0);  // game time: four seconds of real time at a quarter speed
    time().setTimeScale(1.0f);
    slowMotion_ = false;
}

void CharacterDamage::onDisable() { endSlowMotion(); }

void CharacterDamage::onDestroy() { endSlowMotion(); }

void CharacterDamage::endSlowMotion() {
    // The slow motion dies with its routine when the body is switched off or removed early; left
    // alone, the rest of the mission would run at a quarter speed.
    if (!slowMotion_) return;
    slowMotion_ = false;
    time().setTimeScale(1.0f);
}

Routine CharacterDamage::removeBodyFromGame() {
    co_await waitSeconds(3.0);
    GameObject* doomed = &gameObject();
    if (notParent && doomed->parent()) doomed = doomed->parent();
    scene().destroy(doomed);
}

}  // namespace sr::game
