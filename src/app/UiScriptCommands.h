#pragma once

namespace sr::app {

class ScriptRunner;

// The UI's script commands, acting at the centre of an element's rectangle as a finger would:
//   tap PATH [finger N]            pointer down and up (a click when it lifts over the same control)
//   down PATH [finger N]           a finger down on the element
//   up PATH [finger N]             that finger lifted again (also: release PATH [finger N])
//   drag PATH DX DY [SECONDS] [finger N]
//                                  a finger down on the element (unless it is down already),
//                                  moved by DX, DY reference pixels (y up) over the time, one step
//                                  a frame (default one frame), and held there
//   expect-text PATH "text"        the Text on the object reads exactly that
// Without `finger N` each element has at most one finger of the script's own (ids from 1 up,
// since the desktop client gives the mouse 0), and up / drag find it by the element. With it the
// script names the finger itself, so several fingers can be down at once, two on one element
// included: `down @TouchJoystick finger 1`, `drag @TouchCameraArea 40 0 finger 2`, `up
// @TouchJoystick finger 1`. A finger named so must not be down already for down and tap, and
// must be down on that element for up; drag puts it there when it is not down.
// `tap`, `down` and `drag` fail when the topmost element taking the pointer at that point is not
// the element or one inside it, naming what is there instead. `tap`, `down`, `up` and `release`
// step no frame; `drag` steps one frame after the finger lands and one per step of the move.
void addUiScriptCommands(ScriptRunner& runner);

}  // namespace sr::app
