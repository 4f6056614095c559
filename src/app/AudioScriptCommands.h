#pragma once

namespace sr::app {

class ScriptRunner;

// `expect-played PATH ["clip"]`: passes when an AudioSource on the object (not its children)
// started, by play or one-shot, optionally of that clip, since the script's previous
// expect-played line (for the first such line: since the commands were added). Every evaluation
// moves the mark on, so `until 5 expect-played ...` waits for a start that comes after it began.
void addAudioScriptCommands(ScriptRunner& runner);

}  // namespace sr::app
