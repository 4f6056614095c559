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

namespace {
// Thrown from the parser's callback at the first bracket too deep, so the parse stops there and
// nothing deeper is ever built.
struct NestedTooDeep {};

// Where the text opens its level `limit + 1`. Asked only once the parser has read that far without
// a syntax error, so up to there the text is JSON and strings are known by their quotes alone.
std::size_t offsetPastDepth(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}
}  // namespace

bool parseJsonText(const std::string& text, nlohmann::json& out, std::string& message) {
    using Event = nlohmann::json::parse_event_t;
    // `depth` counts the arrays and objects around the one starting.
    const nlohmann::json::parser_callback_t limitDepth = [](int depth, Event event, nlohmann::json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxJsonDepth) {
            throw NestedTooDeep{};
        }
        return true;
    };
    try {
        out = nlohmann::json::parse(text, limitDepth);
    } catch (const NestedTooDeep&) {
        message = textPosition(text, offsetPastDepth(text, kMaxJsonDepth)) + ": nested deeper than " +
                  std::to_string(kMaxJsonDepth) + " levels";
        return false;
    } catch (const nlohmann::json::parse_error& e) {
        message = jsonParseMessage(text, e);
        return false;
    } catch (const nlohmann::json::out_of_range& e) {
        message = numberOverflowMessage(text, e);
        return false;
    }
    return true;
}

bool parseContentJson(const std::string& text, const std::string& label, nlohmann::json& out, std::string& error) {
    std::string message;
    if (parseJsonText(text, out, message)) return true;
    error = label + ": " + message;
    return false;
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

namespace {
// Compact JSON of `j` onto `out`, stopping once `out` is longer than `limit`. Every level adds a
// bracket before going down, so the walk goes no deeper than `limit` either.
void appendExcerpt(const nlohmann::json& j, std::string& out, std::size_t limit) {
    if (out.size() > limit) return;
    const auto quoted = [&](const std::string& s) {
        // A prefix fills what is left; the dump escapes it and closes the quote.
        const std::size_t room = out.size() > limit ? 0 : limit - out.size() + 1;
        out += nlohmann::json(s.substr(0, room)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    if (j.is_object()) {
        out += '{';
        for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
            if (it != j.begin()) out += ',';
            quoted(it.key());
            out += ':';
            appendExcerpt(it.value(), out, limit);
        }
        out += '}';
    } else if (j.is_array()) {
        out += '[';
        for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
            if (it != j.begin()) out += ',';
            appendExcerpt(*it, out, limit);
        }
        out += ']';
    } else if (j.is_string()) {
        quoted(j.get_ref<const std::string&>());
    } else {
        out += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}
}  // namespace

std::string jsonExcerpt(const nlohmann::json& value, std::size_t maxBytes) {
    std::string out;
    appendExcerpt(value, out, maxBytes);
    if (out.size() <= maxBytes) return out;
    // Cut before a character that would be split, so the message stays whole UTF-8.
    std::size_t cut = maxBytes > 3 ? maxBytes - 3 : 0;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    return out + "...";
}

}  // namespace sr
