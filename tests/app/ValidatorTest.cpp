/*
 * Checks the content validator by damaging copies of game content and comparing its report with
 * the lines expected. Each case pairs a function that edits a fresh copy on disk with its expected
 * lines, and the edits go through helpers that load a JSON file, hand it to a lambda and write it
 * back. The copy is then validated in-process, and the output is split into problems and a closing
 * summary. One test goes through the game's command line instead, to pin the exit code and the
 * printed text. The cases rest on the undamaged folders reporting nothing, which is checked as
 * well.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunGame.h"
#include "app/validate/Validator.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A small campaign that passes every check: 18 levels on one floor, the stealth levels' takedown
// ending in callLevelComplete, the breach and hostage of level 14, eleven robbers and the alarm
// of level 16, two stages of level 17 started by a button under the HUD; a player whose input
// record has its stick and camera turner, a pistol with its model, two reticles of sprites/.
const fs::path kValid = fs::path(STRONGROOM_FIXTURES_DIR) / "validator" / "content";

// A report taken apart: problems holds the lines before the last one, summary the last one. The
// code starts at -1, which matches neither the 0 nor the 1 the tests expect.
struct Outcome {
    int code = -1;
    std::vector<std::string> problems;
    std::string summary;
};

// Runs the validator in this process with a string stream as its output, so a test can look at
// separate lines without starting the game.
Outcome validate(const fs::path& dir) {
    std::ostringstream out;
    Outcome o;
    o.code = sr::app::validateContent(dir, out);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) o.problems.push_back(line);
    // The last line printed is the summary, so it is moved out of the list. Output of three lines
    // leaves two problems and a summary, a single line leaves no problems, and no output leaves
    // both empty.
    if (!o.problems.empty()) {
        o.summary = o.problems.back();
        o.problems.pop_back();
    }
    return o;
}

// Turns a report into one string, so that a single comparison covers the text, the number and the
// order of the lines, and a failure prints the whole report. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// A copy of the valid folder to break.
fs::path copyOfValid(const std::string& name) {
    // The process id keeps test processes that run side by side apart, and the name keeps the
    // copies of one process apart. Reusing a name deletes the earlier copy, so callers pass a
    // different one for each copy they still need.
    const fs::path dir = fs::temp_directory_path() / ("sr-validate-" + std::to_string(::getpid()) + "-" + name);
    // Clears what an interrupted run with the same id may have left. Stale files would otherwise
    // stay among the copied ones and add problems of their own.
    fs::remove_all(dir);
    fs::copy(kValid, dir, fs::copy_options::recursive);
    return dir;
}

// Parsing throws on malformed or missing input, which fails the test at the helper instead of
// letting it go on with an empty document.
Json readJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// Writes the document back indented by two, with object keys in sorted order because that is how
// nlohmann::json stores them. The stream closes on return, so a validation that follows reads the
// complete file.
void writeJson(const fs::path& file, const Json& doc) {
    std::ofstream out(file);
    out << doc.dump(2) << "\n";
}

// Changes a file in place. If the edit throws, for example because a path is not in the scene, the
// write is never reached and the file stays as it was.
void editJson(const fs::path& file, const std::function<void(Json&)>& edit) {
    Json doc = readJson(file);
    edit(doc);
    writeJson(file, doc);
}

// Steps of a path through a scene document: "Levels/Level5/Robber".
Json& objectAt(Json& scene, const std::string& path) {
    // Walks down one level for each step: list is the array of siblings to search, found the
    // object matched so far. The reference returned points into the scene, so it holds only until
    // an array on its path grows or shrinks.
    Json* list = &scene["objects"];
    Json* found = nullptr;
    std::istringstream steps(path);
    for (std::string step; std::getline(steps, step, '/');) {
        found = nullptr;
        for (Json& o : *list) {
            // The first of several siblings with the same name wins, because a later match is
            // ignored once found is set.
            if (!found && o["name"] == step) found = &o;
        }
        // A path that does not resolve throws. A case whose fixture has moved on then fails with
        // the path in its message, not with a puzzling difference between reports.
        if (!found) throw std::runtime_error("no " + path + " in the fixture");
        // Looked up, not indexed: indexing would add an empty "children" to a leaf.
        auto kids = found->find("children");
        list = kids == found->end() ? nullptr : &*kids;
        // A leaf is fine as the last step but not before it. For "Levels/Level6/Robber" nothing is
        // left to read after "Robber", so a missing child list is accepted; with another step
        // waiting, it is an error.
        if (!list && steps.peek() != EOF) throw std::runtime_error("no " + path + " in the fixture");
    }
    // The path must hold at least one step, since found is set only inside the loop.
    return *found;
}

// Gives the first component of the type, by reference, so that callers can set or erase its fields
// directly in the scene. It throws when there is none, because an edit that lands nowhere would
// break nothing.
Json& componentOf(Json& object, const std::string& type) {
    for (Json& c : object["components"]) {
        if (c["type"] == type) return c;
    }
    throw std::runtime_error("no " + type + " on " + object["name"].get<std::string>());
}

// Takes out the first component of the type. Unlike componentOf it does not throw when there is
// none: the object stays as it is, and the case then fails for lack of the expected problem.
void removeComponent(Json& object, const std::string& type) {
    Json& list = object["components"];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)["type"] == type) {
            // Erasing invalidates the iterator, so the function has to leave here and not go on
            // with the loop.
            list.erase(it);
            return;
        }
    }
}

using Breakage = std::function<void(const fs::path& dir)>;

// Wraps an edit of the gameplay scene as a breakage of a whole folder. The edit is captured by
// value because the returned function is kept in a table and called long after this parameter is
// gone.
Breakage inGamePlay(std::function<void(Json& scene)> edit) {
    return [edit](const fs::path& dir) { editJson(dir / "scenes" / "gamePlay.json", edit); };
}

// The baseline for the broken cases: their expected lists are whole reports, so one problem in the
// untouched folder would turn up in all of them. The counts in the summary describe the fixture
// and change when a scene, clip or other counted file is added to it.
TEST(Validator, TheValidFolderHasNoProblem) {
    const Outcome o = validate(kValid);
    EXPECT_EQ(o.code, 0) << joined(o.problems);
    EXPECT_TRUE(o.problems.empty()) << joined(o.problems);
    EXPECT_NE(
        o.summary.find(
            ": no problems (2 scenes, 3 templates, 11 clips, 1 animator, 1 sound, 0 paths, 0 models, 0 materials)"),
        std::string::npos)
        << o.summary;
}

// One way to break the valid folder and what the validator must say about it. The lines are
// compared in order, so they stand here in the order in which the validator prints them.
struct BrokenCase {
    const char* name;
    Breakage breakIt;
    std::vector<std::string> expected;  // the whole report
};

// Every level's objective, as the HUD must hold it.
std::vector<std::string> objectiveMismatchLines() {
    // The index is the level number, 0 to 17. The text has to match to the letter, down to the
    // missing space in "code,Eliminate" for level 9 and the missing full stop of level 8.
    const char* objectives[] = {
        "Take out the Robber without being caught.",
        "Turn off the lights and Get the documents from the vault safely before robbers catch you.",
        "Eliminate the Robbers before they catch you.",
        "Take down the Robbers harassing people to clear the lobby.",
        "Target the Robbers in the stairs to make your way up.",
        "Eliminate the Robbers on First Floor Corridor to secure it.",
        "Take out the Robbers and enter the room.",
        "Take down the robbers before they target you.",
        "Safely rescue the men in 2 rooms",
        "You have the Vault code,Eliminate the Guards and Gangsters.",
        "Locate and clear out the stairs.",
        "Clear the 2nd floor stairs & the corridor.",
        "Recover the 2nd floor and knock off all the robbers.",
        "Some more robbers are left. Get rid of them!",
        "Save the hostage in the given time.",
        "Get back to the first floor while wiping out everyone on the way.",
        "Get rid of the robbers and sound the alarm.",
        "Get rid of the robbers in one go.",
    };
    std::vector<std::string> out;
    // Builds one line per level for a HUD whose texts are all "x". With n = 14 it reads:
    // objectiveTexts[14]: is "x", level 14's objective is "Save the hostage in the given time."
    for (int n = 0; n < 18; ++n) {
        out.push_back("scenes/gamePlay.json: HUD/uiHandler.objectiveTexts[" + std::to_string(n) +
                      "]: is \"x\", level " + std::to_string(n) + "'s objective is \"" + objectives[n] + "\"");
    }
    return out;
}

// A buttons section replaces the built-in one, so every button but "Reload" goes missing.
std::vector<std::string> missingButtonLines() {
    // Thirty names, in the order in which the validator reports them. A button that the game
    // starts or stops reading has to be added or taken out at the right place here, because the
    // comparison is by order too.
    const char* missing[] = {"Fire Mode",
                             "Jump",
                             "Crouch",
                             "Prone",
                             "Sprint",
                             "Zoom",
                             "Lean Left",
                             "Lean Right",
                             "Use",
                             "Holster Weapon",
                             "Drop Weapon",
                             "Bullet Time",
                             "Move Object",
                             "Throw Object",
                             "Help",
                             "Pause",
                             "Restart",
                             "Exit",
                             "Select Next Weapon",
                             "Select Previous Weapon",
                             "Select Weapon 1",
                             "Select Weapon 2",
                             "Select Weapon 3",
                             "Select Weapon 4",
                             "Select Weapon 5",
                             "Select Weapon 6",
                             "Select Weapon 7",
                             "Select Weapon 8",
                             "Select Weapon 9",
                             "Select Weapon 0"};
    std::vector<std::string> out;
    for (const char* b : missing) {
        out.push_back(std::string("input.json: buttons: no button \"") + b + "\" (the game reads it)");
    }
    return out;
}

// The table is built once, on the first call, and handed out by reference. Each entry gets its own
// copy of the valid folder, so entries do not affect one another and can be added anywhere; their
// position only numbers the temporary folder.
const std::vector<BrokenCase>& brokenCases() {
    static const std::vector<BrokenCase> cases = {
        {"a dangling reference",
         inGamePlay([](Json& s) {
             // A braced list of pairs that start with a string becomes a JSON object, so this
             // writes {"ref": "Levels/Level14/Nobody"}. The parent Levels/Level14 does exist; only
             // the last step of the path leads nowhere.
             componentOf(objectAt(s, "GameManager"), "GameHandler")["criminal"] = {{"ref", "Levels/Level14/Nobody"}};
         }),
         {"scenes/gamePlay.json: GameManager/GameHandler.criminal: no object at \"Levels/Level14/Nobody\""}},
        {"a clip event nobody receives",
         [](const fs::path& dir) {
             // One damaged clip gives four lines, because an event is looked up on the object that
             // plays the clip and four HUD dialogs play this one. A fifth dialog using it would
             // need a fifth line.
             editJson(dir / "clips" / "HudDialogOpen.json", [](Json& clip) {
                 clip["events"] = Json::array({{{"time", 0.1}, {"op", "dialogOpened"}}});
             });
         },
         {"scenes/gamePlay.json: HUD/Objective/Animation: clip \"HudDialogOpen\" event \"dialogOpened\" at 0.1 s: "
          "no component of this object has the operation",
          "scenes/gamePlay.json: HUD/LevelFail/Animation: clip \"HudDialogOpen\" event \"dialogOpened\" at 0.1 s: "
          "no component of this object has the operation",
          "scenes/gamePlay.json: HUD/LevelComplete/Animation: clip \"HudDialogOpen\" event \"dialogOpened\" at 0.1 s: "
          "no component of this object has the operation",
          "scenes/gamePlay.json: HUD/Store/Animation: clip \"HudDialogOpen\" event \"dialogOpened\" at 0.1 s: "
          "no component of this object has the operation"}},
        {"a clip event short of its argument",
         [](const fs::path& dir) {
             // GameManager carries the GameHandler that has levelFailHandler, so the event finds
             // its receiver and only the argument is wanting. The new clip does nothing until the
             // edit below gives that object an Animation that plays it.
             writeJson(dir / "clips" / "FailCue.json",
                       {{"length", 1.0}, {"events", {{{"time", 0.5}, {"op", "levelFailHandler"}}}}});
             editJson(dir / "scenes" / "gamePlay.json", [](Json& s) {
                 objectAt(s, "GameManager")["components"].push_back(
                     {{"type", "Animation"}, {"clips", {{{"clip", "FailCue"}}}}});
             });
         },
         {"scenes/gamePlay.json: GameManager/Animation: clip \"FailCue\" event \"levelFailHandler\" at 0.5 s: "
          "GameHandler.levelFailHandler takes 1 argument, the call passes 0"}},
        {"a takedown whose completion caller is gone",
         inGamePlay([](Json& s) { removeComponent(objectAt(s, "Levels/Level0/Takedown"), "levelCompleteCaller"); }),
         {"scenes/gamePlay.json: Levels/Level0/Takedown/Animation: clip \"TakedownEnd\" event \"callLevelComplete\" at "
          "1.1 s: no component of this object has the operation",
          "scenes/gamePlay.json: Levels/Level0: nothing under level 0 calls levelCompleteCaller.callLevelComplete; "
          "the level cannot be completed"}},
        {"a level with one robber too few",
         inGamePlay([](Json& s) { objectAt(s, "Levels/Level5")["children"].erase(1); }),
         {"scenes/gamePlay.json: GameManager/GameHandler.totalCriminals[5]: is 1, level 5 holds 0 robbers"}},
        {"an off-mesh robber",
         inGamePlay([](Json& s) {
             // At x = 60 the robber is further from the mesh than the 25 m searched, so the
             // message can give no nearest point. The next case covers the other wording, for a
             // robber within the search but still off the mesh.
             objectAt(s, "Levels/Level6/Robber")["transform"]["position"] = {60, 0, 20};
         }),
         {"scenes/gamePlay.json: Levels/Level6/Robber: robber not on the navigation mesh (none within 25.0 m)"}},
        {"a robber just past the floor's edge",
         inGamePlay([](Json& s) {
             // Here the nearest mesh point is 1.9 m away, which puts the edge of the walkable
             // floor at about x = 19.6. Being near the mesh is not enough to count as on it.
             objectAt(s, "Levels/Level6/Robber")["transform"]["position"] = {21.5, 0, 20};
         }),
         {"scenes/gamePlay.json: Levels/Level6/Robber: robber not on the navigation mesh (nearest point 1.9 m away)"}},
        {"a robber within hearing of the start point",
         inGamePlay([](Json& s) {
             // With the start point at the origin, 3 m one way and 4 m the other make the 5.0 m of
             // the message. That is inside both ranges of 10 it quotes.
             objectAt(s, "Levels/Level8/Robber")["transform"]["position"] = {3, 0, 4};
         }),
         {"scenes/gamePlay.json: Levels/Level8/Robber: robber 5.0 m from the start point of level 8 (listenRange 10, "
          "attackRange 10): it would find the player before play begins"}},
        {"a bad binding operation",
         inGamePlay([](Json& s) {
             // Only the operation's name changes. The target of the binding still resolves to the
             // uiHandler, which is why the message can say which component lacks the operation.
             componentOf(objectAt(s, "HUD/Controls/Pause"), "Button")["onClick"][0]["op"] = "showPauseDialog";
         }),
         {"scenes/gamePlay.json: HUD/Controls/Pause/Button.onClick[0]: uiHandler has no operation showPauseDialog"}},
        {"a missing sound",
         inGamePlay([](Json& s) {
             // A sound is named without folder or extension; the message shows the file that it
             // stands for, sounds/GameplayMusic.wav.
             componentOf(objectAt(s, "Audio/gp"), "AudioSource")["clip"] = {{"sound", "GameplayMusic"}};
         }),
         {"scenes/gamePlay.json: Audio/gp/AudioSource.clip: no sounds/GameplayMusic.wav in the content"}},
        {"an unset sound player",
         inGamePlay([](Json& s) { componentOf(objectAt(s, "Audio"), "soundManagerGamePlay").erase("heyStop"); }),
         {"scenes/gamePlay.json: Audio/soundManagerGamePlay.heyStop: not set"}},
        {"the alarm level storing its robber count",
         inGamePlay([](Json& s) { componentOf(objectAt(s, "GameManager"), "GameHandler")["totalCriminals"][16] = 11; }),
         {"scenes/gamePlay.json: GameManager/GameHandler.totalCriminals[16]: is 11; level 16 stores 12 for its 11 "
          "robbers (it ends by the alarm)"}},
        {"a stage holding another count than its entry",
         inGamePlay([](Json& s) {
             // One edit upsets two checks. Stage 1 holds one robber but its entry now says 2, and
             // the entries add up to 1 + 2 = 3 while totalCriminals[17] still says 2.
             componentOf(objectAt(s, "GameManager"), "GameHandler")["specialStageEnemyCount"] = {1, 2};
         }),
         {"scenes/gamePlay.json: GameManager/GameHandler.specialStageEnemyCount[1]: is 2, stage 1 holds 1 robber",
          "scenes/gamePlay.json: GameManager/GameHandler.totalCriminals[17]: is 2, the stages add up to 3"}},
        {"the stages without a starter",
         inGamePlay([](Json& s) { objectAt(s, "Levels/Level17")["children"].erase(2); }),
         {"scenes/gamePlay.json: Levels/Level17: nothing calls GameHandler.setSpecialLevel; the stages of level 17 "
          "never start"}},
        {"a completion caller on a kill level",
         inGamePlay([](Json& s) {
             // Taken as a copy, not a reference, so level 0 keeps its takedown and raises no
             // problem of its own. Only the duplicate under level 2 is at fault.
             Json takedown = objectAt(s, "Levels/Level0/Takedown");
             objectAt(s, "Levels/Level2")["children"].push_back(takedown);
         }),
         {"scenes/gamePlay.json: Levels/Level2/Takedown/Animation: calls callLevelComplete on level 2 (only levels 0 "
          "and 1 may)"}},
        {"stealth robbers of two factions",
         inGamePlay([](Json& s) { componentOf(objectAt(s, "Levels/Level1/Robbers/Robber2"), "AI")["factionNum"] = 3; }),
         {"scenes/gamePlay.json: Levels/Level1: the robbers of stealth level 1 belong to more than one faction"}},
        {"a level saved active",
         inGamePlay([](Json& s) { objectAt(s, "Levels/Level3")["active"] = true; }),
         {"scenes/gamePlay.json: Levels/Level3: level 3 is active in the saved scene"}},
        {"a control saved active that stealth levels never hide",
         inGamePlay([](Json& s) { objectAt(s, "HUD/Controls/Fire").erase("active"); }),
         {"scenes/gamePlay.json: HUD/uiHandler.controls[1]: HUD/Controls/Fire is active in the saved scene (only "
          "entries 0 and 3 may be)"}},
        {"an objective text with a word of its own",
         inGamePlay([](Json& s) {
             // Eighteen texts, one per level, so that the length of the list is right and each
             // entry is reported for its wording alone.
             Json texts = Json::array();
             for (int i = 0; i < 18; ++i) texts.push_back("x");
             Json& hud = componentOf(objectAt(s, "HUD"), "uiHandler");
             hud["objectiveTexts"] = texts;
         }),
         objectiveMismatchLines()},
        {"an objective text field holding text",
         inGamePlay([](Json& s) { componentOf(objectAt(s, "HUD/Objective/ObjText"), "Text")["text"] = "Go"; }),
         {"scenes/gamePlay.json: HUD/Objective/ObjText/Text.text: the objective text must be empty in the saved "
          "scene, holds \"Go\""}},
        {"a hostage off the hostage layer",
         inGamePlay([](Json& s) { objectAt(s, "Levels/Level14/Hostage/Body")["layer"] = 13; }),
         {"scenes/gamePlay.json: Levels/Level14/Hostage/Body: tagged \"Hostage\" but on layer 13 (hostages are on "
          "layer 26)"}},
        {"a robber without its walk clip",
         inGamePlay([](Json& s) {
             // The list is replaced whole, so the other clips are named again. Leaving out more
             // than "Walk" could add further problems to a case that expects one.
             componentOf(objectAt(s, "Levels/Level9/Robber"), "Animation")["clips"] =
                 Json::array({{{"clip", "Idle"}}, {{"clip", "Run"}}, {{"clip", "Fire"}}});
         }),
         {"scenes/gamePlay.json: Levels/Level9/Robber/AI.objectWithAnims: the Animation of Levels/Level9/Robber does "
          "not hold \"Walk\""}},
        {"a breach trigger that is solid",
         inGamePlay(
             [](Json& s) { componentOf(objectAt(s, "Levels/Level14/Breach"), "BoxCollider")["isTrigger"] = false; }),
         {"scenes/gamePlay.json: Levels/Level14/Breach/doorOpen: the object has no trigger collider (isTrigger)"}},
        {"a stage fade template without a fade",
         inGamePlay([](Json& s) {
             // BankCrosshair is a template the folder does have, so the reference itself resolves
             // and what is reported is the missing ScreenFade, not a missing template.
             componentOf(objectAt(s, "GameManager"),
                         "GameHandler")["levelLoadFadeObj"] = {{"template", "BankCrosshair"}};
         }),
         {"scenes/gamePlay.json: GameManager/GameHandler.levelLoadFadeObj: template \"BankCrosshair\" has no "
          "ScreenFade on its root"}},
        {"a splash handing over to another scene",
         [](const fs::path& dir) {
             // The valid folder's two scenes are gamePlay and MainMenu, so this adds a third. It
             // needs a single object whose SplashVideo names the wrong next scene.
             writeJson(
                 dir / "scenes" / "Splash.json",
                 {{"objects",
                   {{{"name", "Splash"}, {"components", {{{"type", "SplashVideo"}, {"sceneToLoad", "Menu"}}}}}}}});
         },
         {"scenes/Splash.json: Splash/SplashVideo.sceneToLoad: is \"Menu\"; the splash hands over to \"MainMenu\""}},
        {"a clip file that does not parse",
         [](const fs::path& dir) { std::ofstream(dir / "clips" / "Broken.json") << "{\"length\": }"; },
         {"clips/Broken.json: line 1, column 12: bad JSON: syntax error while parsing value - unexpected '}'; "
          "expected '[', '{', or a literal"}},
        // As deep as the probe's files, which crashed the check: refused at the limit instead. The
        // template nests 13,000 children, the scene's objects go on past the limit in a field.
        {"content nested past any real file's depth",
         [](const fs::path& dir) {
             // The opening text takes 24 columns and its brace is level 1, so the first bracket,
             // in column 25, is level 2. Level 257, the first past the limit, is therefore at
             // column 280, as expected below.
             std::ofstream(dir / "clips" / "Deep.json")
                 << R"({"length": 1, "curves": )" << std::string(100000, '[') << std::string(100000, ']') << "}";
             std::ofstream deep(dir / "templates" / "Deep.json");
             // Each round writes 29 characters and opens two levels, an object and its array.
             // After 128 rounds that is 256 levels in 3712 characters, so the brace at column 3713
             // is the first one too deep.
             for (int i = 0; i < 13000; ++i) deep << R"({"name": "Box", "children": [)";
             deep << R"({"name": "Box"})";
             for (int i = 0; i < 13000; ++i) deep << "]}";
         },
         {"clips/Deep.json: line 1, column 280: nested deeper than 256 levels",
          "templates/Deep.json: line 1, column 3713: nested deeper than 256 levels"}},
        {"an input map without a button the game reads",
         [](const fs::path& dir) {
             std::ofstream(dir / "input.json") << R"({"buttons": [{"name": "Reload", "keys": ["r"]}]})";
         },
         missingButtonLines()},
        {"a subtitle for a sound there is not",
         [](const fs::path& dir) {
             // Written as raw text into the copy. The speaker and the words are there, so the
             // sound that does not exist is the only thing to report.
             std::ofstream(dir / "subtitles.json") << R"({"lines": {"Nobody": {"speaker": "Robber", "text": "Hey!"}}})";
         },
         {"subtitles.json: lines.\"Nobody\": no sound sounds/Nobody.wav for this line"}},
        {"a subtitle with no words",
         [](const fs::path& dir) {
             // There is still no sound for "Nobody", but the expected report has one line only: an
             // entry without words is reported for that and not for its sound as well.
             std::ofstream(dir / "subtitles.json") << R"({"lines": {"Nobody": {"speaker": "Robber"}}})";
         },
         {"subtitles.json: lines.\"Nobody\".text: the line is empty"}},
        {"no main menu",
         [](const fs::path& dir) { fs::remove(dir / "scenes" / "MainMenu.json"); },
         {"scenes/MainMenu.json: missing (the game loads this scene by name)"}},
        {"an input record without the on-screen stick",
         inGamePlay([](Json& s) { componentOf(objectAt(s, "Player"), "InputControl").erase("joystickValue"); }),
         {"scenes/gamePlay.json: Player/InputControl.joystickValue: not set (the on-screen stick: without it the "
          "stick moves nothing)"}},
        {"an input record without the camera turner",
         inGamePlay([](Json& s) { componentOf(objectAt(s, "Player"), "InputControl").erase("rc"); }),
         {"scenes/gamePlay.json: Player/InputControl.rc: not set (the touch camera's RotateCamera: the camera area "
          "turns nothing, and the sniper's zoom cannot slow it)"}},
        {"a camera turner that turns nothing",
         inGamePlay(
             [](Json& s) { componentOf(objectAt(s, "Player/CameraRig"), "RotateCamera").erase("OriginTransform"); }),
         {"scenes/gamePlay.json: Player/CameraRig/RotateCamera.OriginTransform: not set (the node the touch area "
          "turns)"}},
        {"a weapon without its model",
         inGamePlay([](Json& s) {
             // Erasing the key tests a field that was never filled in. A reference that leads
             // nowhere is a different problem with a different message, as in the first case of
             // the table.
             componentOf(objectAt(s, "Player/CameraRig/MainCamera/Weapons/Pistol"), "WeaponBehavior")
                 .erase("weaponMesh");
         }),
         {"scenes/gamePlay.json: Player/CameraRig/MainCamera/Weapons/Pistol/WeaponBehavior.weaponMesh: not set (the "
          "model that plays \"Fire\", \"Reload\", \"Ready\")"}},
        {"a weapon's model without its reload",
         inGamePlay([](Json& s) {
             // Here the model is set and found, but its Animation lacks one of the three clips a
             // weapon plays. "Fire" and "Ready" stay, so that only "Reload" is named.
             componentOf(objectAt(s, "Player/CameraRig/MainCamera/Weapons/Pistol/Model"), "Animation")["clips"] =
                 Json::array({{{"clip", "Fire"}}, {{"clip", "Ready"}}});
         }),
         {"scenes/gamePlay.json: Player/CameraRig/MainCamera/Weapons/Pistol/WeaponBehavior.weaponMesh: the "
          "Animation of Player/CameraRig/MainCamera/Weapons/Pistol/Model does not hold \"Reload\""}},
        {"a weapon loaded a round at a time whose model cannot settle",
         inGamePlay([](Json& s) {
             // The model's clips are untouched. Loading one round at a time makes "Neutral" a
             // required clip as well, and the pistol's model, which passes in the valid folder,
             // does not have it.
             componentOf(objectAt(s, "Player/CameraRig/MainCamera/Weapons/Pistol"),
                         "WeaponBehavior")["bulletsToReload"] = 1;
         }),
         {"scenes/gamePlay.json: Player/CameraRig/MainCamera/Weapons/Pistol/WeaponBehavior.weaponMesh: the "
          "Animation of Player/CameraRig/MainCamera/Weapons/Pistol/Model does not hold \"Neutral\""}},
        {"a sprint pose that loops",
         [](const fs::path& dir) {
             // The clip file is written before the weapon refers to it. It goes on the weapon's
             // own Animation, not on that of its Model child, and the loop is its only fault.
             writeJson(dir / "clips" / "RifleSprinting.json", {{"length", 0.6}, {"wrapMode", "loop"}});
             editJson(dir / "scenes" / "gamePlay.json", [](Json& s) {
                 componentOf(objectAt(s, "Player/CameraRig/MainCamera/Weapons/Pistol"), "Animation")["clips"] =
                     Json::array({{{"clip", "RifleSprinting"}}});
             });
         },
         {"scenes/gamePlay.json: Player/CameraRig/MainCamera/Weapons/Pistol/Animation: clip \"RifleSprinting\" wraps "
          "as loop: the sprint pose must hold its end (once or clampForever), or a raised weapon reads as lowered "
          "every other pass and its bursts and fire-mode key stop"}},
        {"no reticles",
         inGamePlay([](Json& s) {
             // Both reticles are cleared in one edit, and each is reported on its own line. The
             // check that the two differ adds no third line.
             Json& player = componentOf(objectAt(s, "Player"), "FPSPlayer");
             player.erase("aimingReticle");
             player["enemyAimingReticle"] = "";
         }),
         {"scenes/gamePlay.json: Player/FPSPlayer.aimingReticle: not set (a crosshair sprite; the crosshair "
          "switches between the two)",
          "scenes/gamePlay.json: Player/FPSPlayer.enemyAimingReticle: not set (a crosshair sprite; the crosshair "
          "switches between the two)"}},
        {"one reticle for both",
         inGamePlay([](Json& s) { componentOf(objectAt(s, "Player"), "FPSPlayer")["enemyAimingReticle"] = "Aim"; }),
         {"scenes/gamePlay.json: Player/FPSPlayer.enemyAimingReticle: is \"Aim\", the same sprite as aimingReticle: "
          "a robber under the crosshair would not show"}},
        {"a reticle the content has no sprite for",
         [](const fs::path& dir) { fs::remove(dir / "sprites" / "OnTarget.png"); },
         {"scenes/gamePlay.json: Player/FPSPlayer.enemyAimingReticle: no sprites/OnTarget.png in the content"}},
        {"a store dialog without its store",
         inGamePlay([](Json& s) { removeComponent(objectAt(s, "HUD/Store"), "StoreScript"); }),
         {"scenes/gamePlay.json: HUD/uiHandler.storeDialogue: HUD/Store has no StoreScript (the store it opens "
          "sells nothing)"}},
        {"a stage start drawn over the dialogs",
         inGamePlay(
             [](Json& s) { componentOf(objectAt(s, "Levels/Level17/StartCanvas"), "Canvas")["sortingOrder"] = 1; }),
         {"scenes/gamePlay.json: Levels/Level17/StartCanvas/Go: draws over the dialogs HUD/Objective, HUD/Pause, "
          "HUD/LevelFail, HUD/LevelComplete, HUD/Store, HUD/AfterResume, HUD/Loading (a dialog must draw over every "
          "control and prompt: UI draws in scene order, a canvas of a higher sortingOrder over a lower one)"}},
        {"a dialog drawn under a control",
         inGamePlay([](Json& s) {
             // The pause dialog moved in front of the skip button: the button comes later, on top.
             Json& hud = objectAt(s, "HUD")["children"];
             // Looks the child up afresh at each use, because erasing and inserting invalidate
             // earlier iterators. The name must be among the HUD's children, since the result is
             // used without a test for the end.
             auto named = [&hud](const char* name) {
                 return std::find_if(hud.begin(), hud.end(), [name](const Json& o) { return o["name"] == name; });
             };
             // Copied out before the erase, which destroys the original. Inserting the copy ahead
             // of SkipButton makes the button the later of the two in scene order, and so the one
             // drawn on top.
             Json pause = *named("Pause");
             hud.erase(named("Pause"));
             hud.insert(named("SkipButton"), pause);
         }),
         {"scenes/gamePlay.json: HUD/SkipButton: draws over the dialogs HUD/Pause (a dialog must draw over every "
          "control and prompt: UI draws in scene order, a canvas of a higher sortingOrder over a lower one)"}},
        {"a stage start over a control",
         inGamePlay([](Json& s) {
             // Both anchors go to the same point, which brings the prompt over the Fire control.
             // Its canvas keeps its sorting order, so no complaint about drawing over the dialogs
             // comes with it.
             componentOf(objectAt(s, "Levels/Level17/StartCanvas/Go"), "RectTransform")["anchorMin"] = {0.9, 0.3};
             componentOf(objectAt(s, "Levels/Level17/StartCanvas/Go"), "RectTransform")["anchorMax"] = {0.9, 0.3};
         }),
         {"scenes/gamePlay.json: Levels/Level17/StartCanvas/Go: overlaps HUD/Controls/Fire on screen (a set-piece "
          "prompt must leave the controls and counters clear)"}},
    };
    return cases;
}

// Compares whole reports, so a breakage that sets off an additional check fails just like one that
// goes unnoticed. The expectations do not stop the test, so a failing case still has its copy
// removed and the next one runs.
TEST(Validator, EachBreakageGivesItsOwnMessage) {
    int i = 0;
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.name);
        const fs::path dir = copyOfValid("case" + std::to_string(i++));
        c.breakIt(dir);
        const Outcome o = validate(dir);
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(joined(o.problems), joined(c.expected));
        // The leading colon and space keep a count from matching the tail of a larger one: ": 1
        // problem" is not found in ": 11 problems". Stopping before the plural ending lets one
        // check serve for one problem and for many.
        EXPECT_NE(o.summary.find(": " + std::to_string(c.expected.size()) + " problem"), std::string::npos)
            << o.summary;
        fs::remove_all(dir);
    }
}

// Through the command line, as content authors run it: the exit code tells a script the result.
TEST(Validator, CommandLineExitsOneOnProblemsAndZeroWithout) {
    // Starts the game binary, returns its exit code and hands back the printed text through the
    // second parameter, so a failed check can show it.
    auto run = [](const fs::path& dir, std::string& output) {
        const sr::test::GameRun r = sr::test::runGame("--validate --content " + dir.string());
        output = r.output;
        return r.code;
    };
    std::string clean;
    EXPECT_EQ(run(kValid, clean), 0) << clean;
    // A folder without problems prints its summary and nothing else, which makes exactly one line.
    EXPECT_EQ(std::count(clean.begin(), clean.end(), '\n'), 1) << clean;

    const fs::path dir = copyOfValid("cli");
    fs::remove(dir / "scenes" / "MainMenu.json");
    std::string broken;
    EXPECT_EQ(run(dir, broken), 1) << broken;
    // The full output is pinned, singular forms included: with the menu gone the count falls from
    // 2 scenes to "1 scene". Problems name files relative to the content folder, while the summary
    // gives the folder itself.
    EXPECT_EQ(broken,
              "scenes/MainMenu.json: missing (the game loads this scene by name)\nvalidate " + dir.string() +
                  ": 1 problem in 1 file (1 scene, 3 templates, 11 clips, 1 animator, 1 sound, 0 paths, 0 models, 0 "
                  "materials)\n");
    fs::remove_all(dir);
}

// The shipped content, broken the ways an author most often breaks it: each fault is one line
// naming its place, and nothing else in the big scene is reported with it.
TEST(Validator, TheShippedContentBrokenOneWayGivesOneLine) {
    // The folder is only read here. Each breakage is applied to a temporary copy, so a failing
    // case cannot damage the content.
    const fs::path shipped = STRONGROOM_CONTENT_DIR;
    // Like BrokenCase, but with one line in place of a report. A start is enough to pin the place
    // and the fault, and leaves out details such as how far a robber is from the mesh.
    struct Case {
        const char* name;
        Breakage breakIt;
        const char* line;  // the line, or its start
    };
    const Case cases[] = {
        {"dangling reference",
         inGamePlay([](Json& scene) {
             // The reference names an object and a component on it. The object is looked for
             // first: the report is about the path, although GameHandler is a real type.
             componentOf(objectAt(scene, "Levels/Level2/Robber1"), "CharacterDamage")["gameHandlerScript"] =
                 Json{{"ref", "GameManager/Nowhere"}, {"component", "GameHandler"}};
         }),
         "scenes/gamePlay.json: Levels/Level2/Robber1/CharacterDamage.gameHandlerScript: no object at "
         "\"GameManager/Nowhere\""},
        {"clip event nobody receives",
         [](const fs::path& dir) {
             // Only the operation of the first event is renamed; its time and the other events
             // stay. The clip has to have at least one event for this to work.
             editJson(dir / "clips" / "BreachScene.json",
                      [](Json& clip) { clip["events"][0]["op"] = "noSuchReceiver"; });
         },
         "scenes/gamePlay.json: Levels/Level14/Breach/Animation: clip \"BreachScene\" event \"noSuchReceiver\""},
        {"a level one robber short",
         inGamePlay([](Json& scene) {
             // The robber is found by name and not by position, so the case does not depend on
             // where he stands among the level's children. Afterwards the level holds 2 robbers
             // against a stored 3.
             Json& kids = objectAt(scene, "Levels/Level2")["children"];
             for (auto it = kids.begin(); it != kids.end(); ++it) {
                 if ((*it)["name"] == "Robber1") {
                     kids.erase(it);
                     // The erase has made the iterator invalid, so the loop must end before it is
                     // advanced.
                     break;
                 }
             }
         }),
         "scenes/gamePlay.json: GameManager/GameHandler.totalCriminals[2]: is 3, level 2 holds 2 robbers"},
        {"a robber off the navigation mesh",
         inGamePlay([](Json& scene) {
             // Far off the floor in both directions. The expected line stops before the bracketed
             // distance, so it fits either wording of the message.
             objectAt(scene, "Levels/Level2/Robber2")["transform"]["position"] = Json::array({60, 0, 60});
         }),
         "scenes/gamePlay.json: Levels/Level2/Robber2: robber not on the navigation mesh"},
        {"the stick left out of the input record",
         inGamePlay([](Json& scene) { componentOf(objectAt(scene, "Player"), "InputControl").erase("joystickValue"); }),
         "scenes/gamePlay.json: Player/InputControl.joystickValue: not set"},
        {"the camera turner left out of the input record",
         inGamePlay([](Json& scene) { componentOf(objectAt(scene, "Player"), "InputControl").erase("rc"); }),
         "scenes/gamePlay.json: Player/InputControl.rc: not set"},
        {"a gun without its model",
         inGamePlay([](Json& scene) {
             componentOf(objectAt(scene, "Player/CameraRig/MainCamera/Weapons/SeekRifle"), "WeaponBehavior")
                 .erase("weaponMesh");
         }),
         "scenes/gamePlay.json: Player/CameraRig/MainCamera/Weapons/SeekRifle/WeaponBehavior.weaponMesh: not set"},
        {"no crosshair sprite",
         inGamePlay([](Json& scene) { componentOf(objectAt(scene, "Player"), "FPSPlayer").erase("aimingReticle"); }),
         "scenes/gamePlay.json: Player/FPSPlayer.aimingReticle: not set"},
        {"level 17's start over the dialogs",
         inGamePlay([](Json& scene) {
             // Raising the canvas by itself is enough: a canvas with a higher order is drawn over
             // a lower one wherever it stands in the scene. HUD/Objective is the first dialog
             // listed, and the expected text ends there.
             componentOf(objectAt(scene, "Levels/Level17/StageStart"), "Canvas")["sortingOrder"] = 1;
         }),
         "scenes/gamePlay.json: Levels/Level17/StageStart/Go: draws over the dialogs HUD/Objective"},
        {"level 17's start over RUN",
         inGamePlay([](Json& scene) {
             // The reference stays valid for both assignments because they replace values inside
             // the component and do not resize the arrays that lead to it.
             Json& rect = componentOf(objectAt(scene, "Levels/Level17/StageStart/Go"), "RectTransform");
             rect["anchorMin"] = Json::array({0.2, 0.5});
             rect["anchorMax"] = Json::array({0.2, 0.5});
         }),
         "scenes/gamePlay.json: Levels/Level17/StageStart/Go: overlaps HUD/Controls/Sprint on screen"},
        {"the lights-out box over the kill counter",
         inGamePlay([](Json& scene) {
             // The same overlap rule applied between two elements of the HUD itself, with no
             // separate canvas involved.
             Json& rect = componentOf(objectAt(scene, "HUD/SearchLightTimer"), "RectTransform");
             rect["anchorMin"] = Json::array({0.5, 0.96});
             rect["anchorMax"] = Json::array({0.5, 0.96});
         }),
         "scenes/gamePlay.json: HUD/SearchLightTimer: overlaps HUD/CriminalCount on screen"},
        {"a caption the light switch's tap leaves behind",
         inGamePlay([](Json& scene) {
             // Gives the button a child that has its own Text. The report is about that child,
             // which draws by itself under the button.
             objectAt(scene, "HUD/SearchLightButton")["children"] =
                 Json::array({{{"name", "Label"},
                               {"components",
                                Json::array({{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", "LIGHTS"}}})}}});
         }),
         "scenes/gamePlay.json: HUD/SearchLightButton/Label: draws on its own under HUD/SearchLightButton"},
    };
    // The shipped folder has to pass untouched, or its own problems would be counted with each
    // breakage below. A failure here ends the test, since the cases could show nothing then.
    ASSERT_EQ(validate(shipped).code, 0);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Named like the copies of the small folder but with "shipped" and a number, so the two
        // sets cannot collide. The copying is done here because copyOfValid copies the fixture
        // only.
        const fs::path dir = fs::temp_directory_path() /
                             ("sr-validate-" + std::to_string(::getpid()) + "-shipped" + std::to_string(i++));
        fs::remove_all(dir);
        fs::copy(shipped, dir, fs::copy_options::recursive);
        c.breakIt(dir);
        const Outcome o = validate(dir);
        EXPECT_EQ(o.code, 1);
        // Has to stop the test on failure, because the next check reads problems[0], which does
        // not exist in an empty list. It also proves that the fault brought no second line with
        // it.
        ASSERT_EQ(o.problems.size(), 1u) << joined(o.problems);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the problem begins with the expected text.
        EXPECT_EQ(o.problems[0].rfind(c.line, 0), 0u) << o.problems[0];
        fs::remove_all(dir);
    }
}

}  // namespace
