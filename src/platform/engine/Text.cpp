/*
 * Registers the text element's fields and converts alignments between enum and content name. One
 * table serves both directions, indexed by the enum's numeric value or searched by name, so its
 * order must match the enum's. The codec's readers, for JSON and for Value, share that search and
 * the wording of their errors.
 */
#include "platform/engine/Text.h"

#include <array>
#include <string_view>

namespace sr {

namespace {
constexpr std::array<const char*, 9> kAlignmentNames = {
    "upperLeft",
    "upperCenter",
    "upperRight",
    "middleLeft",
    "middleCenter",
    "middleRight",
    "lowerLeft",
    "lowerCenter",
    "lowerRight",
};
constexpr const char* kAlignmentExpected = "an alignment (upperLeft ... lowerRight)";
}  // namespace

// MiddleCenter is 4, which picks "middleCenter"; the index is not range checked.
const char* textAlignmentName(TextAlignment a) { return kAlignmentNames[static_cast<std::size_t>(a)]; }

// The match is exact, case included, and `out` is untouched when it fails.
bool textAlignmentFromName(std::string_view name, TextAlignment& out) {
    for (std::size_t i = 0; i < kAlignmentNames.size(); ++i) {
        if (name == kAlignmentNames[i]) {
            out = static_cast<TextAlignment>(i);
            return true;
        }
    }
    return false;
}

bool Codec<TextAlignment>::fromJson(TextAlignment& m, const Json& j, FieldLoader& l) {
    if (!j.is_string() || !textAlignmentFromName(j.get<std::string>(), m)) {
        return detail::failType(l, kAlignmentExpected, j);
    }
    return true;
}

bool Codec<TextAlignment>::fromValue(TextAlignment& m, const Value& v, std::string& err) {
    if (const std::string* s = v.as<std::string>(); s && textAlignmentFromName(*s, m)) return true;
    err = std::string("expected ") + kAlignmentExpected + ", got " + v.describe();
    return false;
}

void Text::reflect(Reflection<Text>& r) {
    r.field("text", &Text::text);
    r.field("fontSize", &Text::fontSize);
    r.field("color", &Text::color);
    r.field("alignment", &Text::alignment);
    r.field("raycastTarget", &Text::raycastTarget);
}

}  // namespace sr
