/*
 * Renders a font's characters into one coverage image and answers questions about text from the
 * stored measurements. Building runs in two passes: the first renders the glyphs and assigns their
 * places, the second copies their pixels and works out texture coordinates once the image height
 * is known. Text is decoded from UTF-8 one code point at a time, and each is looked up in a sorted
 * code list whose positions match the glyph list. Lookup and measuring need a successful build
 * first.
 */
#include "client/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace sr::client {

namespace {

// The characters the atlas holds besides ASCII.
constexpr std::pair<char32_t, char32_t> kExtraRanges[] = {
    {0x00A0, 0x017F},  // Latin-1 Supplement, Latin Extended-A
    {0x2010, 0x2026},  // dashes, quotes, bullet, ellipsis
    {0x20AC, 0x20AC},  // euro
    {0x2122, 0x2122},  // trade mark
};

}  // namespace

// The caller must keep i below s.size(), as the first byte is read without a check.
char32_t GlyphAtlas::nextCodePoint(std::string_view s, std::size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t cp = 0, min = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        // The lead byte gives the number of bytes to follow, and min is the smallest value that
        // needs this length. C0 80 decodes to 0, below 0x80, and is refused as overlong.
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // i + extra is the index of the last byte needed: a three-byte character at index 1 of a
    // 3-byte text would need index 3, so it is cut off.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

bool GlyphAtlas::build(const std::string& fontFile, int pixelSize, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("font system: ") + TTF_GetError();
        return false;
    }
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), pixelSize);
    if (!font) {
        error = fontFile + ": " + TTF_GetError();
        return false;
    }
    // Members change only once the font has opened, so a failed call leaves an earlier atlas
    // intact.
    pixelSize_ = pixelSize;
    lineHeight_ = static_cast<float>(TTF_FontLineSkip(font));
    ascent_ = static_cast<float>(TTF_FontAscent(font));
    const int cellH = TTF_FontHeight(font);
    // Rows of glyphs in a fixed-width atlas; the first cell holds the solid block.
    width_ = 512;
    const int pad = 2;
    // Starts at 6, past the 4-pixel solid block and its padding. The padding also keeps scaled
    // glyphs from picking up their neighbours' edges.
    int x = 4 + pad, y = 0, rowH = cellH;
    std::vector<SDL_Surface*> rendered;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    codes_.clear();
    // ASCII goes in without asking the font, so that glyph() can index by c - 32. Appending in
    // ascending order keeps the list sorted for its binary search.
    for (char32_t c = kAsciiFirst; c <= kAsciiLast; ++c) codes_.push_back(c);
    for (const auto& [first, last] : kExtraRanges) {
        for (char32_t c = first; c <= last; ++c) {
            if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) codes_.push_back(c);
        }
    }
    glyphs_.assign(codes_.size(), Glyph{});
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        const Uint32 c = static_cast<Uint32>(codes_[i]);
        // May give null; the character then keeps a zero-width cell with its advance, and the
        // lists stay in step.
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255});
        int adv = 0;
        TTF_GlyphMetrics32(font, c, nullptr, nullptr, nullptr, nullptr, &adv);
        const int w = s ? s->w : 0;
        if (x + w + pad > width_) {
            x = 0;
            y += rowH + pad;
        }
        rendered.push_back(s);
        places.push_back({x, y});
        Glyph& g = glyphs_[i];
        g.width = static_cast<float>(w);
        g.height = static_cast<float>(s ? s->h : cellH);
        g.advance = static_cast<float>(adv);
        x += w + pad;
    }
    // Doubles up to a power of two that holds the last row: 300 pixels needed gives 512.
    height_ = 1;
    while (height_ < y + rowH + pad) height_ *= 2;
    pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px) pixels_[static_cast<std::size_t>(py * width_ + px)] = 255;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i];
        Glyph& g = glyphs_[i];
        const Place p = places[i];
        if (s) {
            // In this format alpha is the top byte of each pixel, and the glyph is white, so alpha
            // alone carries its shape. Rows are reached through pitch, which can exceed the
            // visible width.
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                SDL_LockSurface(argb);
                for (int gy = 0; gy < argb->h; ++gy) {
                    const auto* row =
                        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + gy * argb->pitch);
                    for (int gx = 0; gx < argb->w; ++gx) {
                        pixels_[static_cast<std::size_t>((p.y + gy) * width_ + p.x + gx)] =
                            static_cast<unsigned char>(row[gx] >> 24);
                    }
                }
                SDL_UnlockSurface(argb);
                SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(s);
        }
        g.u0 = static_cast<float>(p.x) / static_cast<float>(width_);
        g.v0 = static_cast<float>(p.y) / static_cast<float>(height_);
        g.u1 = (static_cast<float>(p.x) + g.width) / static_cast<float>(width_);
        g.v1 = (static_cast<float>(p.y) + g.height) / static_cast<float>(height_);
    }
    TTF_CloseFont(font);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t c) const {
    if (c >= kAsciiFirst && c <= kAsciiLast) return glyphs_[c - kAsciiFirst];
    // Extra characters the font lacks were never listed, so they fall through to the question mark
    // as well.
    const auto it = std::lower_bound(codes_.begin(), codes_.end(), c);
    if (it != codes_.end() && *it == c) return glyphs_[static_cast<std::size_t>(it - codes_.begin())];
    return glyphs_['?' - kAsciiFirst];
}

// Adds up advances without kerning. A newline counts as a question mark here, so split the text
// into lines first.
float GlyphAtlas::measure(std::string_view line) const {
    float w = 0;
    for (std::size_t i = 0; i < line.size();) w += glyph(nextCodePoint(line, i)).advance;
    return w;
}

// Counts with the same line breaking that forEachLine uses, so an empty text is one line and "a\n"
// is two.
int GlyphAtlas::lineCount(std::string_view s, float maxWidth) const {
    int lines = 0;
    forEachLine(s, maxWidth, [&lines](std::string_view) { ++lines; });
    return lines;
}

}  // namespace sr::client
