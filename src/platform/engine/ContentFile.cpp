/*
 * Reads JSON content and turns the parser's exceptions into one-line messages that carry the
 * caller's label and, where it can be found, a line and column. readContentJson loads the whole
 * file and hands it to parseContentJson, so text from disk and text already in memory fail with
 * the same wording.
 */
#include "platform/engine/ContentFile.h"

#include <fstream>
#include <sstream>

namespace sr {

std::string textPosition(const std::string& text, std::size_t offset) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

std::string jsonParseMessage(const std::string& text, const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // The library's text opens with its own exception tag and position, ending at the first ": ";
    // that part is cut because the position is written anew.
    if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
    // The parser counts bytes from 1 while textPosition takes an offset from 0; a byte of 0 stays
    // at the start instead of wrapping around.
    return textPosition(text, e.byte > 0 ? e.byte - 1 : 0) + ": bad JSON: " + what;
}

namespace {
// A number past a double's range ("1e999") is thrown as out_of_range, which carries no position:
// the number named in the message is looked up in the text instead.
std::string numberOverflowMessage(const std::string& text, const nlohmann::json::out_of_range& e) {
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    std::string place;
    const auto open = what.find('\'');
    const auto close = what.rfind('\'');
    if (open != std::string::npos && close > open) {
        // The first occurrence of the quoted number is used; if it is not found, the message goes
        // out without a position.
        if (auto at = text.find(what.substr(open + 1, close - open - 1)); at != std::string::npos) {
            place = textPosition(text, at) + ": ";
        }
    }
    return place + "bad JSON: " + what;
}
}  // namespace

bool parseContentJson(const std::string& text, const std::string& label, nlohmann::json& out, std::string& error) {
    try {
        // `out` is assigned only once parsing has succeeded, so a failure leaves its old value.
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = label + ": " + jsonParseMessage(text, e);
        return false;
    } catch (const nlohmann::json::out_of_range& e) {
        error = label + ": " + numberOverflowMessage(text, e);
        return false;
    }
    return true;
}

bool readContentJson(const std::filesystem::path& path, const std::string& label, nlohmann::json& out,
                     std::string& error) {
    // Binary mode keeps line endings untranslated, so byte offsets in errors match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = label + ": cannot read the file";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parseContentJson(ss.str(), label, out, error);
}

}  // namespace sr
