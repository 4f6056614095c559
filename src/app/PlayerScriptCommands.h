#pragma once

namespace sr::app {

class ScriptRunner;

// `look-at PATH [SECONDS]`: turns the player's view towards the object (the centre of its first
// collider, else its position) the way a player does, by moving the "Mouse X" and "Mouse Y" axes
// frame by frame, and leaves both axes at 0. Fails when the main camera does not face the target
// within SECONDS (default 1) of game frames, naming how far off it stayed.
void addPlayerScriptCommands(ScriptRunner& runner);

}  // namespace sr::app
