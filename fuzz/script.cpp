// A scenario script as --script runs it: every line tokenised and run with the services' commands
// added, within a small budget of frames (a script may ask for hours of play; the budget ends the
// run as a quitting game would).
//
// The runner starts on an empty scene and loads one only when a line asks (`scene Demo`): loading
// a scene bakes its navigation mesh, which costs far more than running a script, so an input that
// never names a scene runs in a fraction of the time and the fuzzer tries many more of them. The
// seeds name the demo scenes, so inputs that play against real objects are still a good share.

#include "FuzzSupport.h"
#include "app/ScriptRunner.h"

#include <sstream>

namespace {
constexpr int kFrameBudget = 90;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    const std::string text = fuzz::inputText(data, size);
    // A fresh engine for every input (it costs little next to a scene), so each input starts from
    // the same state and a crash replays alone.
    auto engine = fuzz::makeEngine();
    int frames = 0;
    Engine* e = engine.get();
    engine->setAnimationStep([e, &frames] {
        if (++frames >= kFrameBudget) e->quit();
    });
    {
        app::ScriptRunner runner(*engine, 30, "");
        app::addServiceScriptCommands(runner);
        std::ostringstream err;
        const int code = runner.runText(text, "fuzz.txt", err);
        if (code != 0 && err.str().rfind("fuzz.txt:", 0) != 0)
            fuzz::broken("a script stopped without naming its line: " + err.str());
        if (code == 0 && !err.str().empty()) fuzz::broken("a script passed with a complaint: " + err.str());
    }
    engine->scene().notifyApplicationQuit();
    fuzz::finish(engine);
    return 0;
}
