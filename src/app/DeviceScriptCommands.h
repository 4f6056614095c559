#pragma once

namespace sr::app {

class ScriptRunner;

// `answer-exit-dialog yes|no`: answers the device's exit dialog as the player would (yes quits
// the game at the end of the frame). Fails when no exit dialog is open, so a script cannot
// answer a dialog the game never asked.
void addDeviceScriptCommands(ScriptRunner& runner);

}  // namespace sr::app
