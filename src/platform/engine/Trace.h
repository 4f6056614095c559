#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class Time;

// The event trace: one JSON object per line, each with `frame`, `time`, `realTime` and `event`.
// Written to a file when one is given, and kept in memory while a script counts events.
class Trace {
public:
    ~Trace();
    bool openFile(const std::string& path, std::string* error = nullptr);
    void close();
    void setTime(const Time* time) { time_ = time; }
    void setRecording(bool on) { recording_ = on; }

    bool active() const { return file_.is_open() || recording_ || !observers_.empty(); }
    void event(std::string_view name, nlohmann::json fields = nlohmann::json::object());

    const std::vector<nlohmann::json>& recorded() const { return recorded_; }
    void clearRecorded() { recorded_.clear(); }
    // Counts recorded events of that name whose fields all match (as their text form).
    std::size_t count(std::string_view name, const std::vector<std::pair<std::string, std::string>>& fields) const;

    using Observer = std::function<void(const nlohmann::json&)>;
    void addObserver(Observer o) { observers_.push_back(std::move(o)); }

private:
    const Time* time_ = nullptr;
    std::ofstream file_;
    bool recording_ = false;
    bool writing_ = false;  // an observer that logs must not loop back into the trace
    std::vector<nlohmann::json> recorded_;
    std::vector<Observer> observers_;
};

}  // namespace sr
