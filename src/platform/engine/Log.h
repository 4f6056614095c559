#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

// The debug log. The player never sees it: it goes to stderr (unless muted), to every sink (the
// trace is one) and to a bounded in-memory history that scripts search with expect-log.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void write(LogLevel level, std::string_view text);
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }

    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    void clearSinks() { sinks_.clear(); }

    // True when any remembered line contains the text.
    bool contains(std::string_view text) const;
    const std::vector<std::string>& history() const { return history_; }
    void clearHistory() { history_.clear(); }

    // Lines written at that level since the start (not bounded like the history).
    std::size_t count(LogLevel level) const { return counts_[static_cast<int>(level)]; }

    // Text from outside (an address, a downloaded name, a key name from a file or a script) as it
    // may go into a line: control bytes written as \xNN, so it can neither split a line nor forge
    // one, and no more than its first `limit` bytes, then an ellipsis and the whole length, so a
    // value of megabytes cannot flood the log, the trace or the terminal.
    static constexpr std::size_t kValueLimit = 80;
    static std::string printable(std::string_view text, std::size_t limit = kValueLimit);

    bool toStderr = true;
    LogLevel stderrLevel = LogLevel::Info;

private:
    static constexpr std::size_t kHistoryLines = 4096;
    std::vector<Sink> sinks_;
    std::vector<std::string> history_;
    std::size_t counts_[3] = {0, 0, 0};
};

}  // namespace sr
