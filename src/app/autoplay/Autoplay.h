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

}  // namespace sr::app
