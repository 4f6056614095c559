#pragma once

namespace sr {
class Engine;
}

namespace sr::client {

// The window is the game on a desktop, and reaches what a desktop game reaches: links open in
// the desktop's browser or mail app, and the game tries the network for what it downloads (the
// consent dialog's policy text), as a desktop has no carrier network and no way to know that a
// server answers but to ask it. A download that fails keeps the text the game has built in; the
// web requests keep their own timeout, size cap and refusals.
//
// A run that must come out the same every time (a screenshot, a replayed input tape) steps at
// fixed frames and reaches no network: a download that ends at another frame on every run would
// change what it shows. Its links still open, as the session it replays opened them.
void connectOutsideWorld(Engine& engine, bool reproducible);

}  // namespace sr::client
