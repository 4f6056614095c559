/*
 * Sends each line through write(), which prints it if allowed, remembers it, counts it and then
 * calls the sinks in the order they were added.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace sr {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    if (toStderr && level >= stderrLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
    }
    // At 4096 lines the oldest 2048 go, so contains() can miss a line that count() still includes.
    if (history_.size() >= kHistoryLines) {
        // Drop the older half at once so a chatty run does not shift the vector every line.
        history_.erase(history_.begin(), history_.begin() + kHistoryLines / 2);
    }
    history_.emplace_back(text);
    ++counts_[static_cast<int>(level)];
    // A sink must not add or clear sinks here: that would invalidate the loop's iterators.
    for (auto& sink : sinks_) sink(level, text);
}

std::string Log::printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so UTF-8 bytes from 0x80 up pass unchanged instead of comparing as negative; a
    // newline becomes \x0a.
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool Log::contains(std::string_view text) const {
    for (const auto& line : history_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace sr
