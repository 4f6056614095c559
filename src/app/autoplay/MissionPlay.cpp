#include "app/autoplay/MissionPlay.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/autoplay/BotHands.h"
#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/NPCAttack.h"
#include "game/mission/GameHandler.h"
#include "game/mission/uiHandler.h"
#include "game/player/FPSPlayer.h"
#include "game/player/PlayerWeapons.h"
#include "game/player/WeaponBehavior.h"
#include "platform/engine/Text.h"
#include "platform/kit.h"
#include "platform/kit/MouseLook.h"

namespace sr::app::autoplay {

namespace {

// Real seconds a mission may take before the bot gives up on it.
constexpr double kMissionSeconds = 900;
// A player flicks, but not by half a turn in one frame.
constexpr float kMaxTurnDeg = 45;
// Walking turns gently and only goes forward once roughly facing the way.
constexpr float kWalkTurnDeg = 20;
constexpr float kWalkFacingDeg = 30;
// Below the sprint threshold of the stick, so the gun stays up.
constexpr float kWalkStick = 0.75f;
constexpr float kShootRangeM = 40;
constexpr double kShotSpacingSeconds = 0.3;  // the pistol's quarter second and a little
constexpr double kPathRefreshSeconds = 0.5;
constexpr double kStuckSeconds = 2;
constexpr float kStuckMetres = 0.3f;
constexpr float kCornerReachedM = 0.5f;
constexpr float kHealBelow = 40;
// The hit of a shot shows within this much game time.
constexpr double kHitSettleSeconds = 0.25;
// A stealth takedown waits one step behind the robber's back.
constexpr float kBehindM = 1.0f;
// Rewarded continues a winning run takes, and how long a continue may take to come.
constexpr int kMaxContinues = 2;
constexpr double kContinueSeconds = 20;
// Close enough to a barrel that its blast is deadly.
constexpr float kBlastStandM = 0.9f;
// A path that ends this close to its goal reaches it.
constexpr float kReachM = 1.5f;
constexpr float kUnreachableCostM = 1000;
// Far enough from every spot to walk into one again.
constexpr float kLeaveSpotM = 5;
// Misses in a row on one target before walking closer, and the range that is close enough.
constexpr int kMissesBeforeCloser = 4;
constexpr float kCloseShotM = 6;
// How often the bot's own map may be baked again while a place looks out of reach.
constexpr double kMapRefreshSeconds = 3;
// Standing this close to a spot counts as having been there.
constexpr float kVisitedM = 0.6f;

// Act buttons: the HUD images a player taps when a set piece offers them, the staged level's start
// button, and the vault's wheels.
struct ActOp {
    const char* op;
    bool repeats;
    bool takedown;  // the neck grab, the locker and the breach share it
};
constexpr ActOp kActOps[] = {{"clickNeckGrabImage", false, true},
                             {"clickAlarmImage", false, false},
                             {"ButtonClickSearchLight", false, false},
                             {"setSpecialLevel", false, false},
                             {"OnclickCounter", true, false},
                             {"OnClickRotation", true, false}};

float horizontalDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

bool calls(const Button& b, const char* op) {
    auto in = [op](const std::vector<UiBinding>& list) {
        return std::any_of(list.begin(), list.end(), [op](const UiBinding& u) { return u.op == op; });
    };
    return in(b.onClick) || in(b.onPointerDown) || in(b.onPointerUp);
}

const char* goalName(Goal g) {
    switch (g) {
        case Goal::Win: return "win";
        case Goal::Spotted: return "be spotted";
        case Goal::Timer: return "let the countdown run out";
        case Goal::Hostage: return "shoot the hostage";
        case Goal::DeathContinue: return "die, continue and win";
    }
    return "?";
}

}  // namespace

std::vector<MissionPlay::ActButton> MissionPlay::findActButtons(Scene& scene) {
    std::vector<ActButton> out;
    for (const ActOp& a : kActOps) {
        for (Component* c : scene.componentsOfType(typeInfoOf<Button>(), true)) {
            auto* b = dynamic_cast<Button*>(c);
            if (b && calls(*b, a.op)) out.push_back({Ref<GameObject>(&b->gameObject()), a.repeats, a.takedown});
        }
    }
    return out;
}

MissionPlay::MissionPlay(BotHands& hands, std::ostream& log, int level, Goal goal)
    : hands_(hands), log_(log), goal_(goal), stealth_(level < 2) {
    stats_.level = level;
}

glm::vec3 MissionPlay::playerPosition() const { return view_.player->gameObject().transform().position(); }
glm::vec3 MissionPlay::eye() const { return view_.camera->transform().position(); }

void MissionPlay::finishStats(std::string result) {
    stats_.played = true;
    stats_.result = std::move(result);
    stats_.gameSeconds = hands_.engine().time().time() - startTime_;
    stats_.kills = view_.game ? view_.game->killCount : 0;
    stats_.health = view_.player ? view_.player->hitPoints : 0;
    stats_.coins = hands_.engine().prefs().getInt("Coins", 0);
    hands_.releaseAll();
    hands_.setMove(0, 0);
}

bool MissionPlay::play() {
    Scene& scene = hands_.scene();
    view_ = lookAtMission(scene);
    if (!view_.complete()) {
        finishStats("the gameplay scene lacks its game handler, HUD, player, mouse look or camera");
        return false;
    }
    actButtons_ = findActButtons(scene);
    healButton_ = controlCalling(scene, "ConsumeHealthPack");
    startTime_ = hands_.engine().time().time();
    if (goal_ == Goal::Hostage && !levelHasHostage(*view_.game, stats_.level)) {
        goal_ = Goal::Win;
        passedThrough_ = true;
        log_ << "  level " << stats_.level << ": no hostage here; on to the next level\n";
    }
    log_ << "  level " << stats_.level << ": " << goalName(goal_) << "\n";
    const long deadline = hands_.frames() + hands_.framesFor(kMissionSeconds);
    while (hands_.frames() < deadline) {
        if (&hands_.scene() != &scene) {
            view_ = {};  // gone with its scene
            finishStats("left the gameplay scene unexpectedly");
            return false;
        }
        switch (tick()) {
            case Tick::Going: break;
            case Tick::Reached: return true;
            case Tick::Missed: return false;
        }
    }
    reportWhereItStands();
    finishStats(std::string("timed out") +
                (hands_.engine().time().timeScale() < 0.01f ? " behind a frozen screen" : ""));
    return false;
}

MissionPlay::Tick MissionPlay::tick() {
    game::uiHandler& hud = *view_.hud;
    checkPendingHit();
    if (shown(hud.levelCompleteDialogue)) {
        finishStats(continues_ == 0 ? std::string("completed")
                                    : "completed after " + std::to_string(continues_) +
                                          (continues_ == 1 ? " continue" : " continues"));
        const bool wanted = goal_ == Goal::Win || (goal_ == Goal::DeathContinue && continued_);
        return wanted ? Tick::Reached : Tick::Missed;
    }
    if (shown(hud.levelFailDialogue)) return onFailDialog();
    if (view_.okButton && view_.okButton->activeInHierarchy()) {
        hands_.setMove(0, 0);
        if (!hands_.tap(*view_.okButton)) hands_.step();
        return Tick::Going;
    }
    // Between a fail and its dialog, and through a resume's countdown, the player keeps still.
    if (view_.game->isLevelFailed || shown(hud.afterResumeSheet) || view_.player->hitPoints < 1) {
        hands_.releaseAll();
        hands_.setMove(0, 0);
        hands_.step();
        return Tick::Going;
    }
    if (tapActButton()) return Tick::Going;
    if (!started_) {
        // Play hands over here, with the player at the level's start point.
        started_ = true;
        startPosition_ = playerPosition();
    }
    healWhenLow();

    switch (goal_) {
        case Goal::Win: fight(!stealth_); break;
        case Goal::DeathContinue: continued_ ? fight(!stealth_) : dieTrying(); break;
        case Goal::Timer:
            if (view_.game->startTimer) {
                hands_.setMove(0, 0);
                hands_.step();
            } else {
                fight(true);
            }
            break;
        case Goal::Spotted: {
            const auto robbers = liveRobbers(hands_.scene());
            GameObject* robber = nearestByPath(robbers);
            if (!robber && !robbers.empty()) robber = &robbers.front()->gameObject();
            if (robber) {
                // Right up to him: a robber who cannot see far still hears a player at arm's length.
                walkTowards(robber->transform().position(), 0);
            } else {
                hands_.step();
            }
            break;
        }
        case Goal::Hostage:
            if (GameObject* hostage = activeHostage(hands_.scene())) {
                seekAndShoot(*hostage, true, hostage->transform().position(), 2);
            } else {
                hands_.step();
            }
            break;
    }
    return Tick::Going;
}

MissionPlay::Tick MissionPlay::onFailDialog() {
    game::uiHandler& hud = *view_.hud;
    hands_.releaseAll();
    hands_.setMove(0, 0);
    const std::string text = hud.levelFailText ? hud.levelFailText->text : std::string();
    // A dead player takes the rewarded continue: the aim of one mode, a second chance in the others.
    const bool mayContinue =
        goal_ == Goal::DeathContinue ? !continued_ : goal_ == Goal::Win && continues_ < kMaxContinues;
    const bool offered = view_.watchVideoButton && view_.watchVideoButton->activeInHierarchy();
    if (mayContinue && offered && view_.player->hitPoints < 1) {
        if (continueTapFrame_ >= 0 && hands_.frames() - firstContinueTapFrame_ > hands_.framesFor(kContinueSeconds)) {
            finishStats("failed: " + text + " (the continue never came)");
            return Tick::Missed;
        }
        // The first press may only start loading the video; the next one plays it.
        if (continueTapFrame_ < 0 || hands_.frames() - continueTapFrame_ > hands_.framesFor(2.5)) {
            if (hands_.tap(*view_.watchVideoButton)) {
                if (continueTapFrame_ < 0) firstContinueTapFrame_ = hands_.frames();
                continueTapFrame_ = hands_.frames();
                log_ << "  level " << stats_.level << ": dead, watching the video to continue\n";
            }
        }
        hands_.step();
        if (!shown(hud.levelFailDialogue)) {
            continued_ = true;
            ++continues_;
            continueTapFrame_ = -1;
            log_ << "  level " << stats_.level << ": continued with " << view_.player->hitPoints << " hit points\n";
        }
        return Tick::Going;
    }
    finishStats("failed: " + text);
    switch (goal_) {
        case Goal::Spotted: return view_.game->seen ? Tick::Reached : Tick::Missed;
        case Goal::Hostage: return text == "You killed an innocent" ? Tick::Reached : Tick::Missed;
        case Goal::Timer:
            return view_.game->startTimer && view_.player->hitPoints >= 1 && text != "You killed an innocent"
                       ? Tick::Reached
                       : Tick::Missed;
        default: return Tick::Missed;
    }
}

bool MissionPlay::tapActButton() {
    // A set piece's offer is taken once each time it shows; the code wheels take tap after tap
    // until they lock.
    std::erase_if(tappedOffers_, [](const Ref<GameObject>& b) { return !b || !b->activeInHierarchy(); });
    for (const ActButton& b : actButtons_) {
        if (!b.object || !b.object->activeInHierarchy()) continue;
        // Someone out to be seen takes no robber down on the way.
        if (goal_ == Goal::Spotted && b.takedown) continue;
        const bool offered = std::any_of(tappedOffers_.begin(), tappedOffers_.end(), [&](const Ref<GameObject>& t) {
            return t.get() == b.object.get();
        });
        if (!b.repeats && offered) continue;
        if (!hands_.tap(*b.object)) continue;
        if (!b.repeats) tappedOffers_.push_back(b.object);
        hands_.setMove(0, 0);
        log_ << "  level " << stats_.level << ": tapped " << b.object->name() << "\n";
        visited_.clear();
        hands_.step();
        return true;
    }
    return false;
}

void MissionPlay::healWhenLow() {
    if (goal_ == Goal::DeathContinue && !continued_) return;
    if (healButton_ && view_.player->hitPoints < kHealBelow && hands_.tap(*healButton_)) {
        log_ << "  level " << stats_.level << ": health pack at " << view_.player->hitPoints << " hit points\n";
    }
}

// The bot's own map of where a player can walk. The scene's mesh was baked once, at the start,
// and set pieces open the building up as the mission goes (a shutter lifts, a vault door goes);
// the bot bakes its own again from the colliders as they stand when a place seems out of reach.
NavigationMesh& MissionPlay::map() {
    if (!map_) {
        map_ = std::make_unique<NavigationMesh>(hands_.scene());
        mapFrame_ = hands_.frames();
    }
    return *map_;
}

bool MissionPlay::refreshMap() {
    if (hands_.frames() - mapFrame_ < hands_.framesFor(kMapRefreshSeconds)) return false;
    map_->rebuild();
    mapFrame_ = hands_.frames();
    pathFrame_ = -hands_.framesFor(kPathRefreshSeconds);  // paths planned on the old map are stale
    return true;
}

float MissionPlay::pathLengthTo(const glm::vec3& goal, bool& reachable) {
    const glm::vec3 at = playerPosition();
    std::vector<glm::vec3> path = map().findPath(at, goal);
    reachable = !path.empty() && horizontalDistance(path.back(), goal) < kReachM;
    if (!reachable && refreshMap()) {
        path = map().findPath(at, goal);
        reachable = !path.empty() && horizontalDistance(path.back(), goal) < kReachM;
    }
    float length = 0;
    glm::vec3 from = at;
    for (const glm::vec3& c : path) {
        length += glm::length(c - from);
        from = c;
    }
    return path.empty() ? glm::length(goal - at) : length;
}

GameObject* MissionPlay::nearestByPath(const std::vector<game::AI*>& robbers) {
    GameObject* nearest = nullptr;
    float nearestLength = 0;
    for (game::AI* ai : robbers) {
        bool reachable = false;
        const float length = pathLengthTo(ai->gameObject().transform().position(), reachable);
        if (reachable && (!nearest || length < nearestLength)) {
            nearest = &ai->gameObject();
            nearestLength = length;
        }
    }
    return nearest;
}

void MissionPlay::fight(bool mayShoot) {
    const auto robbers = liveRobbers(hands_.scene());
    if (view_.game->killCount != knownKills_) {
        // Set pieces often wait for the kills: their spots are worth another visit.
        knownKills_ = view_.game->killCount;
        visited_.clear();
    }
    const glm::vec3 from = eye();
    if (mayShoot) {
        GameObject* best = nullptr;
        float bestDistance = kShootRangeM;
        for (game::AI* ai : robbers) {
            GameObject& go = ai->gameObject();
            const float d = glm::length(aimPoint(go) - from);
            if (d <= bestDistance && inSight(hands_.scene(), from, go)) {
                best = &go;
                bestDistance = d;
            }
        }
        if (best) {
            seekAndShoot(*best, true, best->transform().position(), 0);
            return;
        }
    }
    // The nearest robber a path leads to; a stealth mission's spots come first, since its
    // takedowns are offered there.
    GameObject* place = nextPlace();
    if (stealth_ && place) {
        walkTowards(place->transform().position(), 0);
        return;
    }
    if (GameObject* nearest = nearestByPath(robbers)) {
        const Transform& t = nearest->transform();
        if (!mayShoot) {
            // A takedown comes from behind.
            bool reachable = false;
            const glm::vec3 back = t.position() - t.forward() * kBehindM;
            pathLengthTo(back, reachable);
            walkTowards(reachable ? back : t.position(), 0.3f);
        } else {
            walkTowards(t.position(), 2);
        }
        return;
    }
    if (place) {
        walkTowards(place->transform().position(), 0);
        return;
    }
    // Nowhere the mesh leads: straight at the nearest robber.
    if (!robbers.empty()) {
        walkTowards(robbers.front()->gameObject().transform().position(), 2);
        return;
    }
    // Every spot stood in and nothing happened: a spot offers itself to a player who walks in, so
    // back out towards the start and come in again.
    const auto spots = places_.placesToVisit(hands_.scene());
    if (!spots.empty()) {
        const glm::vec3 at = playerPosition();
        const bool clear = std::all_of(spots.begin(), spots.end(), [&](GameObject* p) {
            return horizontalDistance(at, p->transform().position()) > kLeaveSpotM;
        });
        if (clear || horizontalDistance(at, startPosition_) < 1) {
            visited_.clear();
        } else {
            walkTowards(startPosition_, 0.5f);
            return;
        }
    }
    hands_.setMove(0, 0);
    hands_.step();
}

// The nearest set-piece spot not yet stood in since the last kill.
GameObject* MissionPlay::nextPlace() {
    const glm::vec3 at = playerPosition();
    GameObject* best = nullptr;
    float bestLength = 0;
    for (GameObject* place : places_.placesToVisit(hands_.scene())) {
        if (std::any_of(visited_.begin(), visited_.end(), [&](const Ref<GameObject>& v) { return v.get() == place; })) {
            continue;
        }
        if (horizontalDistance(at, place->transform().position()) < kVisitedM) {
            visited_.emplace_back(place);
            continue;
        }
        bool reachable = false;
        // A spot the mesh does not lead to is tried last.
        const float length =
            pathLengthTo(place->transform().position(), reachable) + (reachable ? 0 : kUnreachableCostM);
        if (!best || length < bestLength) {
            best = place;
            bestLength = length;
        }
    }
    return best;
}

// Shoots `target` once it is in sight when allowed; otherwise walks to `standAt`.
void MissionPlay::seekAndShoot(GameObject& target, bool mayShoot, const glm::vec3& standAt, float closeEnough) {
    const glm::vec3 from = eye();
    const float distance = glm::length(aimPoint(target) - from);
    if (missTarget_.get() != &target) {
        missTarget_ = Ref<GameObject>(&target);
        misses_ = 0;
        closeInTo_ = 0;
    }
    // Shot after shot going wide at this range: closer, then try again.
    if (misses_ >= kMissesBeforeCloser && distance > kCloseShotM) {
        closeInTo_ = std::max(kCloseShotM, distance * 0.5f);
        misses_ = 0;
    }
    if (closeInTo_ > 0 && distance > closeInTo_) {
        walkTowards(target.transform().position(), closeInTo_);
        return;
    }
    if (mayShoot && distance <= kShootRangeM && inSight(hands_.scene(), from, target)) {
        hands_.setMove(0, 0);
        if (aimAt(target)) fire(target);
        return;
    }
    walkTowards(standAt, closeEnough);
}

void MissionPlay::dieTrying() {
    // Standing in front of armed robbers gets the player shot; where nobody carries a loaded gun,
    // a barrel's blast at close range does it.
    auto robbers = liveRobbers(hands_.scene());
    std::erase_if(robbers, [](game::AI* ai) {
        const auto* attack = ai->gameObject().getComponent<game::NPCAttack>();
        return !attack || attack->damage <= 0;
    });
    if (!robbers.empty()) {
        GameObject& robber = robbers.front()->gameObject();
        walkTowards(robber.transform().position(), 3);
        return;
    }
    GameObject* barrel = liveExplosive(hands_.scene());
    if (!barrel) {
        hands_.setMove(0, 0);
        hands_.step();
        return;
    }
    const glm::vec3 at = barrel->transform().position();
    const glm::vec3 me = playerPosition();
    // The mesh keeps the player a body's width off the barrel: the end of the path is as close as it gets.
    const bool atPathEnd =
        !path_.empty() && horizontalDistance(pathGoal_, at) < 0.1f && horizontalDistance(me, path_.back()) < 0.3f;
    if (horizontalDistance(me, at) > kBlastStandM && !atPathEnd) {
        walkTowards(at, kBlastStandM);
        return;
    }
    hands_.setMove(0, 0);
    if (aimAt(*barrel)) fire(*barrel);
}

void MissionPlay::turnAndMove(float yawDeg, float pitchDeg, float forward) {
    const kit::MouseLook& look = *view_.mouseLook;
    hands_.setMove(0, forward);
    if (hands_.frames() < sidestepUntil_) hands_.setMove(sidestepDir_, forward);
    hands_.look(std::clamp(yawDeg, -kMaxTurnDeg, kMaxTurnDeg),
                std::clamp(pitchDeg, -kMaxTurnDeg, kMaxTurnDeg),
                look.sensitivityX,
                look.sensitivityY);
    hands_.step();
    hands_.look(0, 0, look.sensitivityX, look.sensitivityY);
    hands_.step();
}

bool MissionPlay::aimAt(const GameObject& target) {
    const glm::vec3 to = aimPoint(target) - eye();
    const Facing now = facingOf(view_.camera->transform().forward());
    const Facing want = facingOf(to);
    const float dYaw = mathf::deltaAngle(now.yaw, want.yaw);
    const float dPitch = want.pitch - now.pitch;
    // Within a fraction of the target's width at its distance.
    const float distance = std::max(0.5f, glm::length(to));
    const float tolerance = std::clamp(glm::degrees(std::atan(0.12f / distance)), 0.1f, 2.0f);
    if (std::fabs(dYaw) <= tolerance && std::fabs(dPitch) <= tolerance) return true;
    turnAndMove(dYaw, dPitch, 0);
    return false;
}

void MissionPlay::fire(GameObject& target) {
    if (hands_.frames() < shotReadyFrame_ || !view_.fireButton) {
        hands_.step();
        return;
    }
    checkPendingHit();
    // An empty magazine: the reload button, and the reload's time before the next try.
    if (const game::WeaponBehavior* gun = view_.weapons ? view_.weapons->CurrentWeaponBehaviorComponent.get() : nullptr;
        gun && gun->bulletsLeft < 1 && gun->ammo > 0 && view_.reloadButton) {
        if (hands_.tap(*view_.reloadButton)) {
            shotReadyFrame_ = hands_.frames() + hands_.framesFor(std::max(0.5f, gun->reloadTime + 0.2f));
        }
        hands_.step();
        return;
    }
    shotTarget_ = Ref<GameObject>(&target);
    const auto* damage = target.getComponent<game::CharacterDamage>();
    shotTargetHealth_ = damage ? damage->hitPoints : 0;
    if (!hands_.press(*view_.fireButton)) {
        hands_.step();
        return;
    }
    hands_.step(2);
    hands_.releaseAll();
    ++stats_.shots;
    shotPending_ = damage != nullptr;
    shotReadyFrame_ = hands_.frames() + hands_.framesFor(kShotSpacingSeconds);
    hands_.step();
}

void MissionPlay::checkPendingHit() {
    if (!shotPending_ ||
        hands_.frames() < shotReadyFrame_ - hands_.framesFor(kShotSpacingSeconds - kHitSettleSeconds)) {
        return;
    }
    shotPending_ = false;
    GameObject* go = shotTarget_.get();
    const auto* damage = go ? go->getComponent<game::CharacterDamage>() : nullptr;
    if (!go || !go->activeInHierarchy() || !damage || damage->hitPoints < shotTargetHealth_) {
        ++stats_.hits;
        misses_ = 0;
    } else if (go == missTarget_.get()) {
        ++misses_;
    }
}

void MissionPlay::walkTowards(const glm::vec3& goal, float closeEnough) {
    const glm::vec3 at = playerPosition();
    if (horizontalDistance(at, goal) <= closeEnough) {
        hands_.setMove(0, 0);
        hands_.step();
        return;
    }
    if (hands_.frames() - pathFrame_ >= hands_.framesFor(kPathRefreshSeconds) ||
        horizontalDistance(goal, pathGoal_) > 0.5f) {
        path_ = map().findPath(at, goal);
        pathGoal_ = goal;
        pathFrame_ = hands_.frames();
    }
    glm::vec3 corner = goal;
    const bool atPathEnd = !path_.empty() && horizontalDistance(at, path_.back()) < kCornerReachedM;
    for (const glm::vec3& c : atPathEnd ? std::vector<glm::vec3>{} : path_) {
        if (horizontalDistance(at, c) > kCornerReachedM) {
            corner = c;
            break;
        }
    }
    // A player who walks into a wall for a while steps sideways.
    if (hands_.frames() - stuckCheckFrame_ >= hands_.framesFor(kStuckSeconds)) {
        if (horizontalDistance(at, stuckFrom_) < kStuckMetres && hands_.frames() >= sidestepUntil_) {
            sidestepUntil_ = hands_.frames() + hands_.framesFor(0.6);
            sidestepDir_ = -sidestepDir_;
        }
        stuckFrom_ = at;
        stuckCheckFrame_ = hands_.frames();
    }
    const Facing now = facingOf(view_.camera->transform().forward());
    const Facing want = facingOf(corner - at);
    const float dYaw = mathf::deltaAngle(now.yaw, want.yaw);
    const float forward = std::fabs(dYaw) < kWalkFacingDeg ? kWalkStick : 0;
    turnAndMove(std::clamp(dYaw, -kWalkTurnDeg, kWalkTurnDeg), -now.pitch * 0.5f, forward);
}

// For a mission that never ended: where the player stands and who is left, so the content can be
// looked at there.
void MissionPlay::reportWhereItStands() {
    const auto where = [](const glm::vec3& p) {
        std::ostringstream s;
        s << std::fixed << std::setprecision(1) << "(" << p.x << ", " << p.y << ", " << p.z << ")";
        return s.str();
    };
    const game::GameHandler& gh = *view_.game;
    const int level = stats_.level;
    log_ << "  level " << level << ": gave up with the player at " << where(playerPosition()) << ", " << gh.killCount
         << " kills";
    if (level >= 0 && level < static_cast<int>(gh.totalCriminals.size())) log_ << " of " << gh.totalCriminals[level];
    log_ << "\n";
    for (game::AI* ai : liveRobbers(hands_.scene())) {
        GameObject& go = ai->gameObject();
        bool reachable = false;
        pathLengthTo(go.transform().position(), reachable);
        log_ << "    robber " << go.path() << " at " << where(go.transform().position())
             << (inSight(hands_.scene(), eye(), go) ? ", in sight" : "") << (reachable ? "" : ", no path") << "\n";
    }
    for (GameObject* place : places_.placesToVisit(hands_.scene())) {
        log_ << "    spot " << place->path() << " at " << where(place->transform().position()) << "\n";
    }
}

bool MissionPlay::restart() {
    if (!view_.hud || !shown(view_.hud->levelFailDialogue)) return false;
    Scene* failed = &hands_.scene();
    bool tapped = false;
    for (Component* c : failed->componentsOfType(typeInfoOf<Button>(), false)) {
        auto* b = dynamic_cast<Button*>(c);
        if (b && calls(*b, "restartButtonClicked") && hands_.tap(b->gameObject())) {
            tapped = true;
            break;
        }
    }
    if (!tapped) return false;
    view_ = {};
    const long until = hands_.frames() + hands_.framesFor(15);
    while (&hands_.scene() == failed && hands_.frames() < until) hands_.step();
    return &hands_.scene() != failed;
}

bool MissionPlay::leaveWithNext() {
    const Ref<GameObject> next = view_.nextButton;
    const long until = hands_.frames() + hands_.framesFor(15);
    while (hands_.frames() < until) {
        if (!next) return false;
        if (hands_.tap(*next)) return true;
        hands_.step();
    }
    return false;
}

}  // namespace sr::app::autoplay
