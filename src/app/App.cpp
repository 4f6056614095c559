/*
 * Turns the command line into one run of the game and returns its exit code. The words are checked
 * and parsed into one Options value; a content check returns at once, while the other runs get a
 * data folder, an engine with its components and run values registered, and a trace if asked. From
 * there one path is taken: the bot, a script, the window, a tape or recording without a window, or
 * a plain fixed-rate loop. Registration has to come before any scene is loaded, and the level has
 * to be set before its scene. Once the engine runs, each path ends in traceChecked, so a damaged
 * trace changes the exit code.
 */
#include "app/App.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>

#include "app/AudioScriptCommands.h"
#include "app/DeviceScriptCommands.h"
#include "app/PlayerScriptCommands.h"
#include "app/ScriptRunner.h"
#include "app/UiScriptCommands.h"
#include "app/autoplay/Autoplay.h"
#include "app/demo/DemoRegistration.h"
#include "app/validate/Validator.h"
#include "client/ClientMain.h"
#include "client/HeadlessReplay.h"
#include "game/GameRegistration.h"
#include "platform/engine.h"
#include "platform/kit.h"
#include "platform/pathmover.h"
#include "platform/services.h"
#include "platform/touch.h"

namespace sr::app {

namespace {

constexpr const char* kDefaultScene = "Splash";
// At the default 60 fps this is 5 s of game time: 300 / 60.
constexpr long kDefaultHeadlessFrames = 300;
constexpr long kDefaultScreenshotFrames = 60;

// Values as parsed, with marks for "not given": -1 in frames and level, an empty word in the text
// options. The checks in run() refuse negative numbers and most empty words, so a user cannot type
// a mark by accident.
struct Options {
    bool headless = false;
    bool verbose = false;
    std::string scene = kDefaultScene;
    long frames = -1;
    double fps = 60;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string trace;
    std::string script;
    std::string content;
    bool validate = false;
    std::string autoplay;
    std::string screenshot;
    int level = -1;
    bool frameTime = false;
    long frameTimeFrom = 0;
    std::string inputTape;
    std::string recordInput;
    bool reportCamera = false;
    bool houseAds = false;
    std::string quality;
    std::string view;
};

// The content installed beside the binary (PREFIX/bin/strongroom reads PREFIX/share/strongroom/
// content), so an installed copy never depends on the tree it was built in; a binary still in
// its build folder has none there and reads the source tree's.
std::string defaultContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    // The link names the running binary whatever the current folder is. Without it, argv[0] helps
    // only when it holds a slash: a bare word was found through PATH, and resolving it against the
    // current folder would point at the wrong place.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0 && std::string_view(argv0).find('/') != std::string_view::npos) {
        exe = fs::weakly_canonical(fs::path(argv0), ec);
    }
    // ec still holds the failed link read when argv[0] could not stand in for it, and is cleared
    // when weakly_canonical succeeds, so one test covers both ways of finding the binary.
    if (!ec && !exe.empty()) {
        const fs::path installed = (exe.parent_path() / STRONGROOM_INSTALLED_CONTENT).lexically_normal();
        // Looks for the scenes folder inside, so an empty or unrelated folder of that name is not
        // taken for content. A failed lookup counts as absent, since this overload reports through
        // ec instead of throwing.
        if (fs::is_directory(installed / "scenes", ec)) return installed.string();
    }
    return STRONGROOM_CONTENT_DIR;
}

// The options a recorded tape's replay must be given too, for its head.
std::string recordedWith(const Options& o, const std::string& defaultContent) {
    // The level is asked first because run() has by then replaced the scene with gamePlay, which
    // alone would not bring the mission back. Level 3 with the default seed gives "--level 3
    // --seed 1".
    std::string words = o.level >= 0 ? "--level " + std::to_string(o.level) : "--scene " + o.scene;
    words += " --seed " + std::to_string(o.seed);
    if (o.content != defaultContent) words += " --content " + o.content;
    if (o.houseAds) words += " --house-ads";
    return words;
}

// An empty variable counts as unset. With XDG_DATA_HOME empty and HOME=/home/u the result is
// /home/u/.local/share/strongroom; with neither, a folder under the current one.
std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "strongroom";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "strongroom";
    }
    return std::filesystem::current_path() / "strongroom-data";
}

