#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class Time;

// The event trace: one JSON object per line, each with `frame`, `time`, `realTime` and `event`.
// Written to a file when one is given, and kept in memory while a script counts events.
//
// Lines are buffered and pushed to the file by flush(), which the engine calls at the end of every
// frame and after every saved key, so a killed game leaves a trace that is at most one frame behind
// and never behind the saved keys. A file that stops taking lines (a full disk) is closed and the
// failure kept in writeError(): a trace with a hole in it must not pass for a whole one.
class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    bool openFile(const std::string& path, std::string* error = nullptr);
    void close();
    void flush();
    // Why the file stopped being written, naming it; empty while every line reached it.
    const std::string& writeError() const { return writeError_; }
    void setTime(const Time* time) { time_ = time; }
    void setRecording(bool on) { recording_ = on; }

    bool active() const { return file_ != nullptr || recording_ || !observers_.empty(); }
    void event(std::string_view name, nlohmann::json fields = nlohmann::json::object());

    const std::vector<nlohmann::json>& recorded() const { return recorded_; }
    void clearRecorded() { recorded_.clear(); }
    // Counts recorded events of that name whose fields all match (as their text form).
    std::size_t count(std::string_view name, const std::vector<std::pair<std::string, std::string>>& fields) const;

    using Observer = std::function<void(const nlohmann::json&)>;
    void addObserver(Observer o) { observers_.push_back(std::move(o)); }

private:
    void fail(int error);

    const Time* time_ = nullptr;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string writeError_;
    bool recording_ = false;
    bool writing_ = false;  // an observer that logs must not loop back into the trace
    std::vector<nlohmann::json> recorded_;
    std::vector<Observer> observers_;
};

}  // namespace sr
