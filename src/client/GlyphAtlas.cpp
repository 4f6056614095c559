#include "client/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace sr::client {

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
    pixelSize_ = pixelSize;
    lineHeight_ = static_cast<float>(TTF_FontLineSkip(font));
    ascent_ = static_cast<float>(TTF_FontAscent(font));
    const int cellH = TTF_FontHeight(font);
    // Rows of glyphs in a fixed-width atlas; the first cell holds the solid block.
    width_ = 512;
    const int pad = 2;
    int x = 4 + pad, y = 0, rowH = cellH;
    std::vector<SDL_Surface*> rendered;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    for (int c = kFirst; c <= kLast; ++c) {
        SDL_Surface* s = TTF_RenderGlyph_Blended(font, static_cast<Uint16>(c), SDL_Color{255, 255, 255, 255});
        int adv = 0;
        TTF_GlyphMetrics(font, static_cast<Uint16>(c), nullptr, nullptr, nullptr, nullptr, &adv);
        const int w = s ? s->w : 0;
        if (x + w + pad > width_) {
            x = 0;
            y += rowH + pad;
        }
        rendered.push_back(s);
        places.push_back({x, y});
        Glyph& g = glyphs_[static_cast<std::size_t>(c - kFirst)];
        g.width = static_cast<float>(w);
        g.height = static_cast<float>(s ? s->h : cellH);
        g.advance = static_cast<float>(adv);
        x += w + pad;
    }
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
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                SDL_LockSurface(argb);
                for (int gy = 0; gy < argb->h; ++gy) {
                    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + gy * argb->pitch);
                    for (int gx = 0; gx < argb->w; ++gx) {
                        pixels_[static_cast<std::size_t>((p.y + gy) * width_ + p.x + gx)] = static_cast<unsigned char>(row[gx] >> 24);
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

const GlyphAtlas::Glyph& GlyphAtlas::glyph(unsigned char c) const {
    if (c < kFirst || c > kLast) c = '?';
    return glyphs_[static_cast<std::size_t>(c - kFirst)];
}

float GlyphAtlas::measure(std::string_view line) const {
    float w = 0;
    for (char c : line) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        w += glyph(static_cast<unsigned char>(c)).advance;
    }
    return w;
}

int GlyphAtlas::lineCount(std::string_view s, float maxWidth) const {
    int lines = 0;
    forEachLine(s, maxWidth, [&lines](std::string_view) { ++lines; });
    return lines;
}

}  // namespace sr::client
