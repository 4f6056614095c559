/*
 * Builds one JSON object per event, stamps it with the clock's frame and times, and hands it to
 * the open file, the observers and the in-memory record, in that order. Counting works on the
 * record alone, so recording must be on before the events of interest happen.
 */
#include "platform/engine/Trace.h"

#include "platform/engine/Time.h"

namespace sr {

Trace::~Trace() { close(); }

bool Trace::openFile(const std::string& path, std::string* error) {
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        if (error) *error = "cannot write the trace file " + path;
        return false;
    }
    return true;
}

void Trace::close() {
    if (file_.is_open()) file_.close();
}

void Trace::event(std::string_view name, nlohmann::json fields) {
    // An event raised by an observer during delivery is dropped, not queued.
    if (!active() || writing_) return;
    writing_ = true;
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = time_ ? time_->frameCount() : 0;
    line["time"] = time_ ? time_->timeExact() : 0.0;
    line["realTime"] = time_ ? time_->unscaledTimeExact() : 0.0;
    line["event"] = std::string(name);
    if (fields.is_object()) {
        // Caller fields go in last, so one named `frame` or `event` replaces the standard value.
        for (auto& [k, v] : fields.items()) line[k] = std::move(v);
    }
    if (file_.is_open()) {
        // Invalid UTF-8 is replaced; a throw here would leave `writing_` set and silence later
        // events.
        file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    for (auto& o : observers_) o(line);
    if (recording_) recorded_.push_back(std::move(line));
    writing_ = false;
}

std::size_t Trace::count(std::string_view name, const std::vector<std::pair<std::string, std::string>>& fields) const {
    std::size_t n = 0;
    for (const auto& e : recorded_) {
        if (e.value("event", "") != name) continue;
        bool match = true;
        for (const auto& [k, v] : fields) {
            auto it = e.find(k);
            if (it == e.end()) {
                match = false;
                break;
            }
            // Strings compare without JSON quotes; other values by their dump, so 3 matches "3"
            // and true matches "true".
            const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
            if (text != v) {
                match = false;
                break;
            }
        }
        if (match) ++n;
    }
    return n;
}

}  // namespace sr
