#pragma once

#include <cstddef>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace sr::app::validate {

// The problems found in one content folder, in the order they were found. Each reads
// `file: object path: message`; the file is relative to the content folder.
class Report {
public:
    // `place` is an object path, optionally with "/Component.field" after it; empty for a problem
    // of the file as a whole.
    void add(const std::string& file, const std::string& place, const std::string& message);
    // A line the engine's own loaders wrote in the same form. Its place is remembered, so a later
    // check of the same field does not repeat what the loader already said about it.
    void addLoaderLine(const std::string& file, const std::string& line);

    std::size_t count() const { return lines_.size(); }
    std::size_t fileCount() const { return files_.size(); }
    const std::vector<std::string>& lines() const { return lines_; }
    void print(std::ostream& out) const;

private:
    std::vector<std::string> lines_;
    std::set<std::string> seen_;
    std::set<std::string> files_;
    std::set<std::string> loaderPlaces_;  // "file: place"
};

}  // namespace sr::app::validate
