/*
 * Checks the splash, level selection, store and code puzzle wiring of one loaded scene and adds a
 * report line for each mismatch. checkMenusAndPuzzles is the entry point; it returns early when
 * the scene could not be built, because the helpers dereference it without asking again. Most
 * helpers find components by type name and look at their fields and child objects.
 * checkPassedNames instead works from the calls the caller collected, since there the name of the
 * passed object carries the data. The helpers share only the report, so their order decides
 * nothing but the order of its lines.
 */
#include "app/validate/MenuChecks.h"

#include <string>

#include "app/validate/ComponentFields.h"
#include "app/validate/ContentCalls.h"
#include "app/validate/ContentFiles.h"
#include "app/validate/Report.h"
#include "app/validate/SceneFiles.h"
#include "game/mission/Levels.h"

namespace sr::app::validate {

namespace {

using game::kLevels;

// Serves twice: as the least length of RandomNumArray and as the highest digit a "TextBox" name
// may end in.
constexpr int kWheels = 4;
constexpr int kBundles = 4;

// The name is judged first, so a splash that leads to some other existing scene is still reported.
// Only the right name is then looked up among the content's scenes, which gives at most one line
// per splash.
void checkSplash(const SceneFile& scene, const ContentFiles& files, Report& report) {
    for (Component* splash : componentsIn(*scene.scene, "SplashVideo")) {
        const std::string next = stringField(*splash, "sceneToLoad");
        if (next != "MainMenu") {
            report.add(scene.label,
                       fieldPlace(*splash, "sceneToLoad"),
                       "is \"" + next + "\"; the splash hands over to \"MainMenu\"");
        } else if (!files.sceneNames.count(next)) {
            report.add(scene.label, fieldPlace(*splash, "sceneToLoad"), "no scenes/MainMenu.json in the content");
        }
    }
}

// A button's position among the children of "levels" is its level index, counted from 0: child 2
// must carry levelNo 2. Reordering the children therefore breaks the match even when each button
// is complete in itself.
void checkLevelSelection(const SceneFile& scene, Report& report) {
    for (Component* selection : componentsIn(*scene.scene, "levelSelectionHandler")) {
        GameObject* levels = objectField(*selection, "levels");
        if (!levels) {
            report.add(scene.label, fieldPlace(*selection, "levels"), "not set (the 18 level buttons)");
            continue;
        }
        // A wrong count does not end the check; the buttons that do exist are still looked at
        // below.
        if (levels->childCount() != kLevels) {
            report.add(scene.label,
                       levels->path(),
                       "has " + std::to_string(levels->childCount()) + " level buttons, one per level (18) is needed");
        }
        // The smaller of the two counts keeps child(i) within the existing children and leaves
        // surplus buttons to the count message above.
        for (int i = 0; i < std::min(kLevels, levels->childCount()); ++i) {
            GameObject* button = levels->child(i);
            // The lock overlay is the button's first child.
            if (button->childCount() == 0)
                report.add(scene.label, button->path(), "level button without a child 0 (its lock overlay)");
            Component* start = component(*button, "startLevel");
            if (!start) {
                report.add(scene.label, button->path(), "level button " + std::to_string(i) + " has no startLevel");
                continue;
            }
            // The number is compared only when the field yields one; an empty result adds no line
            // here.
            if (const auto no = intField(*start, "levelNo"); no && *no != i) {
                report.add(scene.label,
                           fieldPlace(*start, "levelNo"),
                           "is " + std::to_string(*no) + " on the button of level " + std::to_string(i));
            }
            // Each unset reference gets its own line, so one pass over a half-wired button names
            // all its gaps.
            for (const char* field : {"loading",
                                      "weaponSelection",
                                      "guns",
                                      "controls",
                                      "levelSelectionScreen",
                                      "shopManagerHandler",
                                      "soundManager"}) {
                if (!objectField(*start, field)) report.add(scene.label, fieldPlace(*start, field), "not set");
            }
        }
    }
    for (Component* menu : componentsIn(*scene.scene, "mainMenuHandler")) {
        if (objectListField(*menu, "smoke").size() < 2) {
            report.add(scene.label, fieldPlace(*menu, "smoke"), "needs 2 entries (shown at 3 s and 6 s)");
        }
    }
}

// The object a call passes, by the name its receiver reads.
void checkPassedNames(const SceneFile& scene, const std::vector<ContentCall>& calls, const char* component,
                      const char* op, const std::string& prefix, int count, const char* why, Report& report) {
    // callsOf narrows the collected calls to one operation on one component type. A passed object
    // that cannot be resolved is reported and skipped, because the name test below needs it.
    for (const ContentCall* call : callsOf(calls, op, component)) {
        GameObject* passed = objectOf(call->arg);
        if (!passed) {
            report.add(scene.label, call->place, std::string(op) + " needs an object argument (" + why + ")");
            continue;
        }
        const std::string& name = passed->name();
        // back() on an empty string is undefined, so a nameless object gets '\0', which fails the
        // digit test.
        const char last = name.empty() ? '\0' : name.back();
        // With a count of 4 the upper bound is '5', so '1' to '4' pass. Because one character is
        // compared, count must not go above 9.
        const bool digit = last >= '1' && last < '1' + count;
        // The store reads only the overlay's last character; a wheel compares the whole name.
        const bool fits =
            prefix.empty() ? digit
                           : digit && name.size() == prefix.size() + 1 && name.compare(0, prefix.size(), prefix) == 0;
        // With the prefix "TextBox", "TextBox3" fits (7 + 1 characters, last one '3'), while
        // "TextBox13" is too long and "TextBox5" is out of range. With an empty prefix a name such
        // as "Overlay2" fits too.
        if (!fits) report.add(scene.label, call->place, "passes " + passed->path() + ", " + why);
    }
}

void checkPuzzles(const SceneFile& scene, Report& report) {
    for (Component* code : componentsIn(*scene.scene, "RandomNumberGenerated")) {
        // Only a shortage is reported; entries beyond the fourth are accepted.
        if (intListField(*code, "RandomNumArray").size() < kWheels) {
            report.add(scene.label, fieldPlace(*code, "RandomNumArray"), "needs 4 entries (one per digit)");
        }
        if (code->gameObject().childCount() == 0) {
            report.add(scene.label, componentPlace(*code), "the object has no child 0 (the text showing the code)");
        }
    }
    for (Component* wheel : componentsIn(*scene.scene, "OnClickFunctions")) {
        if (wheel->gameObject().childCount() == 0) {
            report.add(scene.label, componentPlace(*wheel), "the object has no child 0 (the wheel's digit text)");
        }
    }
}

// Both Store buttons open a health-pack store; a dialog without the store's component has
// nothing to sell.
void checkStoreDialogs(const SceneFile& scene, Report& report) {
    // Both owners keep the dialog in a field of the same name, so one loop serves them. An unset
    // dialog is passed over without a line.
    for (const char* type : {"uiHandler", "mainMenuHandler"}) {
        for (Component* owner : componentsIn(*scene.scene, type)) {
            GameObject* dialog = objectField(*owner, "storeDialogue");
            if (dialog && componentsIn(*dialog, "StoreScript").empty()) {
                report.add(scene.label,
                           fieldPlace(*owner, "storeDialogue"),
                           dialog->path() + " has no StoreScript (the store it opens sells nothing)");
            }
        }
    }
}

}  // namespace

void checkMenusAndPuzzles(const SceneFile& scene, const ContentFiles& files, const std::vector<ContentCall>& calls,
                          Report& report) {
    // A scene file that could not be read has no scene.
    if (!scene.scene) return;
    checkSplash(scene, files, report);
    checkLevelSelection(scene, report);
    checkPuzzles(scene, report);
    checkStoreDialogs(scene, report);
    checkPassedNames(scene,
                     calls,
                     "OnClickFunctions",
                     "OnclickCounter",
                     "TextBox",
                     kWheels,
                     "a wheel knows its digit by its button's name, \"TextBox1\" to \"TextBox4\"",
                     report);
    // The empty prefix selects the last-character rule, so the overlay may have any name that ends
    // in the bundle's digit.
    checkPassedNames(scene,
                     calls,
                     "StoreScript",
                     "BuyHealthPackButtonDown",
                     "",
                     kBundles,
                     "the store knows the bundle by the last character of the overlay's name, \"1\" to \"4\"",
                     report);
}

}  // namespace sr::app::validate
