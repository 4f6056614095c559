#pragma once

#include <iosfwd>
#include <string>

namespace sr {
class Engine;
}

namespace sr::app {

// `strongroom --autoplay MODE`: a bot that plays from the splash scene through the inputs a
// player uses. MODE is "campaign", a level number 0..17, "fail-spotted", "fail-timer",
// "fail-hostage" or "death-continue". Returns the exit code: 0 when the mode's goal was
// reached, 1 when not, 2 for an unknown mode.
int runAutoplay(Engine& engine, const std::string& mode, double fps, std::ostream& out);

struct AutoplayOptions {
    // After the table, each mission's peak resident size (from the menu before it to its end
    // dialog) and the last mission's peak against the second's: memory a mission leaves behind
    // shows as growth. Off by default, so the table reads the same on every machine.
    bool memoryReport = false;
};
int runAutoplay(Engine& engine, const std::string& mode, double fps, std::ostream& out, const AutoplayOptions& options);

// The options as the environment asks for them: STRONGROOM_MEMORY_REPORT=1 turns the memory
// report on (the command line has no switch for it).
AutoplayOptions autoplayOptionsFromEnvironment();

}  // namespace sr::app
