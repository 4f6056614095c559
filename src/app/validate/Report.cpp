/*
 * Collects problem lines, dropping exact repeats through seen_ while lines_ keeps the order of
 * discovery. Loader lines must come first, since add only skips places already recorded.
 */
#include "app/validate/Report.h"

#include <ostream>

namespace sr::app::validate {

void Report::add(const std::string& file, const std::string& place, const std::string& message) {
    if (!place.empty() && loaderPlaces_.count(file + ": " + place)) return;
    std::string line = place.empty() ? file + ": " + message : file + ": " + place + ": " + message;
    if (!seen_.insert(line).second) return;
    files_.insert(file);
    lines_.push_back(std::move(line));
}

void Report::addLoaderLine(const std::string& file, const std::string& line) {
    // "file: place: message", where the place never holds ": " but a message may.
    const std::string head = file + ": ";
    if (line.compare(0, head.size(), head) == 0) {
        // The search starts after the file name, so "scenes/a.json: Door/X.f: bad: 3" records
        // "scenes/a.json: Door/X.f". A line without a second ": " records no place.
        const auto end = line.find(": ", head.size());
        if (end != std::string::npos) loaderPlaces_.insert(line.substr(0, end));
    }
    if (!seen_.insert(line).second) return;
    files_.insert(file);
    lines_.push_back(line);
}

void Report::print(std::ostream& out) const {
    for (const auto& l : lines_) out << l << "\n";
}

}  // namespace sr::app::validate
