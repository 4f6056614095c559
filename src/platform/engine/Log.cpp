/*
 * Sends each written line to stderr when its level passes the threshold, then to the bounded
 * history, the level's counter and every sink, while a separate static helper makes outside text
 * fit for such a line.
 */
#include "platform/engine/Log.h"

#include <algorithm>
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
    // The threshold limits stderr alone; the history, the counts and the sinks get the line
    // whatever its level.
    if (toStderr && level >= stderrLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
    }
    // At 4096 lines the oldest 2048 go, so the new line makes 2049.
    if (history_.size() >= kHistoryLines) {
        // Drop the older half at once so a chatty run does not shift the vector every line.
        history_.erase(history_.begin(), history_.begin() + kHistoryLines / 2);
    }
    history_.emplace_back(text);
    ++counts_[static_cast<int>(level)];
    for (auto& sink : sinks_) sink(level, text);
}

std::string Log::printable(std::string_view text, std::size_t limit) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t kept = std::min(text.size(), limit);
    // Cut at a character's start, so what is kept of UTF-8 text stays UTF-8.
    if (kept < text.size()) {
        while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xc0) == 0x80) --kept;
    }
    std::string out;
    out.reserve(kept + 32);
    // The bytes must be unsigned: as negative chars, UTF-8 bytes from 0x80 up would pass the test
    // for control bytes. A newline comes out as \x0a.
    for (const unsigned char c : text.substr(0, kept)) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (kept < text.size()) out += "\u2026 (" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool Log::contains(std::string_view text) const {
    for (const auto& line : history_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace sr