// The option values are checked as words, before CLI11 converts them: its conversions let a
// minus sign wrap round to a huge seed, read an empty word as 0, and let NaN through a range
// (whereupon the fixed step never ends). Each refusal says what was wanted and what came, in
// one short line.
std::string gotWord(const std::string& text) { return ", got \"" + Log::printable(text, 40) + "\""; }

// CLI11 takes an empty return as acceptance and other text as the refusal. With max 17, "17"
// passes, "18" fails on the range, and "-1", "1.5" and an empty word fail on the digits.
CLI::Validator wholeNumber(std::uint64_t max) {
    return {[max](std::string& text) -> std::string {
                const bool digits =
                    !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
                std::uint64_t v = 0;
                const char* end = text.data() + text.size();
                if (digits) {
                    const auto r = std::from_chars(text.data(), end, v);
                    // Digits alone are not enough: a number too long for 64 bits comes back with
                    // an error in r.ec and leaves v at 0, which would otherwise pass the range
                    // test.
                    if (r.ec == std::errc() && r.ptr == end && v <= max) return {};
                }
                return "expected a whole number from 0 to " + std::to_string(max) + gotWord(text);
            },
            ""};
}

CLI::Validator finiteNumber(double min, double max) {
    // A stream writes 1000 as "1000", where std::to_string would write "1000.000000" into the help
    // and the refusals.
    const auto bounds = [](double x) {
        std::ostringstream s;
        s << x;
        return s.str();
    };
    const std::string range = bounds(min) + " to " + bounds(max);
    return {[min, max, range](std::string& text) -> std::string {
                double v = 0;
                const char* end = text.data() + text.size();
                const auto r = std::from_chars(text.data(), end, v);
                // from_chars reads "nan" and "inf" as numbers, hence the isfinite test. The end
                // test refuses trailing text such as "60fps", of which only the 60 would be read.
                if (r.ec == std::errc() && r.ptr == end && std::isfinite(v) && v >= min && v <= max) return {};
                return "expected a number from " + range + gotWord(text);
            },
            range};
}

// An empty word is no name: `--data-dir ""` would otherwise quietly mean the default folder.
CLI::Validator nonEmpty(const std::string& what) {
    // The text is captured by value because the validator is kept by the option and runs long
    // after this function has returned.
    return {[what](std::string& text) -> std::string {
                if (!text.empty()) return {};
                return "expected " + what + ", got an empty word";
            },
            ""};
}

// One of the Settings screen's video presets, by the name it shows.
CLI::Validator qualityName() {
    return {[](std::string& text) -> std::string {
                client::QualityPreset preset{};
                if (client::qualityPresetFromName(text, preset)) return {};
                return "expected Low, Medium, High or Ultra" + gotWord(text);
            },
            ""};
}

CLI::Validator fixedView() {
    // The view parsed here is thrown away; the check wants only the parser's verdict and its
    // message. run() parses the same word again when it fills the client's options.
    return {[](std::string& text) -> std::string {
                client::FixedView view;
                std::string error;
                return client::parseFixedView(text, view, error) ? std::string() : Log::printable(error, 80);
            },
            ""};
}

// Reads the environment and opens no connection, so true means a display is named, not that a
// window will open. An empty variable counts as none.
bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

void printSummary(Engine& engine, const std::string& pace, long frames, std::ostream& out) {
    // Counted before anything is printed, because the total on the log line is the sum of the
    // three levels.
    const auto warnings = engine.log().count(LogLevel::Warning);
    const auto errors = engine.log().count(LogLevel::Error);
    out << "Strongroom " << STRONGROOM_VERSION << " (headless)\n";
    out << "  scene       " << engine.scene().name() << "\n";
    out << "  frames      " << frames << " " << pace << " (" << engine.time().time() << " s of game time)\n";
    out << "  objects     " << engine.scene().objectCount() << "\n";
    out << "  log         " << engine.log().count(LogLevel::Info) + warnings + errors << " lines, " << warnings
        << " warnings, " << errors << " errors\n";
    out << "  saved keys  " << (engine.prefs().isPersistent() ? engine.prefs().file().string() : "(in memory)") << "\n";
}

