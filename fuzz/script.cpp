// A scenario script as --script runs it: every line tokenised and run against the demo scene
// with the services' commands added, within a small budget of frames (a script may ask for
// hours of play; the budget ends the run as a quitting game would).

#include "FuzzSupport.h"
#include "app/ScriptRunner.h"

#include <sstream>

namespace {
constexpr int kFrameBudget = 90;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    const std::string text = fuzz::inputText(data, size);
    auto engine = fuzz::makeEngine();
    int frames = 0;
    Engine* e = engine.get();
    engine->setAnimationStep([e, &frames] {
        if (++frames >= kFrameBudget) e->quit();
    });
    {
        app::ScriptRunner runner(*engine, 30, "Demo");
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
