#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sr::client {

// The glyphs of one font for printable ASCII, Latin-1, Latin Extended-A and the common
// typographic marks (dashes, curly quotes, bullet, ellipsis, euro), rendered once by SDL2_ttf
// into a single-channel image, so a downloaded text or a player's name in a European language
// reads as written. Texts use it at any size by scaling from the size it was rendered at. The atlas's
// top-left pixel is solid, so plain rectangles draw from the same texture in the same batch.
class GlyphAtlas {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas, 0..1
        float width = 0, height = 0;           // the glyph's cell, in pixels at the rendered size
        float advance = 0;
    };
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // False with the reason (naming the font file) in `error`.
    bool build(const std::string& fontFile, int pixelSize, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    // The rendered size: a glyph drawn at size s scales by s / pixelSize().
    float pixelSize() const { return static_cast<float>(pixelSize_); }
    float lineHeight() const { return lineHeight_; }
    float ascent() const { return ascent_; }
    // Characters outside the atlas draw as '?'.
    const Glyph& glyph(char32_t c) const;
    // Width of one line of UTF-8 text at the rendered size.
    float measure(std::string_view line) const;
    // The code point starting at s[i], moving i past it. A malformed or overlong sequence, a
    // surrogate or a cut-off character gives U+FFFD and moves one byte, so bad text never stalls
    // or reads past the end.
    static char32_t nextCodePoint(std::string_view s, std::size_t& i);
    // Calls f(line) for each line the text takes in `maxWidth` (at the rendered size; 0: no
    // limit), breaking at newlines and wrapping at spaces. A word wider than the limit gets a
    // line of its own rather than being cut.
    template <class F>
    void forEachLine(std::string_view s, float maxWidth, F&& f) const;
    int lineCount(std::string_view s, float maxWidth) const;
    // A texel of the solid corner.
    float solidU() const { return 0.5f / static_cast<float>(width_); }
    float solidV() const { return 0.5f / static_cast<float>(height_); }

private:
    static constexpr char32_t kAsciiFirst = 32, kAsciiLast = 126;
    // Sorted; the ASCII ones first, so those look up by offset.
    std::vector<char32_t> codes_;
    std::vector<Glyph> glyphs_;
    std::vector<unsigned char> pixels_;
    int width_ = 0, height_ = 0, pixelSize_ = 0;
    float lineHeight_ = 0, ascent_ = 0;
};

template <class F>
void GlyphAtlas::forEachLine(std::string_view s, float maxWidth, F&& f) const {
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find('\n', start);
        if (end == std::string_view::npos) end = s.size();
        std::string_view rest = s.substr(start, end - start);
        while (maxWidth > 0 && measure(rest) > maxWidth) {
            std::size_t cut = std::string_view::npos;
            for (std::size_t i = rest.find(' '); i != std::string_view::npos; i = rest.find(' ', i + 1)) {
                if (measure(rest.substr(0, i)) > maxWidth) break;
                cut = i;
            }
            if (cut == std::string_view::npos) cut = rest.find(' ');
            if (cut == std::string_view::npos) break;
            f(rest.substr(0, cut));
            rest = rest.substr(cut + 1);
        }
        f(rest);
        start = end + 1;
    }
}

}  // namespace sr::client
