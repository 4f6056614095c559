#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Value.h"

namespace sr {

// Where a text sits in its rectangle: a row (upper, middle, lower) and a column (left, centre,
// right). Content writes the names ("middleCenter").
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

const char* textAlignmentName(TextAlignment a);
// False when the name is none of the nine.
bool textAlignmentFromName(std::string_view name, TextAlignment& out);

// A line (or lines) of text in the element's rectangle. Labels do not take the pointer unless
// asked to (`raycastTarget`), so a caption over a button never keeps the tap off it.
class Text final : public Component {
public:
    static void reflect(Reflection<Text>& r);

    std::string text;
    int fontSize = 14;  // reference pixels
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool raycastTarget = false;
};

template <>
struct Codec<TextAlignment> {
    static std::string typeName() { return "alignment"; }
    static bool fromJson(TextAlignment& m, const Json& j, FieldLoader& l);
    static Value toValue(TextAlignment m) { return Value(std::string(textAlignmentName(m))); }
    static bool fromValue(TextAlignment& m, const Value& v, std::string& err);
};

}  // namespace sr
