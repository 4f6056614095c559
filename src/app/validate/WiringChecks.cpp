/*
 * Checks the links between scene objects that the game's code relies on by name: animation clips,
 * animator parameters, components inside templates, trigger colliders, tags and layers.
 * checkSceneWiring runs the helpers in turn over one built scene. Fixed needs stand in tables that
 * the helpers walk, so a new clip or template is usually one more row. The clip checks meet in
 * requireClips, which is declared outside the unnamed namespace because the player rig checks call
 * it too.
 */
#include "app/validate/WiringChecks.h"

#include <algorithm>
#include <initializer_list>

#include "app/validate/ComponentFields.h"
#include "app/validate/ContentFiles.h"
#include "app/validate/Report.h"
#include "app/validate/SceneFiles.h"

namespace sr::app::validate {

namespace {

// Clips the code plays by name on an object a field names ("" : the component's own object).
struct PlayedClips {
    const char* component;
    const char* field;
    // An initializer_list only points at its array. The arrays here last as long as the table
    // because the rows are aggregates filled straight from braces; giving the struct a constructor
    // would end that.
    std::initializer_list<const char*> clips;
};
// A component may have several rows, one per object it plays clips on: openLockerDoor needs
// "lockerOpener" on its safe and "pickKey" on its own object. The spellings must match the field
// and clip names exactly, "dooor" included.
const PlayedClips kPlayedClips[] = {
    {"kickDoor", "dooor", {"doorOpenAnim"}},
    {"openLockerDoor", "safe", {"lockerOpener"}},
    {"openLockerDoor", "", {"pickKey"}},
    {"alarmAnimationHandler", "alarmDoor", {"alarmdoorOpen"}},
    {"endAnimation", "", {"sneaking"}},
    {"CharacterDamage", "deadReplacement", {"Death_3"}},
    {"GameHandler", "criminal", {"Death_3", "Fire"}},
    {"uiHandler", "storeDialogue", {"storeDialogueGone"}},
    {"mainMenuHandler", "storeDialogue", {"storeDialogueGone"}},
    {"mainMenuHandler", "settingsDialogue", {"settingGoneAnim"}},
    {"StoreScript", "healthPacksDialog", {"settingsAnim", "settingGoneAnim"}},
    {"StoreScript", "notEnoughCoinsDialog", {"notEnoughCoinsGone"}},
    {"ShopManager", "BuyDialogue", {"buyGoneDialogue"}},
    {"ShopManager", "notEnoughCoinsDialogue", {"notEnoughCoinsGone"}},
    {"ShopManager", "GunPurchasedDialogue", {"purchasedDialogueGone"}},
    {"RateUsHandler", "RateUsDialogue", {"rateUsDownAnim"}},
};

// Templates the code instantiates, and the component it then looks for in the copy.
struct MadeTemplate {
    const char* component;
    const char* field;
    const char* needs;
    bool onRoot;  // looked for on the copy's root only
};
// The same field can carry different rules: levelLoadFadeObj needs ScreenFade on the root for
// GameHandler and endAnimation, but FPSPlayer accepts it deeper in the template.
const MadeTemplate kMadeTemplates[] = {
    {"GameHandler", "levelLoadFadeObj", "ScreenFade", true},
    {"endAnimation", "levelLoadFadeObj", "ScreenFade", true},
    {"FPSPlayer", "levelLoadFadeObj", "ScreenFade", false},
    {"FPSPlayer", "painFadeObj", "PainFlash", false},
    {"FPSPlayer", "CrosshairGuiObj", "Crosshair", false},
    {"PlayerWeapons", "ammoGuiObj", "AmmoText", false},
};

// Components that act on what enters the volume of their own object.
constexpr const char* kTriggerComponents[] = {
    "neckGrabHandler",
    "LockerHandler",
    "SearchLightOn",
    "doorOpen",
    "alarmHandler",
    "VoltCodeArea",
    "DoorHighJack",
    "ElevatorCrushCollider",
    "floorHandler",
    "roomHandler",
    "otherRoomHandler",
    "hostageHandler",
    "EdgeClimbTriggerActivate",
    "AlertPlayer",
};

// Found by the player's use ray, which only looks at objects tagged "Usable".
constexpr const char* kUsableComponents[] = {"HealthPickup", "WeaponPickup", "AmmoPickup", "MedkitPickup"};

// The report texts below spell this number out, so they have to change along with it.
constexpr int kHostageLayer = 26;

// Compares whole names, case included.
bool holds(const Component& animation, const std::string& clip) {
    const auto names = heldClips(animation);
    return std::find(names.begin(), names.end(), clip) != names.end();
}

// Turns Idle and Walk into "Idle", "Walk" with the quotes kept; an empty list gives an empty
// string.
std::string quotedList(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out;
}

// Walks the table row by row and hands each target to requireClips, so a component with two rows
// can get two lines.
void checkPlayedClips(const SceneFile& scene, Report& report) {
    for (const PlayedClips& p : kPlayedClips) {
        for (Component* c : componentsIn(*scene.scene, p.component)) {
            // An empty field string starts with its terminator, so *p.field is false and the
            // component's own object is the target. The place follows the same choice: the field
            // when there is one, else the component.
            GameObject* target = *p.field ? objectField(*c, p.field) : &c->gameObject();
            if (!target) continue;  // unset fields are the owners' own checks
            const std::string place = *p.field ? fieldPlace(*c, p.field) : componentPlace(*c);
            requireClips(scene, place, *target, {p.clips.begin(), p.clips.end()}, report);
        }
    }
}

// An NPC is animated in one of two ways, chosen by useMecanim. Without it the object needs an
// Animation with four clips; with it, an Animator whose controller has the parameters Idle, Walk
// and Run and a state "Attack".
void checkNpcAnimations(const SceneFile& scene, const ContentFiles& files, Report& report) {
    for (Component* ai : componentsIn(*scene.scene, "AI")) {
        GameObject* animated = objectField(*ai, "objectWithAnims");
        // With the field unset, the NPC's own object is taken as the animated one, so the empty
        // field is no problem in itself. Report lines still name the field, as that is where
        // another object would be set.
        if (!animated) animated = &ai->gameObject();
        const std::string place = fieldPlace(*ai, "objectWithAnims");
        if (!boolField(*ai, "useMecanim")) {
            requireClips(scene, place, *animated, {"Idle", "Walk", "Run", "Fire"}, report);
            continue;
        }
        const Component* animator = component(*animated, "Animator");
        if (!animator) {
            report.add(scene.label, place, animated->path() + " has no Animator (AI.useMecanim is set)");
            continue;
        }
        const AnimatorController* graph = files.animator(stringField(*animator, "controller"));
        if (!graph) continue;  // reported at the Animator
        std::vector<std::string> missing;
        for (const char* b : {"Idle", "Walk", "Run"}) {
            // A negative index means the name was not found. The missing names are gathered first,
            // so one controller gives one line for all three.
            if (graph->findParameter(b) < 0) missing.push_back(b);
        }
        if (!missing.empty()) {
            report.add(scene.label,
                       place,
                       "the Animator of " + animated->path() + " has no bool " + quotedList(missing));
        }
        // "Attack" is looked up among the states, not the parameters, and so gets a line of its
        // own.
        if (graph->findState("Attack") < 0) {
            report.add(scene.label, place, "the Animator of " + animated->path() + " has no state \"Attack\"");
        }
    }
    // The NPC's gun queues "Idle" on its own object when it is silenced.
    for (Component* attack : componentsIn(*scene.scene, "NPCAttack")) {
        if (!component(attack->gameObject(), "Animation")) {
            report.add(scene.label,
                       componentPlace(*attack),
                       "the object has no Animation (the gun queues \"Idle\" on it)");
        }
    }
}

// Looks into the template itself, since the copies exist only once the game runs.
void checkTemplates(const SceneFile& scene, const ContentFiles& files, Report& report) {
    for (const MadeTemplate& t : kMadeTemplates) {
        for (Component* c : componentsIn(*scene.scene, t.component)) {
            const std::string name = assetField(*c, t.field);
            GameObject* root = name.empty() ? nullptr : files.templateRoot(name);
            if (!root) continue;  // unset or missing: the loader and the owner's checks say so
            // On the root means that object alone; otherwise the component may sit on any object
            // that componentsIn reaches from the root.
            const bool found = t.onRoot ? hasComponent(*root, t.needs) : !componentsIn(*root, t.needs).empty();
            if (!found) {
                report.add(scene.label,
                           fieldPlace(*c, t.field),
                           "template \"" + name + "\" has no " + t.needs + (t.onRoot ? " on its root" : ""));
            }
        }
    }
}

// The collider has to be on the component's own object; one on a child or parent does not count. A
// single trigger is enough, so solid colliders may stand beside it.
void checkTriggers(const SceneFile& scene, Report& report) {
    for (const char* type : kTriggerComponents) {
        for (Component* c : componentsIn(*scene.scene, type)) {
            bool trigger = false;
            for (const auto& other : c->gameObject().components()) {
                if (auto* col = dynamic_cast<const Collider*>(other.get())) trigger = trigger || col->isTrigger;
            }
            if (!trigger) report.add(scene.label, componentPlace(*c), "the object has no trigger collider (isTrigger)");
        }
    }
}

void checkTagsAndLayers(const SceneFile& scene, Report& report) {
    // The tag is checked on the object that carries the pickup component, not on its parents.
    for (const char* type : kUsableComponents) {
        for (Component* c : componentsIn(*scene.scene, type)) {
            if (!c->gameObject().compareTag("Usable")) {
                report.add(scene.label,
                           c->gameObject().path(),
                           std::string(type) + " needs the tag \"Usable\" (the use ray looks for it), has \"" +
                               c->gameObject().tag() + "\"");
            }
        }
    }
    // A return inside the lambda ends the work on one object only; the walk then goes on with the
    // next.
    scene.scene->forEachObject([&](GameObject& go) {
        const bool hostageTag = go.compareTag("Hostage");
        const bool hostageLayer = go.layer() == kHostageLayer;
        // Only what a shot can hit: an object with a collider.
        if ((!hostageTag && !hostageLayer) || !go.getComponent<Collider>()) return;
        // Tag and layer must agree. An object tagged "Hostage" on layer 0 gets the first message,
        // one on layer 26 with another tag gets the second.
        if (hostageTag != hostageLayer) {
            report.add(scene.label,
                       go.path(),
                       hostageTag ? "tagged \"Hostage\" but on layer " + std::to_string(go.layer()) +
                                        " (hostages are on layer 26)"
                                  : "on the hostage layer 26 but tagged \"" + go.tag() +
                                        "\" (hostages are tagged \"Hostage\")");
            // The clip check is left out here, because it is not settled yet whether the object is
            // meant to be a hostage.
            return;
        }
        // A shot hostage falls by "Headshot_3", played on the first Animation above the hit
        // collider.
        const GameObject* withAnimation = nullptr;
        // The search starts at the object itself and stops at the nearest Animation. If that one
        // lacks the clip, an Animation higher up that holds it does not help.
        for (const GameObject* g = &go; g && !withAnimation; g = g->parent()) {
            if (hasComponent(*g, "Animation")) withAnimation = g;
        }
        if (!withAnimation) {
            report.add(scene.label,
                       go.path(),
                       "hostage without an Animation in its parents (a shot plays \"Headshot_3\")");
        } else if (!holds(*component(*withAnimation, "Animation"), "Headshot_3")) {
            report.add(scene.label,
                       go.path(),
                       "the Animation of " + withAnimation->path() + " does not hold \"Headshot_3\"");
        }
    });
}

}  // namespace

// The place is the caller's, usually the field that refers to the target, while the message names
// the target's own path. That way the line shows both where the link is set and which object falls
// short.
void requireClips(const SceneFile& scene, const std::string& place, const GameObject& target,
                  const std::vector<std::string>& clips, Report& report) {
    const Component* anim = component(target, "Animation");
    // Without an Animation there is nothing to compare against, so the line lists all the wanted
    // clips and the check ends.
    if (!anim) {
        report.add(scene.label, place, target.path() + " has no Animation to play " + quotedList(clips));
        return;
    }
    std::vector<std::string> missing;
    // Missing clips share one line: with "Fire", "Reload" and "Ready" wanted and only "Fire" held,
    // it names "Reload", "Ready".
    for (const auto& c : clips) {
        if (!holds(*anim, c)) missing.push_back(c);
    }
    if (!missing.empty()) {
        report.add(scene.label, place, "the Animation of " + target.path() + " does not hold " + quotedList(missing));
    }
}

void checkSceneWiring(const SceneFile& scene, const ContentFiles& files, Report& report) {
    // The helpers dereference the scene without a test, so a file that could not be read must stop
    // here.
    if (!scene.scene) return;
    checkPlayedClips(scene, report);
    checkNpcAnimations(scene, files, report);
    checkTemplates(scene, files, report);
    checkTriggers(scene, report);
    checkTagsAndLayers(scene, report);
}

}  // namespace sr::app::validate
