#pragma once

#include <string_view>

#include "platform/engine/Value.h"

namespace sr::client {

// The small 2D drawing surface screens drawn by the client use. Coordinates are reference
// pixels of the 1280x720 canvas with the origin at the bottom-left; the renderer scales them
// to the window.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void rect(float x, float y, float w, float h, const Color& c) = 0;
    // (x, y) is the left end of the text's baseline; size is the glyph height in reference pixels.
    virtual void text(float x, float y, float size, std::string_view s, const Color& c) = 0;
};

}  // namespace sr::client
