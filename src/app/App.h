#pragma once

namespace sr::app {

// The whole program behind main(): parses the command line and runs what it asks for. Returns
// the process exit code (0 done, 1 a failed expectation or run, 2 bad usage or content).
int run(int argc, char** argv);

}  // namespace sr::app

namespace sr {
class Registry;
}

namespace sr::app {

class ScriptRunner;

// Every component class of the program, registered in one place.
void registerAll(Registry& registry);
// The commands the engine's services add to scenario scripts (tap, expect-played, ...).
void addServiceScriptCommands(ScriptRunner& runner);

}  // namespace sr::app
