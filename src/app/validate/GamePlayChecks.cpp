/*
 * Checks the saved gameplay scene against what the mission code expects of it, and sends each
 * mismatch to the report with the place it was found. One Check object carries the scene, the
 * GameHandler component and the data gathered on the way through all steps. The controller step
 * has to run first, because it reads the kill totals and the list of levels that the later steps
 * index. While levels, stages, robbers and triggers are walked, the spots that need walkable
 * ground are collected in one list, and this is tested against the navigation mesh at the very
 * end. Without a scene or a GameHandler nothing further is checked.
 */
#include "app/validate/GamePlayChecks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>

#include "app/validate/ComponentFields.h"
#include "app/validate/ContentCalls.h"
#include "app/validate/ContentFiles.h"
#include "app/validate/NavigationChecks.h"
#include "app/validate/Report.h"
#include "app/validate/SceneFiles.h"
#include "game/mission/Levels.h"
#include "game/mission/uiHandler.h"

namespace sr::app::validate {

namespace {

using game::kAlarmLevel;
using game::kHostageRescueLevel;
using game::kLevels;
using game::kStagedLevel;

// The messages below spell these numbers out as plain text ("exactly 11 kills", "layer 13 (or
// 27)", "8 are needed"), so changing a constant here means changing the wording of its message as
// well.
constexpr int kHostageRescueRobbers = 3;  // two before the breach, the third frees the hostage
constexpr int kAlarmRobbers = 11;         // the alarm trigger and the completion test ask for 11 kills
constexpr int kAlarmStoredTotal = 12;     // the counter shows one less; 11 would end it without the alarm
constexpr int kPlayerLayer = 11;
constexpr std::array<int, 2> kNpcLayers = {13, 27};
constexpr int kFirstStealthControl = 0;
constexpr int kSecondStealthControl = 3;
constexpr std::size_t kControlEntries = 8;  // entry 7 holds the health-pack button
constexpr std::size_t kResumeTexts = 3;

// Mission audio players the gameplay scene needs (the two menu musics belong to "MainMenu").
constexpr const char* kMissionSounds[] = {
    "letterTyping",   "buttonClicked",  "objDialogue",  "cutScene1",
    "levelComplete",  "levelFail",      "coinSound",    "gp",
    "heyStop",        "putYourGunDown", "iWillKillHim", "putGunDownOrIWillKill",
    "helpMe1",        "helpMe2",        "AreaCovered",  "grabTheCash",
    "everyOneFreeze", "kickDoor",       "activeAlarm",  "lockerOpen",
    "neckGrab",
};

// Triggers the player has to walk into to move a mission on.
constexpr const char* kPlayerGoals[] = {
    "neckGrabHandler", "LockerHandler", "SearchLightOn", "doorOpen", "alarmHandler", "VoltCodeArea", "DoorHighJack"};

constexpr float kAgentRadiusM = 0.4f;  // the one agent size the mesh is baked for
constexpr float kGoalReachM = 2.0f;    // a destination snaps to the mesh within this

// Shared state of one run. The first four members are references to the caller's data, so a Check
// must not outlive the call that made it; the others are filled by the steps, in order.
struct Check {
    const SceneFile& scene;
    const ContentFiles& files;
    const std::vector<ContentCall>& calls;
    Report& report;
    // Set right after construction, before the first step runs; the steps dereference it without a
    // test.
    Component* gh = nullptr;
    std::vector<GameObject*> levels;  // by level number; null where missing
    // The totalCriminals list as stored in the scene. It may hold fewer entries than there are
    // levels, so compare an index with its size before reading.
    std::vector<int> totals;
    // Filled by the controller, robber, stage and trigger checks, and handed over once as a whole
    // after the last of them.
    std::vector<NavSubject> nav;

    void add(const std::string& place, const std::string& message) { report.add(scene.label, place, message); }

    // Reports an unset reference and still returns the null, so a caller that goes on to use the
    // object must test it, while one that only needs it to be set can ignore the result. The
    // reason ends up in brackets in the message.
    GameObject* requireObject(const Component& c, const char* field, const char* why) {
        GameObject* go = objectField(c, field);
        if (!go) add(fieldPlace(c, field), std::string("not set (") + why + ")");
        return go;
    }

