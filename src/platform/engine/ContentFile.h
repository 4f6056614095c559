#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace sr {

// "line 3, column 7" for a byte offset into a text, so a person can find a parse error in an
// editor. Columns count bytes.
std::string textPosition(const std::string& text, std::size_t offset);

// The message for a JSON parse error in `text`: "line L, column C: bad JSON: ...".
std::string jsonParseMessage(const std::string& text, const nlohmann::json::parse_error& e);

// Parses content text already read (input maps, tools); on failure `error` is
// "LABEL: line L, column C: bad JSON: ...".
bool parseContentJson(const std::string& text, const std::string& label, nlohmann::json& out, std::string& error);

// Reads and parses a content file; on failure `error` is "LABEL: line L, column C: bad JSON: ..."
// or "LABEL: cannot read the file".
bool readContentJson(const std::filesystem::path& path, const std::string& label, nlohmann::json& out,
                     std::string& error);

}  // namespace sr
