#pragma once

namespace sr {
class Log;
}

namespace sr::client {

// ALSA's library prints each error it meets straight to stderr ("ALSA lib pcm.c:2666:..."): on a
// machine without a sound card, a dozen lines for one failed open, before the game can say in
// one line that it plays silently. These take its errors off stderr into the game's log.
//
// Once per process, before SDL's audio starts: gives libasound an error handler that keeps the
// lines (the library is loaded by its soname, the same one SDL loads, so the handler is in the
// library SDL uses; where there is no libasound, nothing happens). No ALSA headers needed.
void keepAlsaErrorsOffStderr();
// The lines kept since the last call, as info lines of the log (shown with --verbose), at most
// a few; the rest are counted.
void logAlsaErrors(Log& log);

}  // namespace sr::client
