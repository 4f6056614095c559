/*
 * Installs an error handler in libasound that stores its messages in memory, and later hands them
 * to the game's log. The handler and the logging function share one store guarded by a mutex, so
 * messages may arrive on one thread while another empties it. Between two calls of logAlsaErrors
 * the store holds the first messages up to a limit and merely counts those after them.
 */
#include "client/AlsaErrors.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"

namespace sr::client {

namespace {

// libasound's snd_lib_error_handler_t and snd_lib_error_set_handler, as its headers declare them.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

// Bounds the store when a device keeps failing: of 11 errors, 8 are kept and the log adds "3 more
// lines".
constexpr std::size_t kKeptAlsaLines = 8;

struct AlsaLines {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::size_t dropped = 0;
};

AlsaLines& alsaLines() {
    static AlsaLines kept;
    return kept;
}

// May run on the sound device's thread (an underrun mid-game): it only takes the mutex.
void keepAlsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    // Longer messages are cut to 511 characters and a terminator. The text is formatted before the
    // mutex is taken, which keeps the locked part short.
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
    va_end(args);
    std::string entry =
        std::string(file ? file : "?") + ":" + std::to_string(line) + ": " + (function ? function : "?") + ": " + text;
    if (err != 0) entry += " (error " + std::to_string(err) + ")";
    AlsaLines& kept = alsaLines();
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.lines.size() < kKeptAlsaLines) {
        kept.lines.push_back(std::move(entry));
    } else {
        ++kept.dropped;
    }
}

}  // namespace

void keepAlsaErrorsOffStderr() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Left loaded for the process: the handler is set inside it.
        void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        if (auto set = reinterpret_cast<AlsaSetErrorHandler>(::dlsym(library, "snd_lib_error_set_handler"))) {
            set(&keepAlsaError);
        }
    });
}

void logAlsaErrors(Log& log) {
    AlsaLines& kept = alsaLines();
    std::vector<std::string> lines;
    std::size_t dropped = 0;
    {
        // Lines and count are taken under one lock so that they belong together, and both start
        // again from nothing. Logging happens after the lock is released, so the handler does not
        // wait for the log.
        std::lock_guard<std::mutex> lock(kept.mutex);
        lines.swap(kept.lines);
        dropped = std::exchange(kept.dropped, 0);
    }
    for (const std::string& line : lines) log.info("sound: ALSA: " + Log::printable(line));
    if (dropped > 0) log.info("sound: ALSA: " + std::to_string(dropped) + " more lines");
}

}  // namespace sr::client
