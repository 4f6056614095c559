#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace sr::client {

// Writes `text` to `p`, making the folders on the way: the tests' own content and settings.
inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace sr::client