// A trace that lost lines (a full disk) fails the run whatever the game did, since whoever asked for
// it will read it; the exit code is the one for a trace file that cannot be opened at all.
int traceChecked(Engine& engine, int code) {
    // Flushing first brings out a failure on lines still buffered, which writeError could not know
    // of yet. A run that already failed keeps its own code: 1 stays 1, while 0 becomes 2.
    engine.trace().flush();
    const std::string& error = engine.trace().writeError();
    if (error.empty()) return code;
    std::cerr << "strongroom: " << error << "\n";
    return code == 0 ? 2 : code;
}

}  // namespace

// The script commands of the engine's services, added to every runner.
void addServiceScriptCommands(ScriptRunner& runner) {
    // The script fuzz target builds its runner through this function too, so a group of commands
    // added here reaches scenario scripts and the fuzzer alike.
    addAudioScriptCommands(runner);
    addUiScriptCommands(runner);
    addPlayerScriptCommands(runner);
    addDeviceScriptCommands(runner);
}

// Every component class the program knows, registered once here.
void registerAll(Registry& registry) {
    kit::registerKitComponents(registry);
    touch::registerTouchComponents(registry);
    pathmover::registerPathMoverComponents(registry);
    game::registerGameComponents(registry);
    registerDemoComponents(registry);
}