    // The level whose object holds `go`, or -1.
    int levelOf(const GameObject& go) const {
        // Missing levels are null and skipped, so a result of 0 or more also promises that
        // levels[n] is not null; callers use it without a second test.
        for (int n = 0; n < static_cast<int>(levels.size()); ++n) {
            if (levels[n] && isUnder(go, *levels[n])) return n;
        }
        return -1;
    }
};

// Returns the first component of the type and reports the others: with three in the scene there
// are two messages, both naming the path of the first. Checking then goes on with that first one.
// Null comes back only when there is none, which is reported too.
Component* theOne(Check& k, const char* type) {
    const auto all = componentsIn(*k.scene.scene, type);
    if (all.empty()) {
        k.add("", std::string("no ") + type + " in the scene");
        return nullptr;
    }
    for (std::size_t i = 1; i < all.size(); ++i) {
        k.add(componentPlace(*all[i]),
              std::string("a second ") + type + " (the scene has one, at " + all[0]->gameObject().path() + ")");
    }
    return all[0];
}

// Fills the totals and levels that later steps read, besides checking the controller's own fields.
// It must therefore run before them.
void checkController(Check& k) {
    Component& gh = *k.gh;
    const auto totalLevels = intField(gh, "totalLevels");
    // A totalLevels field that cannot be read gives no message here; only a stored value other
    // than the campaign's count does.
    if (totalLevels && *totalLevels != kLevels) {
        k.add(fieldPlace(gh, "totalLevels"), "is " + std::to_string(*totalLevels) + ", the campaign has 18 levels");
    }
    k.totals = intListField(gh, "totalCriminals");
    // Only a short list is reported. The per-level checks skip entries past its end, so one
    // missing tail gives this single message and not one for each level.
    if (k.totals.size() < kLevels) {
        k.add(fieldPlace(gh, "totalCriminals"),
              "has " + std::to_string(k.totals.size()) + " entries, one per level (18) is needed");
    }
    k.requireObject(gh, "playerObject", "the player is placed on the start point");
    k.requireObject(gh, "fpsCamera", "the camera takes the start point's angles");
    k.requireObject(gh, "gunHandler", "the player's weapons");
    k.requireObject(gh, "uiHandlerScript", "the HUD");
    k.requireObject(gh, "soundHandler", "the mission audio");
    if (assetField(gh, "levelLoadFadeObj").empty()) {
        k.add(fieldPlace(gh, "levelLoadFadeObj"), "not set (the fade of a level-17 stage change)");
    }

    GameObject* levelObject = k.requireObject(gh, "levelObject", "the parent of the 18 levels");
    // Sized before the early return on purpose: later steps index levels[0] up to the last level
    // directly, and a missing parent must leave them nulls to test, not an empty vector.
    k.levels.assign(kLevels, nullptr);
    if (!levelObject) return;
    if (levelObject->childCount() != kLevels) {
        k.add(levelObject->path(),
              "has " + std::to_string(levelObject->childCount()) + " children, one per level (18) is needed");
    }
    // The smaller of the two counts bounds the loop. With 16 children, levels 16 and 17 stay null;
    // with 20, the last two are left out and only the count message tells of them.
    for (int n = 0; n < std::min(kLevels, levelObject->childCount()); ++n) {
        GameObject* level = levelObject->child(n);
        k.levels[n] = level;
        // The controller switches on only the level being played; one saved active would play in
        // every mission.
        if (level->activeSelf()) k.add(level->path(), "level " + std::to_string(n) + " is active in the saved scene");
        if (level->childCount() == 0) {
            k.add(level->path(), "level " + std::to_string(n) + " has no child 0 (its start point)");
        } else {
            // The start point may lie up to 0.8 m (twice the 0.4 m agent radius) from the mesh,
            // much tighter than the 2 m allowed to a walking goal, because the player is placed
            // right there.
            k.nav.push_back({level->child(0), "start point", 2 * kAgentRadiusM, NavigationMesh::kPlaceVerticalM});
        }
    }
    // The door spawn point is child 7 of the level that calls spawnAtDoor.
    for (const ContentCall* call : callsOf(k.calls, "spawnAtDoor", "GameHandler")) {
        const int n = k.levelOf(*call->source);
        // Child 7 exists from 8 children on. A call from outside the levels gives -1 and is passed
        // over here.
        if (n >= 0 && k.levels[n]->childCount() < 8) {
            k.add(call->place,
                  "calls spawnAtDoor, but level " + std::to_string(n) + " has no child 7 (the door spawn point)");
        }
    }
}

void checkPlayerRig(Check& k) {
    // An unset player, camera or weapon holder was already reported by the controller check, so
    // this step just passes over it and adds no second message.
    if (GameObject* player = objectField(*k.gh, "playerObject")) {
        if (!player->compareTag("Player")) {
            k.add(player->path(),
                  "the player needs the tag \"Player\" (the triggers test it), has \"" + player->tag() + "\"");
        }
        if (player->layer() != kPlayerLayer) {
            k.add(player->path(),
                  "the player's body is on layer " + std::to_string(player->layer()) +
                      ", the robbers' shots hit layer 11");
        }
        for (const char* type : {"FPSPlayer", "InputControl", "MovementController", "AimController"}) {
            if (!hasComponent(*player, type)) k.add(player->path(), std::string("the player has no ") + type);
        }
    }
    if (GameObject* camera = objectField(*k.gh, "fpsCamera")) {
        for (const char* type : {"CameraKick", "ChangeCrossHair", "Animation"}) {
            if (!hasComponent(*camera, type)) k.add(camera->path(), std::string("the camera has no ") + type);
        }
        // MouseLook is looked for on the direct parent, not on the camera itself or further up. A
        // camera with no parent gets the same message.
        if (!camera->parent() || !hasComponent(*camera->parent(), "MouseLook")) {
            k.add(camera->path(), "the camera's parent has no MouseLook");
        }
    }
    if (GameObject* weapons = objectField(*k.gh, "gunHandler")) {
        if (!hasComponent(*weapons, "WeaponEffects")) k.add(weapons->path(), "the weapon holder has no WeaponEffects");
    }
    bool registry = false;
    // Name and component must be on the same object; an object with the right name but no
    // NpcRegistry does not count. Once found, the flag stays true for the rest of the walk.
    k.scene.scene->forEachObject([&](GameObject& go) {
        registry = registry || (go.name() == "NPC Manager" && hasComponent(go, "NpcRegistry"));
    });
    if (!registry) k.add("", "no object named \"NPC Manager\" with an NpcRegistry (every NPC looks it up)");
}

void checkHud(Check& k) {
    Component* hud = theOne(k, "uiHandler");
    if (!hud) return;
    if (GameObject* objText = objectField(*hud, "objText")) {
        // The typewriter appends the objective to whatever the text holds.
        if (Component* text = component(*objText, "Text"); text && !stringField(*text, "text").empty()) {
            k.add(fieldPlace(*text, "text"),
                  "the objective text must be empty in the saved scene, holds \"" + stringField(*text, "text") + "\"");
        }
    } else {
        k.add(fieldPlace(*hud, "objText"), "not set (the objective is typed into it)");
    }
    const auto texts = stringListField(*hud, "objectiveTexts");
    if (texts.size() != kLevels) {
        k.add(fieldPlace(*hud, "objectiveTexts"),
              "has " + std::to_string(texts.size()) + " entries, one per level (18)");
    }
    const auto& objectives = game::uiHandler::builtInObjectiveTexts();
    // Compares up to the shortest of the two lists and the level count, so no index runs out. With
    // 17 texts stored, the size is reported once and entries 0 to 16 are still compared word for
    // word with the built-in ones.
    for (std::size_t n = 0; n < std::min({texts.size(), objectives.size(), std::size_t{kLevels}}); ++n) {
        if (texts[n] != objectives[n]) {
            k.add(fieldPlace(*hud, "objectiveTexts") + "[" + std::to_string(n) + "]",
                  "is \"" + texts[n] + "\", level " + std::to_string(n) + "'s objective is \"" + objectives[n] + "\"");
        }
    }
    const auto controls = objectListField(*hud, "controls");
    if (controls.size() < kControlEntries) {
        k.add(fieldPlace(*hud, "controls"),
              "has " + std::to_string(controls.size()) +
                  " entries; 8 are needed (entry 7 holds the health-pack button)");
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const std::string place = fieldPlace(*hud, "controls") + "[" + std::to_string(i) + "]";
        if (!controls[i]) {
            k.add(place, "not set");
        } else if (i != kFirstStealthControl && i != kSecondStealthControl && controls[i]->activeSelf()) {
            // Levels 0 and 1 only ever show and hide entries 0 and 3; any other one saved active
            // would stay on screen there.
            k.add(place, controls[i]->path() + " is active in the saved scene (only entries 0 and 3 may be)");
        }
    }
    // The size test must come first, as it guards the index. A null entry 7 was reported by the
    // loop above, so here it is skipped.
    if (controls.size() >= kControlEntries && controls[7] && controls[7]->childCount() == 0) {
        k.add(fieldPlace(*hud, "controls") + "[7]", controls[7]->path() + " has no child 0 (the health-pack button)");
    }
    if (const auto pauseTexts = objectListField(*hud, "afterpausetext"); pauseTexts.size() != kResumeTexts) {
        k.add(fieldPlace(*hud, "afterpausetext"),
              "has " + std::to_string(pauseTexts.size()) + " entries; the resume countdown shows exactly 3");
    }
    for (const char* field : {"ObjectiveDialogue",
                              "PauseDialogue",
                              "levelFailDialogue",
                              "levelCompleteDialogue",
                              "afterResumeSheet",
                              "skipButton",
                              "loading",
                              "timerImage",
                              "okButton2",
                              "storeDialogue"}) {
        // These panels must be both set and saved inactive. The test looks at the object's own
        // flag, so a panel saved active under an inactive parent is reported too.
        GameObject* go = objectField(*hud, field);
        if (!go) {
            k.add(fieldPlace(*hud, field), "not set");
        } else if (go->activeSelf()) {
            k.add(fieldPlace(*hud, field), go->path() + " is active in the saved scene; the HUD shows it when due");
        }
    }
    if (GameObject* timer = objectField(*hud, "timerImage")) {
        if (!hasComponent(*timer, "TimeScript"))
            k.add(fieldPlace(*hud, "timerImage"), timer->path() + " has no TimeScript");
        // The okay on the objective shows the entries of controls, so the timer object must not be
        // one of them even though both fields are filled correctly on their own.
        if (std::find(controls.begin(), controls.end(), timer) != controls.end()) {
            k.add(fieldPlace(*hud, "timerImage"),
                  "is an entry of controls: the countdown would start at the objective's OK");
        }
    }
    // An unset button gives no message; only one that is set and saved inactive does, since the
    // levels after 0 and 1 do not switch it on.
    if (GameObject* watch = objectField(*hud, "watchVideoButton"); watch && !watch->activeSelf()) {
        k.add(fieldPlace(*hud, "watchVideoButton"), watch->path() + " is inactive; only levels 0 and 1 hide it");
    }
}

void checkAudio(Check& k) {
    Component* audio = theOne(k, "soundManagerGamePlay");
    if (!audio) return;
    for (const char* field : kMissionSounds) {
        GameObject* go = objectField(*audio, field);
        if (!go) {
            k.add(fieldPlace(*audio, field), "not set");
            continue;
        }
        Component* source = component(*go, "AudioSource");
        if (source && assetField(*source, "clip").empty())
            k.add(fieldPlace(*source, "clip"), std::string("no sound for ") + field);
    }
    for (const char* field : {"gameHandlerScript", "uiHandlerScript"}) {
        if (!objectField(*audio, field)) k.add(fieldPlace(*audio, field), "not set");
    }
}

// Every object with CharacterDamage is a kill when it dies; an AI on it makes it an armed robber.
void checkRobber(Check& k, Component& damage) {
    GameObject& go = damage.gameObject();
    // Tested before the AI check below, because the death of any object with CharacterDamage has
    // to reach the game handler, armed or not.
    if (!objectField(damage, "gameHandlerScript"))
        k.add(fieldPlace(damage, "gameHandlerScript"), "not set (the kill would not count)");
    Component* ai = component(go, "AI");
    // Without AI the object is no armed robber, so weapon, layer, collider and agent rules do not
    // apply and it gets no place on the navigation list.
    if (!ai) return;
    Component* attack = component(go, "NPCAttack");
    if (!attack) {
        k.add(go.path(), "robber without NPCAttack");
    } else if (!objectField(*attack, "gameHandlerScript")) {
        k.add(fieldPlace(*attack, "gameHandlerScript"), "not set");
    }
    const auto faction = intField(*ai, "factionNum");
    if (faction && (*faction < 1 || *faction > 3))
        k.add(fieldPlace(*ai, "factionNum"), "is " + std::to_string(*faction) + ", factions are 1, 2 and 3");
    if (std::find(kNpcLayers.begin(), kNpcLayers.end(), go.layer()) == kNpcLayers.end()) {
        k.add(go.path(),
              "robber on layer " + std::to_string(go.layer()) + "; the player's shots hit robbers on layer 13 (or 27)");
    }
    // Trigger colliders do not count as a body. The cast to the Collider base accepts whatever
    // shape is derived from it, and one solid collider is enough.
    bool body = false;
    for (const auto& c : go.components()) {
        if (auto* col = dynamic_cast<const Collider*>(c.get())) body = body || !col->isTrigger;
    }
    if (!body) k.add(go.path(), "robber without a solid collider (nothing to shoot)");
    if (!hasComponent(go, "AudioSource")) k.add(go.path(), "robber without an AudioSource (its gun's)");
    Component* agent = component(go, "NavMeshAgent");
    if (!agent) {
        k.add(go.path(), "robber without a NavMeshAgent");
        return;
    }
    // The reach follows the robber's own agent: a radius of 0.5 m gives 1 m, and an unreadable
    // radius falls back to 0.4 m and gives 0.8 m.
    const float radius = floatField(*agent, "radius").value_or(kAgentRadiusM);
    k.nav.push_back({&go, "robber", 2 * radius, NavigationMesh::kPlaceVerticalM});
}

// Counts CharacterDamage, not AI, because that is what makes a death a kill. An unarmed object
// with it, placed under a level, raises the number the level's total has to match.
std::vector<Component*> robbersUnder(const GameObject& root) { return componentsIn(root, "CharacterDamage"); }

// The stored total must equal the robbers found, neither more nor less. With 5 stored and 4 found
// the fifth kill can never come; with 3 stored and 4 found the count is reached while one is still
// standing. An entry past the end of the list is skipped, since the short list was already
// reported.
void checkKillTotal(Check& k, int n, int robbers) {
    if (n >= static_cast<int>(k.totals.size())) return;
    if (robbers != k.totals[n]) {
        k.add(fieldPlace(*k.gh, "totalCriminals") + "[" + std::to_string(n) + "]",
              "is " + std::to_string(k.totals[n]) + ", level " + std::to_string(n) + " holds " +
                  std::to_string(robbers) + " robber" + (robbers == 1 ? "" : "s"));
    }
}

// Levels 0 and 1 do not end on kills, so instead of a total this looks for a call that completes
// the level and for robbers that leave each other alone.
void checkStealthLevel(Check& k, int n) {
    GameObject* level = k.levels[n];
    // A robber that shoots fails the mission, whoever it aims at, so none may fight another.
    std::set<int> factions;
    // An unreadable factionNum counts as 0, a faction of its own: one such robber beside others of
    // faction 1 makes two entries and is reported. A level without AI leaves the set empty and
    // passes.
    for (Component* ai : componentsIn(*level, "AI")) factions.insert(intField(*ai, "factionNum").value_or(0));
    if (factions.size() > 1)
        k.add(level->path(), "the robbers of stealth level " + std::to_string(n) + " belong to more than one faction");
    bool caller = false;
    // There is no break at the first caller, so the handler reference is checked for each call
    // made from this level.
    for (const ContentCall* call : callsOf(k.calls, "callLevelComplete", "levelCompleteCaller")) {
        if (k.levelOf(*call->source) != n) continue;
        caller = true;
        if (Component* c = component(*call->target, "levelCompleteCaller");
            c && !objectField(*c, "gameHandlerScript")) {
            k.add(fieldPlace(*c, "gameHandlerScript"), "not set");
        }
    }
    if (!caller) {
        k.add(level->path(),
              "nothing under level " + std::to_string(n) +
                  " calls levelCompleteCaller.callLevelComplete; the level cannot be completed");
    }
}

// Works together with the general kill-total check, which also covers this level: this one fixes
// the stored total at 3, that one makes it match the robbers present. A level with 4 robbers is
// thus reported whichever of the two numbers is stored.
void checkHostageRescue(Check& k) {
    GameObject* level = k.levels[kHostageRescueLevel];
    if (componentsIn(*level, "doorOpen").empty()) k.add(level->path(), "level 14 has no doorOpen (the breach)");
    if (kHostageRescueLevel < static_cast<int>(k.totals.size()) &&
        k.totals[kHostageRescueLevel] != kHostageRescueRobbers) {
        k.add(fieldPlace(*k.gh, "totalCriminals") + "[14]",
              "is " + std::to_string(k.totals[kHostageRescueLevel]) +
                  "; the breach opens at 2 kills and the 3rd frees the hostage");
    }
    if (GameObject* hostage = k.requireObject(*k.gh, "hostage", "the level-14 hostage")) {
        const Component* animator = component(*hostage, "Animator");
        // The graph is null when there is no Animator, or when its controller is not among the
        // animators that were read. In the second case nothing is said about "flag", as its
        // absence cannot be shown.
        const AnimatorController* graph = animator ? k.files.animator(stringField(*animator, "controller")) : nullptr;
        if (!animator) {
            k.add(fieldPlace(*k.gh, "hostage"), hostage->path() + " has no Animator (its bool \"flag\" frees it)");
        } else if (graph && graph->findParameter("flag") < 0) {
            k.add(fieldPlace(*k.gh, "hostage"), "the Animator of " + hostage->path() + " has no bool \"flag\"");
        }
    }
    k.requireObject(*k.gh, "criminal", "the robber holding the level-14 hostage");
}

// This level is kept out of the general kill-total check, which would demand equal numbers. Here
// 11 robbers and a stored 12 belong together: after 11 kills the total is still not reached, and
// the alarm ends the mission.
void checkAlarmLevel(Check& k, int robbers) {
    GameObject* level = k.levels[kAlarmLevel];
    if (componentsIn(*level, "alarmHandler").empty()) k.add(level->path(), "level 16 has no alarmHandler (the alarm)");
    if (robbers != kAlarmRobbers) {
        k.add(level->path(),
              "level 16 holds " + std::to_string(robbers) + " robbers; the alarm needs exactly 11 kills");
    }
    if (kAlarmLevel < static_cast<int>(k.totals.size()) && k.totals[kAlarmLevel] != kAlarmStoredTotal) {
        k.add(fieldPlace(*k.gh, "totalCriminals") + "[16]",
              "is " + std::to_string(k.totals[kAlarmLevel]) +
                  "; level 16 stores 12 for its 11 robbers (it ends by the alarm)");
    }
}

// Ties four numbers together: the entries of specialStageEnemyCount, the number of stages, the
// robbers in each stage, and the level's stored total. Each stage is tested alone and then the
// whole, so a message points at the stage that is off.
void checkStages(Check& k) {
    GameObject* level = k.levels[kStagedLevel];
    GameObject* stages = k.requireObject(*k.gh, "specialLevel", "the stages of level 17");
    const auto counts = intListField(*k.gh, "specialStageEnemyCount");
    int robbers = static_cast<int>(robbersUnder(*level).size());
    if (stages) {
        if (stages->activeSelf())
            k.add(stages->path(), "the stages are active in the saved scene; setSpecialLevel shows them");
        // The stages may stand under level 17 or elsewhere. Their robbers are added only in the
        // second case; otherwise they were counted with the level already and would count twice.
        if (!isUnder(*stages, *level)) robbers += static_cast<int>(robbersUnder(*stages).size());
        if (static_cast<int>(counts.size()) != stages->childCount()) {
            k.add(fieldPlace(*k.gh, "specialStageEnemyCount"),
                  "has " + std::to_string(counts.size()) + " entries for " + std::to_string(stages->childCount()) +
                      " stages");
        }
        for (int s = 0; s < stages->childCount(); ++s) {
            GameObject* stage = stages->child(s);
            if (stage->activeSelf())
                k.add(stage->path(), "stage " + std::to_string(s) + " is active in the saved scene");
            if (stage->childCount() == 0) {
                k.add(stage->path(), "stage " + std::to_string(s) + " has no child 0 (its spawn point)");
            } else {
                k.nav.push_back({stage->child(0), "spawn point", 2 * kAgentRadiusM, NavigationMesh::kPlaceVerticalM});
            }
            const int here = static_cast<int>(robbersUnder(*stage).size());
            if (s < static_cast<int>(counts.size()) && counts[s] != here) {
                k.add(fieldPlace(*k.gh, "specialStageEnemyCount") + "[" + std::to_string(s) + "]",
                      "is " + std::to_string(counts[s]) + ", stage " + std::to_string(s) + " holds " +
                          std::to_string(here) + " robber" + (here == 1 ? "" : "s"));
            }
        }
    }
    // With stage counts 3, 4 and 5 the stored total must be 12. The kill-total check after it
    // compares the same 12 with the robbers found, so one robber placed in level 17 but in no
    // stage makes 13 and is reported.
    int sum = 0;
    for (int c : counts) sum += c;
    if (kStagedLevel < static_cast<int>(k.totals.size()) && k.totals[kStagedLevel] != sum) {
        k.add(fieldPlace(*k.gh, "totalCriminals") + "[17]",
              "is " + std::to_string(k.totals[kStagedLevel]) + ", the stages add up to " + std::to_string(sum));
    }
    checkKillTotal(k, kStagedLevel, robbers);
    // No code starts the stages: a control under level 17 (or an event on the controller's own
    // object) has to.
    const auto callers = callsOf(k.calls, "setSpecialLevel", "GameHandler");
    // Becomes true for a call from inside level 17 or for one that is not a Binding. If the only
    // call is a binding elsewhere, two messages appear: one for the misplaced call and one saying
    // the stages never start.
    bool ok = false;
    for (const ContentCall* call : callers) {
        const bool inLevel = isUnder(*call->source, *level);
        if (call->kind == ContentCall::Kind::Binding && !inLevel) {
            k.add(call->place, "calls setSpecialLevel from outside level 17: the stages would start in any mission");
        }
        ok = ok || inLevel || call->kind != ContentCall::Kind::Binding;
    }
    if (callers.empty() || !ok)
        k.add(level->path(), "nothing calls GameHandler.setSpecialLevel; the stages of level 17 never start");
}

// A level's robbers act from 4 s (the level object appears under the loading screen), and the
// player can move only once the objective is read, from 9 s: a robber that hears or sees the start
// point by then has the player before play begins. Hearing is the distance alone, and so is sight
// (there is no view cone and no occlusion test). Hunters come anyway, stealth level 0 has no
// loading screen, and the level-17 stages start elsewhere, so those are left out.
void checkStartSafety(Check& k) {
    std::set<const GameObject*> silenced;  // ranges set to 0 when the vault-code area is created
    for (Component* area : componentsIn(*k.scene.scene, "VoltCodeArea")) {
        // The numbers are child indexes: 0 and 1 under RoomEnemy, 2 and 3 under VaultEnemy. The
        // order of children in the scene therefore matters, and an index past the last child is
        // skipped.
        const std::pair<const char*, std::array<int, 2>> holders[] = {{"RoomEnemy", {0, 1}}, {"VaultEnemy", {2, 3}}};
        for (const auto& [field, children] : holders) {
            if (GameObject* holder = objectField(*area, field)) {
                for (int i : children) {
                    if (i < holder->childCount()) silenced.insert(holder->child(i));
                }
            }
        }
    }
    GameObject* stages = objectField(*k.gh, "specialLevel");
    for (int n = 1; n < kLevels; ++n) {
        GameObject* level = k.levels[n];
        if (!level || level->childCount() == 0) continue;
        const glm::vec3 start = level->child(0)->transform().position();
        for (Component* ai : componentsIn(*level, "AI")) {
            const GameObject& robber = ai->gameObject();
            if (boolField(*ai, "huntPlayer") || intField(*ai, "factionNum").value_or(0) == 1 || silenced.count(&robber))
                continue;
            if (stages && isUnder(robber, *stages)) continue;
            // Only robbers there when the level appears; hidden ones are shown later by the set pieces.
            bool shown = true;
            // Climbs from the robber to just below the level and needs each object on the way to
            // be active. The level itself is left out, because it is meant to be saved inactive
            // and would otherwise hide all its robbers from this check.
            for (const GameObject* g = &robber; g && g != level; g = g->parent()) shown = shown && g->activeSelf();
            if (!shown) continue;
            const float distance = glm::length(robber.transform().position() - start);
            const float listen = floatField(*ai, "listenRange").value_or(0);
            const float attack = floatField(*ai, "attackRange").value_or(0);
            // At 12 m, a listenRange of 15 is reported even with an attackRange of 10, as either
            // one is enough. A robber exactly at its range passes, and an unreadable range counts
            // as 0 and never triggers.
            if (distance < listen || distance < attack) {
                char buf[160];
                std::snprintf(buf,
                              sizeof buf,
                              "%.1f m from the start point of level %d (listenRange %g, attackRange %g)",
                              distance,
                              n,
                              listen,
                              attack);
                k.add(robber.path(), std::string("robber ") + buf + ": it would find the player before play begins");
            }
        }
    }
}

void checkLevels(Check& k) {
    // Searches the whole scene and not level by level, so robbers standing outside the levels get
    // the same checks and can be reported as misplaced. Those under the stages object are allowed,
    // wherever it stands.
    for (Component* damage : componentsIn(*k.scene.scene, "CharacterDamage")) {
        checkRobber(k, *damage);
        if (k.levelOf(damage->gameObject()) < 0) {
            GameObject* stages = objectField(*k.gh, "specialLevel");
            if (!stages || !isUnder(damage->gameObject(), *stages)) {
                k.add(damage->gameObject().path(), "robber outside the level objects: it would be in every mission");
            }
        }
    }
    // Levels 0 and 1 never complete on kills, so their totals are free.
    for (int n = 2; n < kLevels; ++n) {
        // The alarm and staged levels have totals with rules of their own, checked further down;
        // missing levels were reported through the child count.
        if (!k.levels[n] || n == kAlarmLevel || n == kStagedLevel) continue;
        checkKillTotal(k, n, static_cast<int>(robbersUnder(*k.levels[n]).size()));
    }
    for (int n : {0, 1}) {
        if (k.levels[n]) checkStealthLevel(k, n);
    }
    // callLevelComplete sets isLevelComplete on any level, which stops the voice lines and lets
    // hostages be shot: it belongs to the stealth levels only.
    for (const ContentCall* call : callsOf(k.calls, "callLevelComplete", "levelCompleteCaller")) {
        const int n = k.levelOf(*call->source);
        if (n != 0 && n != 1) {
            k.add(call->place,
                  n < 0 ? "calls callLevelComplete outside the level objects (only levels 0 and 1 may)"
                        : "calls callLevelComplete on level " + std::to_string(n) + " (only levels 0 and 1 may)");
        }
    }
    if (k.levels[1]) {
        if (GameObject* robbers =
                k.requireObject(*k.gh, "CriminalsLevel2", "the four robbers of the level-1 search light")) {
            // Only the first four children are looked at, and fewer than four fails as well: three
            // robbers with AI give 3, which is below 4. Further children are free to be anything.
            int withAi = 0;
            for (int i = 0; i < std::min(4, robbers->childCount()); ++i)
                withAi += hasComponent(*robbers->child(i), "AI") ? 1 : 0;
            if (withAi < 4)
                k.add(fieldPlace(*k.gh, "CriminalsLevel2"),
                      robbers->path() + ": its first four children must be robbers with AI");
        }
        if (GameObject* cut = k.requireObject(*k.gh, "CutsceneSwitch", "shown for 2 s at the level-1 switch-off");
            cut && cut->activeSelf()) {
            k.add(fieldPlace(*k.gh, "CutsceneSwitch"), cut->path() + " is active in the saved scene");
        }
    }
    for (const char* field : {"gangster", "bank"}) {
        // Reported only when the object is set, saved active and under level 0; the same object
        // under another level is left alone.
        if (GameObject* go = objectField(*k.gh, field); go && go->activeSelf() && k.levelOf(*go) == 0) {
            k.add(fieldPlace(*k.gh, field), go->path() + " is active in the saved scene; the intro's skip shows it");
        }
    }
    // The three helpers dereference their level at once, so each is called only when that level
    // exists.
    if (k.levels[kHostageRescueLevel]) checkHostageRescue(k);
    if (k.levels[kAlarmLevel]) checkAlarmLevel(k, static_cast<int>(robbersUnder(*k.levels[kAlarmLevel]).size()));
    if (k.levels[kStagedLevel]) checkStages(k);
    for (const char* type : kPlayerGoals) {
        for (Component* c : componentsIn(*k.scene.scene, type)) {
            // A trigger has to be reached, not stood on, so it gets 2 m in both directions. Each
            // instance in the scene is added, and a type that does not occur adds nothing.
            k.nav.push_back({&c->gameObject(), std::string(type) + " trigger", kGoalReachM, kGoalReachM});
        }
    }
}

}  // namespace

void checkGamePlay(const SceneFile& scene, const ContentFiles& files, const std::vector<ContentCall>& calls,
                   Report& report) {
    if (!scene.scene) return;
    // The empty initialisers follow the order of the members: gh, levels, totals, nav. A member
    // added to Check in between has to be added here too.
    Check k{scene, files, calls, report, nullptr, {}, {}, {}};
    k.gh = theOne(k, "GameHandler");
    if (!k.gh) return;
    checkController(k);
    checkPlayerRig(k);
    checkHud(k);
    checkAudio(k);
    checkLevels(k);
    checkStartSafety(k);
    // Has to stay last: the list is complete only after the levels were walked, and an earlier
    // call would miss the robbers, spawn points and triggers.
    checkOnNavigationMesh(scene, k.nav, report);
}

}  // namespace sr::app::validate
