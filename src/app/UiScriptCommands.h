#pragma once

namespace sr::app {

class ScriptRunner;

// The UI's script commands, acting at the centre of an element's rectangle as a finger would:
//   tap PATH                   pointer down and up (a click when it lifts over the same control)
//   down PATH / up PATH        a finger down on the element / lifted again
//   drag PATH DX DY [SECONDS]  a finger down on the element (unless one is already), moved by
//                              DX, DY reference pixels (y up) over the time, one step a frame
//                              (default one frame), and held there
//   release PATH               lifts the finger that `down` or `drag` put on the element
//   expect-text PATH "text"    the Text on the object reads exactly that
// `tap`, `down` and `drag` fail when the topmost element taking the pointer at that point is not
// the element or one inside it, naming what is there instead. `tap`, `down`, `up` and `release`
// step no frame; `drag` steps one frame after the finger lands and one per step of the move.
void addUiScriptCommands(ScriptRunner& runner);

}  // namespace sr::app