int run(int argc, char** argv) {
    Options o;
    // Kept apart from o.content, which parsing may overwrite: recordedWith compares the two to
    // decide whether a tape's head must name the content folder.
    const std::string defaultContent = defaultContentDir(argc > 0 ? argv[0] : nullptr);
    // Has to be set before the option is added, since capture_default_str copies the variable's
    // value at that moment into the help text.
    o.content = defaultContent;
    CLI::App cli{"Strongroom: clear the bank of armed robbers, mission by mission.", "strongroom"};
    cli.set_version_flag("--version", std::string("Strongroom ") + STRONGROOM_VERSION);
    cli.add_flag("--headless", o.headless, "No window and no sound device; steps the game at a fixed rate");
    cli.add_option("--scene", o.scene, "Scene to start in")->check(nonEmpty("a scene name"))->capture_default_str();
    // The limit is that of long, the type the value is stored in. 0 is accepted and means no
    // frames, which differs from the -1 of an option left out.
    cli.add_option("--frames", o.frames, "Frames to run, then quit")
        ->check(wholeNumber(static_cast<std::uint64_t>(std::numeric_limits<long>::max())));
    // The lower bound keeps 1.0 / fps finite: the step ranges from 1 s at 1 fps down to 1 ms at
    // 1000 fps.
    cli.add_option("--fps", o.fps, "Headless step rate")->check(finiteNumber(1, 1000))->capture_default_str();
    cli.add_option("--seed", o.seed, "Seed of the one random generator")
        ->check(wholeNumber(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    cli.add_option("--data-dir", o.dataDir, "Where saved keys live (default $XDG_DATA_HOME/strongroom)")
        ->check(nonEmpty("a folder"));
    cli.add_option("--trace", o.trace, "Write the event trace (JSON lines) to this file")->check(nonEmpty("a file"));
    cli.add_option("--script", o.script, "Run a scenario script")->check(CLI::ExistingFile);
    cli.add_option("--content", o.content, "Content folder (scenes, templates, ...)")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
    cli.add_flag("--verbose", o.verbose, "Show every log line on stderr, not only warnings and errors");
    cli.add_flag("--validate", o.validate, "Check the content folder and report every problem");
    cli.add_option(
           "--autoplay",
           o.autoplay,
           "Let the bot play: campaign, a level 0..17, fail-spotted, fail-timer, fail-hostage or death-continue")
        ->check(nonEmpty("a mode"));
    cli.add_option("--screenshot",
                   o.screenshot,
                   "Open the window, run --frames frames (default 60) and write the last as a PNG")
        ->check(nonEmpty("a file"));
    cli.add_option("--level", o.level, "Start in a mission at this level (0..17) instead of --scene")
        ->check(wholeNumber(17));
    cli.add_flag("--frame-time",
                 o.frameTime,
                 "In the window: print on exit what a frame cost (mean, 99th percentile, worst, each pass), "
                 "the draw calls, triangles and lights, the scene's loading and the peak memory");
    cli.add_option("--frame-time-from", o.frameTimeFrom, "With --frame-time: count the frames from this one on")
        ->check(wholeNumber(static_cast<std::uint64_t>(std::numeric_limits<long>::max())));
    cli.add_option("--input-tape",
                   o.inputTape,
                   "Play back this input tape (keys, mouse, pad) at its frame times: in the window, or "
                   "with --headless without one")
        ->check(CLI::ExistingFile);
    cli.add_option("--record-input",
                   o.recordInput,
                   "Write this session's keys, mouse and pad, with its frame times, as an input tape")
        ->check(nonEmpty("a file"));
    cli.add_flag("--house-ads",
                 o.houseAds,
                 "Let the simulated ad network fill interstitials and banners with house ads (default: no fill)");
    cli.add_option("--quality",
                   o.quality,
                   "In the window: draw at this video preset (Low, Medium, High, Ultra) "
                   "for this run, whatever the settings say")
        ->check(qualityName());
    cli.add_option("--view",
                   o.view,
                   "In the window: draw every frame from this place, \"X Y Z YAW PITCH\" (metres; degrees, yaw "
                   "about +Y from +Z, pitch up)")
        ->check(fixedView());
    cli.add_flag("--report-camera",
                 o.reportCamera,
                 "In the window: print how far the camera moved and turned, on exit");
    // Help and version requests reach here as exceptions derived from ParseError, so their
    // handlers must stand before the general one, or asking for help would be reported as a
    // mistake and return 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        // A path or a word of megabytes is cut like any value from outside.
        std::cerr << "strongroom: " << Log::printable(e.what(), 200) << " (see --help)\n";
        return 2;
    }

    // Returns before the data folder is made and the engine built, so checking content leaves no
    // saved-keys folder behind.
    if (o.validate) return validateContent(o.content, std::cout);

    // Device input is what a tape holds; the bot and a script drive the game themselves (and
    // replay from their seed alone).
    const bool deviceInput = !o.inputTape.empty() || !o.recordInput.empty();
    // The message names one option from each side. With --record-input and --script it says that
    // --record-input is device input, which --script has none of; when both tape options are given
    // it names --input-tape.
    if (deviceInput && (!o.autoplay.empty() || !o.script.empty())) {
        std::cerr << "strongroom: " << (o.inputTape.empty() ? "--record-input" : "--input-tape")
                  << " is device input, which " << (o.autoplay.empty() ? "--script" : "--autoplay") << " has none of\n";
        return 2;
    }
    // A screenshot needs the window even beside --headless, whereas a tape can be replayed without
    // one. Both are refused here when no display is named, before anything is created on disk.
    const bool mustOpenWindow = !o.screenshot.empty() || (!o.inputTape.empty() && !o.headless);
    if (mustOpenWindow && !haveDisplay()) {
        std::cerr << "strongroom: "
                  << (o.screenshot.empty() ? "--input-tape needs a display (run it under xvfb-run, or add --headless)"
                                           : "--screenshot needs a display (run it under xvfb-run)")
                  << "\n";
        return 2;
    }
    // The window when there is a display to open it on; the fixed-rate loop otherwise.
    const bool windowed = mustOpenWindow || (!o.headless && haveDisplay() && o.script.empty() && o.autoplay.empty());

    const std::filesystem::path dataDir = o.dataDir.empty() ? defaultDataDir() : std::filesystem::path(o.dataDir);
    // The error is not read, so a folder that cannot be made does not end the run here. The
    // headless summary tells whether the keys were kept in a file or in memory.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);

    Engine engine(EngineConfig{o.content, dataDir, o.seed});
    engine.log().stderrLevel = o.verbose ? LogLevel::Info : LogLevel::Warning;
    services::setHouseAds(engine, o.houseAds);
    registerAll(engine.registry());
    // Must come before the --level branch, which looks its run value up by name and gives up when
    // there is none.
    game::registerGameRunValues(engine.runValues());
    if (!o.trace.empty()) {
        std::string err;
        if (!engine.trace().openFile(o.trace, &err)) {
            std::cerr << "strongroom: " << err << "\n";
            return 2;
        }
    }

    // Stands before the scene loading below because the bot is handed just its mode and the step
    // rate; --scene, --level and --frames are not passed on to it.
    if (!o.autoplay.empty()) return traceChecked(engine, runAutoplay(engine, o.autoplay, o.fps, std::cout));

    if (!o.script.empty()) {
        ScriptRunner runner(engine, o.fps, o.scene);
        addServiceScriptCommands(runner);
        // A failure is written to stderr and its code returned as it is; the passed line goes to
        // stdout and appears only for code 0.
        const int code = runner.runFile(o.script, std::cerr);
        if (code == 0) std::cout << o.script << ": passed (" << runner.framesSinceStart() << " frames)\n";
        return traceChecked(engine, code);
    }

    if (o.level >= 0) {
        // A mission straight away: the level is the run-wide value the mission scene reads.
        const RunValues::Entry* level = engine.runValues().find("MyGameConstants.currentLevel");
        std::string err;
        // A missing value and a refused one both end the run, but only a refusal fills err, so the
        // message below picks its words by whether the entry was found.
        if (!level || !level->set(Value(o.level), err)) {
            std::cerr << "strongroom: cannot set the level: "
                      << (level ? err : "no run value MyGameConstants.currentLevel") << "\n";
            return 2;
        }
        o.scene = "gamePlay";
    }
    // A steady clock, so a change of the system time cannot distort the figure. It covers the
    // scene's loading alone, not the engine's construction, and is passed on only to the window.
    const auto loadStart = std::chrono::steady_clock::now();
    const auto errors = engine.loadSceneNow(o.scene);
    const double loadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
    // One error is enough to stop before the first frame, so a half-built scene is not played.
    if (!errors.empty()) {
        std::cerr << "strongroom: scene " << o.scene << " has errors; not starting it\n";
        return 2;
    }
    if (windowed) {
        client::ClientOptions co;
        // An explicit --frames wins. Without it a screenshot run takes 60 frames, and a plain
        // window passes -1 on as "not given".
        co.frames = o.frames >= 0 ? o.frames : (o.screenshot.empty() ? -1 : kDefaultScreenshotFrames);
        co.screenshot = o.screenshot;
        co.reportFrameTime = o.frameTime;
        co.inputTape = o.inputTape;
        co.recordInput = o.recordInput;
        co.recordedWith = recordedWith(o, defaultContent);
        co.houseAds = o.houseAds;
        co.reportCamera = o.reportCamera;
        co.frameTimeFrom = o.frameTimeFrom;
        co.sceneLoadMs = loadMs;
        if (!o.quality.empty()) {
            client::QualityPreset preset{};
            // The result can be ignored: qualityName() put the same word through the same function
            // while parsing. The same holds for the view below.
            client::qualityPresetFromName(o.quality, preset);
            co.quality = preset;
        }
        if (!o.view.empty()) {
            client::FixedView view;
            std::string err;
            client::parseFixedView(o.view, view, err);
            co.view = view;
        }
        return traceChecked(engine, client::runClient(engine, co));
    }
    std::ostringstream fps;
    fps << "at " << o.fps << " fps";
    if (deviceInput) {
        // A tape's frames are its session's, at its frame times; a recording of a run without one
        // is that run's.
        client::ClientOptions co;
        // With neither --frames nor a tape, a recording runs 300 frames. With a tape, -1 leaves
        // the count to the tape.
        co.frames = o.frames >= 0 ? o.frames : (o.inputTape.empty() ? kDefaultHeadlessFrames : -1);
        co.inputTape = o.inputTape;
        co.recordInput = o.recordInput;
        co.recordedWith = recordedWith(o, defaultContent);
        co.houseAds = o.houseAds;
        long ran = 0;
        // ran is filled in by the call for the summary. A failed replay prints no summary and
        // returns its own code.
        const int code = client::replayHeadless(engine, co, 1.0 / o.fps, ran);
        if (code != 0) return traceChecked(engine, code);
        printSummary(engine, o.inputTape.empty() ? fps.str() : "at the tape's frame times", ran, std::cout);
        return traceChecked(engine, 0);
    }
    const long frames = o.frames >= 0 ? o.frames : kDefaultHeadlessFrames;
    long ran = 0;
    // Quitting is checked before each step, so the frame in which the game asked to quit is still
    // counted. With --frames 0 nothing is stepped and the summary shows 0 frames.
    for (; ran < frames && !engine.quitRequested(); ++ran) engine.step(1.0 / o.fps);
    // Told before the summary is printed, so whatever objects log while quitting is in its counts,
    // and before the trace is flushed for the last time.
    engine.scene().notifyApplicationQuit();
    printSummary(engine, fps.str(), ran, std::cout);
    return traceChecked(engine, 0);
}

}  // namespace sr::app
