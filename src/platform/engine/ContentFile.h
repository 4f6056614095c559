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

// How deep arrays and objects may nest in a file the game reads. Real content nests under twenty
// levels; a value nested tens of thousands deep would run the stack out in any code that walks it
// (copying, comparing, writing it out), so the text is refused before such a value exists.
inline constexpr int kMaxJsonDepth = 256;

// Parses JSON text with the nesting limit; on failure `message` is "line L, column C: bad JSON: ..."
// or "line L, column C: nested deeper than 256 levels" (the place of the first bracket too many).
bool parseJsonText(const std::string& text, nlohmann::json& out, std::string& message);

// Parses content text already read (input maps, tools); on failure `error` is
// "LABEL: line L, column C: bad JSON: ..." or "LABEL: line L, column C: nested deeper than ...".
bool parseContentJson(const std::string& text, const std::string& label, nlohmann::json& out, std::string& error);

// Reads and parses a content file; on failure `error` is as parseContentJson's or
// "LABEL: cannot read the file".
bool readContentJson(const std::filesystem::path& path, const std::string& label, nlohmann::json& out,
                     std::string& error);

// The start of a value as compact JSON, at most `maxBytes` long ("..." marks a cut), for messages.
// Only as much of the value is looked at as is shown, so a value nested past the stack's depth or
// a string of megabytes costs what a short one does.
std::string jsonExcerpt(const nlohmann::json& value, std::size_t maxBytes = 60);

}  // namespace sr
