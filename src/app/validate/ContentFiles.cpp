/*
 * Reads a content folder's clips, animators, sounds, paths, templates, input map and subtitles,
 * and sends what the readers refuse to the Report. In the folders of many files a failure moves on
 * to the next file, so one run reports them all. Accepted clips, animators, sounds and templates
 * are kept in ContentFiles under the file's stem for later lookup; paths, the input map and
 * subtitles are checked and then dropped. Order matters: animators look up clips, and subtitles
 * look up sounds.
 */
#include "app/validate/ContentFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/validate/Report.h"
#include "client/Subtitles.h"
#include "platform/engine/ContentFile.h"
#include "platform/engine/SceneLoader.h"
#include "platform/pathmover.h"

namespace sr::app::validate {

namespace {

// Every name the game reads through the input map; a section the file brings replaces the
// built-in one, so it must bring all of them.
constexpr const char* kAxes[] = {
    "Joystick Move X",
    "Joystick Move Y",
    "Joystick Look X",
    "Joystick Look Y",
    "Mouse X",
    "Mouse Y",
    "Xbox L Trigger",
    "Xbox Dpad X",
    "Xbox Dpad Y",
    "Mouse Scroll Wheel",
};
// Matched exactly, case and spaces included, against the "name" of the entries in the file's
// buttons section.
constexpr const char* kButtons[] = {
    "Reload",
    "Fire Mode",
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
    "Select Weapon 0",
};

// Problems with a place after the file label ("clips/X.json: events[2].time: ...") are kept
// as they are; anything else gets the label in front.
void addReaderLine(Report& report, const std::string& label, const std::string& line) {
    if (line.compare(0, label.size() + 2, label + ": ") == 0) {
        report.addLoaderLine(label, line);
    } else {
        report.add(label, "", line);
    }
}

void readClips(ContentFiles& files, Report& report) {
    for (const std::string& name : contentNames(files.dir, "clips", ".json")) {
        const std::string label = "clips/" + name + ".json";
        nlohmann::json doc;
        std::string error;
        if (!readContentJson(files.dir / "clips" / (name + ".json"), label, doc, error)) {
            addReaderLine(report, label, error);
            continue;
        }
        // Errors and the clip are handled apart: if the parser returns a clip along with errors,
        // it is both reported and kept, so later lookups still find it.
        std::vector<std::string> errors;
        auto clip = parseAnimationClip(doc, name, label, errors);
        for (const auto& e : errors) addReaderLine(report, label, e);
        if (clip) files.clips.emplace(name, std::move(*clip));
    }
}

void readAnimators(ContentFiles& files, Report& report) {
    // Holds the names of refused files too, so a name found here but not in the animators map
    // means a file that could not be used, not a missing one.
    files.animatorNames = contentNames(files.dir, "animators", ".json");
    for (const std::string& name : files.animatorNames) {
        const std::string label = "animators/" + name + ".json";
        nlohmann::json doc;
        std::string error;
        if (!readContentJson(files.dir / "animators" / (name + ".json"), label, doc, error)) {
            addReaderLine(report, label, error);
            continue;
        }
        std::vector<std::string> errors;
        // The callback hands out pointers into files.clips. Map nodes stay put when others are
        // added, so the pointers hold as long as the clips are neither erased nor replaced.
        auto graph = parseAnimatorController(
            doc, label, [&files](const std::string& clip) { return files.clip(clip); }, errors);
        for (const auto& e : errors) addReaderLine(report, label, e);
        if (graph) files.animators.emplace(name, std::move(*graph));
    }
}

void readSounds(ContentFiles& files, Report& report) {
    for (const std::string& name : contentNames(files.dir, "sounds", ".wav")) {
        const std::string label = "sounds/" + name + ".wav";
        std::string error;
        // The loaded clip serves as a yes or no here; its name is what is kept.
        if (AudioClip::loadWav(name, files.dir / "sounds" / (name + ".wav"), label, error)) {
            files.sounds.insert(name);
        } else {
            addReaderLine(report, label, error);
        }
    }
}

// The path data is dropped after each file: loading it is the whole test.
void readPaths(ContentFiles& files, Report& report) {
    for (const std::string& name : contentNames(files.dir, "paths", ".json")) {
        pathmover::PathData data;
        std::string error;
        if (!pathmover::loadPathFile(files.dir, name, data, error))
            addReaderLine(report, "paths/" + name + ".json", error);
    }
}

void readTemplates(Engine& engine, ContentFiles& files, Report& report) {
    // One scene takes in the templates of all files. The map holds plain pointers to their roots,
    // so this scene must live as long as they are used.
    files.templateScene = std::make_unique<Scene>(engine, "(templates)");
    for (const std::string& name : contentNames(files.dir, "templates", ".json")) {
        const std::string label = "templates/" + name + ".json";
        nlohmann::json doc;
        std::string error;
        if (!readContentJson(files.dir / "templates" / (name + ".json"), label, doc, error)) {
            addReaderLine(report, label, error);
            continue;
        }
        // A fresh loader for each file keeps its error list to that file, which the test before
        // the emplace relies on.
        SceneLoader loader(*files.templateScene, engine.registry(), files.dir, label);
        GameObject* root = loader.loadObject(doc, nullptr);
        for (const auto& e : loader.errors()) addReaderLine(report, label, e);
        // Stricter than for clips: a single loader error leaves the template out, and templateRoot
        // then gives null for that name.
        if (root && loader.errors().empty()) files.templates.emplace(name, root);
    }
}

void readInput(ContentFiles& files, Report& report) {
    const auto file = files.dir / "input.json";
    std::error_code ec;
    // Without a file the game uses its built-in map, which has every name.
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A private reader, so the check neither changes the engine's map nor needs its log.
    Log log;
    log.toStderr = false;
    std::vector<std::string> errors;
    // The sink must be in place before loadConfigText, since the reader's problems are picked up
    // from the log; levels other than Error are dropped.
    log.addSink([&errors](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    Time time;
    Input input;
    input.attach(log, time);
    const bool ok = input.loadConfigText(text.str(), "input.json");
    for (const auto& e : errors) addReaderLine(report, "input.json", e);
    if (!ok) return;
    // Parses the same text again to see which sections the file itself brings. With exceptions
    // off, a failed parse gives a discarded value, which is not an object, so the lambda below
    // returns at once.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    // Taking the names by reference keeps them an array of known length, so one lambda serves both
    // the 10 axes and the 31 buttons. A section the file leaves out is skipped, since nothing
    // replaces the built-in one.
    auto requireNames = [&](const char* section, const char* what, const auto& names) {
        if (!doc.is_object() || !doc.contains(section) || !doc[section].is_array()) return;
        std::set<std::string> present;
        for (const auto& e : doc[section]) {
            if (e.is_object() && e.contains("name") && e["name"].is_string())
                present.insert(e["name"].get<std::string>());
        }
        for (const char* n : names) {
            if (!present.count(n))
                report.add("input.json", section, std::string("no ") + what + " \"" + n + "\" (the game reads it)");
        }
    };
    requireNames("axes", "axis", kAxes);
    requireNames("buttons", "button", kButtons);
}

// The desktop client's subtitles: the file reads, and every line is of a sound there is.
void readSubtitles(const ContentFiles& files, Report& report) {
    const auto file = files.dir / "subtitles.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    client::SubtitleTable table;
    std::string error;
    if (!table.load(file, "subtitles.json", error)) {
        addReaderLine(report, "subtitles.json", error);
        return;
    }
    for (const auto& [clip, line] : table.lines()) {
        // A sound that failed to load is not in the set either, so its subtitle line is reported
        // as well.
        if (!files.sounds.count(clip)) {
            report.add("subtitles.json", "lines.\"" + clip + "\"", "no sound sounds/" + clip + ".wav for this line");
        }
    }
}

}  // namespace

// Null when no clip of that name was kept. The pointer goes into the map and lasts as long as its
// entry.
const AnimationClip* ContentFiles::clip(const std::string& name) const {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : &it->second;
}

const AnimatorController* ContentFiles::animator(const std::string& name) const {
    auto it = animators.find(name);
    return it == animators.end() ? nullptr : &it->second;
}

GameObject* ContentFiles::templateRoot(const std::string& name) const {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second;
}

std::set<std::string> contentNames(const std::filesystem::path& dir, const std::string& folder,
                                   const std::string& extension) {
    std::set<std::string> out;
    std::error_code ec;
    // A missing folder sets ec at once and gives an empty set, with nothing reported. If an
    // increment fails, the loop ends with the names found so far. Subfolders are not entered.
    for (std::filesystem::directory_iterator it(dir / folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The extension must match in case, and just the last one is cut off: "intro.v2.json"
        // gives "intro.v2".
        if (it->is_regular_file(ec) && it->path().extension() == extension) out.insert(it->path().stem().string());
    }
    return out;
}

// Expects files.dir to be set and the maps to be empty, as emplace keeps an entry that is already
// there. Scenes are listed by name, not opened. With animators before clips the clip lookups would
// find nothing; with subtitles before sounds every subtitle line would be reported.
void readContentFiles(Engine& engine, ContentFiles& files, Report& report) {
    files.sceneNames = contentNames(files.dir, "scenes", ".json");
    readClips(files, report);
    readAnimators(files, report);
    readSounds(files, report);
    readPaths(files, report);
    readTemplates(engine, files, report);
    readInput(files, report);
    readSubtitles(files, report);
}

}  // namespace sr::app::validate
