/*
 * Builds one JSON object per event, stamped with frame and clocks, and hands it to the open file,
 * then the observers, then the in-memory list that count() searches. The outlets are independent:
 * a failed write closes the file through fail(), while observers and recording carry on. With no
 * clock set, the stamps are zero.
 */
#include "platform/engine/Trace.h"

#include <cerrno>
#include <cstring>

#include "platform/engine/Time.h"

namespace sr {

Trace::~Trace() { close(); }

bool Trace::openFile(const std::string& path, std::string* error) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        if (error) *error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    writeError_.clear();
    return true;
}

void Trace::fail(int error) {
    // Only the first failure is kept: it is the one that says where the trace ends.
    if (writeError_.empty()) {
        writeError_ = "cannot write the trace file " + path_ + ": " + (error ? std::strerror(error) : "write failed");
    }
    // Callers check file_ first, as fclose must not get null; clearing it makes later flush() and
    // close() calls do nothing.
    std::fclose(file_);
    file_ = nullptr;
}

void Trace::flush() {
    if (file_ && std::fflush(file_) != 0) fail(errno);
}

void Trace::close() {
    if (!file_) return;
    // fclose flushes; its failure is a lost end of the trace like any other.
    const bool flushed = std::fflush(file_) == 0;
    const int error = errno;
    if (!flushed) {
        // fail() closes the file itself, so going on would close it twice.
        fail(error);
        return;
    }
    std::fclose(file_);
    file_ = nullptr;
}

void Trace::event(std::string_view name, nlohmann::json fields) {
    if (!active() || writing_) return;
    writing_ = true;
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = time_ ? time_->frameCount() : 0;
    line["time"] = time_ ? time_->timeExact() : 0.0;
    line["realTime"] = time_ ? time_->unscaledTimeExact() : 0.0;
    line["event"] = std::string(name);
    if (fields.is_object()) {
        // Copied after the stamps, so a caller's field named "time" replaces the stamp.
        for (auto& [k, v] : fields.items()) line[k] = std::move(v);
    }
    if (file_) {
        // Invalid UTF-8 is replaced rather than thrown on; an exception here would leave writing_
        // set and silence later events.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += '\n';
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail(errno);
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
            // Strings compare without quotes, other values as JSON: the number 3 matches "3", and
            // 3.0 matches "3.0".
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
