#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay/BotEyes.h"
#include "platform/engine.h"

namespace sr::app::autoplay {

class BotHands;

// What the bot is after in one mission.
enum class Goal {
    Win,            // the level's goal, up to the complete dialog
    Spotted,        // walk into a robber's sight: the stealth failure
    Timer,          // let the countdown run out
    Hostage,        // shoot the hostage
    DeathContinue,  // die, take the rewarded continue, then win
};

struct MissionStats {
    int level = 0;
    bool played = false;  // the mission's scene ran
    std::string result;   // "completed", "failed: <dialog text>", "timed out", "not started: <why>"
    float gameSeconds = 0;
    int kills = 0;
    int shots = 0;
    int hits = 0;
    float health = 0;
    int coins = 0;
    std::uint64_t peakResidentKiB = 0;  // from the menu before it to its end; 0 when not asked
};

// Plays the running gameplay scene the way a player would: the objective's OK, turning with the
// mouse, walking with the stick along the navigation mesh, the fire button and the act buttons.
class MissionPlay {
public:
    MissionPlay(BotHands& hands, std::ostream& log, int level, Goal goal);

    // Plays until an end dialog settles the goal; true when the goal was reached.
    bool play();
    // On the complete dialog: its Next, which leaves for the menu.
    bool leaveWithNext();
    // On the fail dialog: its Restart; true once the mission's scene has loaded again (a new
    // MissionPlay plays it).
    bool restart();

    const MissionStats& stats() const { return stats_; }
    // A mission played only to get on to the next one: the hostage goal on a level without one.
    bool passedThrough() const { return passedThrough_; }

private:
    enum class Tick { Going, Reached, Missed };

    Tick tick();
    Tick onFailDialog();
    void fight(bool mayShoot);
    NavigationMesh& map();
    bool refreshMap();
    float pathLengthTo(const glm::vec3& goal, bool& reachable);
    GameObject* nextPlace();
    GameObject* nearestByPath(const std::vector<game::AI*>& robbers);
    void seekAndShoot(GameObject& target, bool mayShoot, const glm::vec3& standAt, float closeEnough);
    void dieTrying();
    bool tapActButton();
    void healWhenLow();

    // One look-and-move step: mouse motion for one frame, then a still one (the input record may
    // hand motion to the mouse look a frame late), with the stick held through both.
    void turnAndMove(float yawDeg, float pitchDeg, float forward);
    bool aimAt(const GameObject& target);
    void fire(GameObject& target);
    void walkTowards(const glm::vec3& goal, float closeEnough);
    void checkPendingHit();
    glm::vec3 playerPosition() const;
    glm::vec3 eye() const;
    void finishStats(std::string result);
    void reportWhereItStands();

    BotHands& hands_;
    std::ostream& log_;
    Goal goal_;
    bool stealth_;
    MissionView view_;
    MissionStats stats_;
    float startTime_ = 0;
    long shotReadyFrame_ = 0;
    struct ActButton {
        Ref<GameObject> object;
        bool repeats;
        bool takedown;
    };
    static std::vector<ActButton> findActButtons(Scene& scene);
    std::vector<ActButton> actButtons_;
    std::vector<Ref<GameObject>> tappedOffers_;
    Ref<GameObject> healButton_;

    std::unique_ptr<NavigationMesh> map_;
    long mapFrame_ = 0;
    std::vector<glm::vec3> path_;
    glm::vec3 pathGoal_{0, 0, 0};
    long pathFrame_ = -1000000;
    glm::vec3 stuckFrom_{0, 0, 0};
    long stuckCheckFrame_ = 0;
    long sidestepUntil_ = 0;
    float sidestepDir_ = 1;

    Ref<GameObject> shotTarget_;
    float shotTargetHealth_ = 0;
    bool shotPending_ = false;
    Ref<GameObject> missTarget_;
    int misses_ = 0;
    float closeInTo_ = 0;

    PlaceFinder places_;
    std::vector<Ref<GameObject>> visited_;
    bool started_ = false;
    glm::vec3 startPosition_{0, 0, 0};
    int knownKills_ = 0;

    bool passedThrough_ = false;
    bool continued_ = false;
    int continues_ = 0;
    long continueTapFrame_ = -1;
    long firstContinueTapFrame_ = -1;
};

}  // namespace sr::app::autoplay
