#pragma once

// Comparing a rendered picture with its checked-in reference the way an eye would: both blurred
// a little (so a shadow edge one pixel over or a dithered gradient is no change), then compared
// pixel by pixel in CIE Lab, where a distance means about the same visible difference in dark
// and light, red and blue. A picture fails when too many pixels differ plainly, or when the
// whole picture drifts a little (a darker exposure, a tint) without any one pixel standing out.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowRun.h"

namespace sr::client::test {

struct GoldenTolerance {
    double pixelDeltaE = 10;       // a pixel this far (CIE76) from its reference differs
    double differingShare = 0.01;  // the share of pixels that may differ
    double meanDeltaE = 2;         // the mean distance over the whole picture
};

struct GoldenComparison {
    bool sameSize = false;
    double differingShare = 0;
    double meanDeltaE = 0;
    double worstDeltaE = 0;
    Picture diff;  // the actual picture greyed, its differing pixels red
    bool passed(const GoldenTolerance& t) const {
        return sameSize && differingShare <= t.differingShare && meanDeltaE <= t.meanDeltaE;
    }
    std::string summary(const GoldenTolerance& t) const {
        char text[256];
        std::snprintf(text,
                      sizeof text,
                      "%.2f%% of pixels differ by more than %.1f (at most %.2f%% may), mean difference %.2f "
                      "(at most %.2f), worst %.1f",
                      differingShare * 100,
                      t.pixelDeltaE,
                      t.differingShare * 100,
                      meanDeltaE,
                      t.meanDeltaE,
                      worstDeltaE);
        return text;
    }
};

namespace golden {

inline std::array<float, 3> channels(Uint32 p) {
    return {static_cast<float>(p & 0xFF), static_cast<float>((p >> 8) & 0xFF), static_cast<float>((p >> 16) & 0xFF)};
}

// A 3x3 binomial blur (1 2 1 each way), edges repeated; three channels 0..255 per pixel.
inline std::vector<std::array<float, 3>> blurred(const Picture& p) {
    const int w = p.width, h = p.height;
    std::vector<std::array<float, 3>> across(static_cast<std::size_t>(w * h)), out(across.size());
    auto at = [&](int x, int y) { return channels(p.rgba[static_cast<std::size_t>(y * w + x)]); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto l = at(std::max(x - 1, 0), y), c = at(x, y), r = at(std::min(x + 1, w - 1), y);
            for (int k = 0; k < 3; ++k) across[static_cast<std::size_t>(y * w + x)][k] = (l[k] + 2 * c[k] + r[k]) / 4;
        }
    }
    for (int y = 0; y < h; ++y) {
        const int up = std::max(y - 1, 0), down = std::min(y + 1, h - 1);
        for (int x = 0; x < w; ++x) {
            for (int k = 0; k < 3; ++k) {
                out[static_cast<std::size_t>(y * w + x)][k] = (across[static_cast<std::size_t>(up * w + x)][k] +
                                                               2 * across[static_cast<std::size_t>(y * w + x)][k] +
                                                               across[static_cast<std::size_t>(down * w + x)][k]) /
                                                              4;
            }
        }
    }
    return out;
}

// sRGB 0..255 to CIE L*a*b* under D65.
inline std::array<double, 3> lab(const std::array<float, 3>& srgb) {
    double lin[3];
    for (int k = 0; k < 3; ++k) {
        const double c = srgb[k] / 255.0;
        lin[k] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    const double x = (0.4124 * lin[0] + 0.3576 * lin[1] + 0.1805 * lin[2]) / 0.95047;
    const double y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
    const double z = (0.0193 * lin[0] + 0.1192 * lin[1] + 0.9505 * lin[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

}  // namespace golden

inline GoldenComparison compareGolden(const Picture& expected, const Picture& actual, const GoldenTolerance& t) {
    GoldenComparison c;
    c.diff = actual;
    c.sameSize = expected.width == actual.width && expected.height == actual.height && !actual.rgba.empty();
    if (!c.sameSize) return c;
    const auto a = golden::blurred(expected), b = golden::blurred(actual);
    std::size_t differing = 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto la = golden::lab(a[i]), lb = golden::lab(b[i]);
        const double d = std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                                   (la[2] - lb[2]) * (la[2] - lb[2]));
        sum += d;
        c.worstDeltaE = std::max(c.worstDeltaE, d);
        if (d > t.pixelDeltaE) {
            ++differing;
            c.diff.rgba[i] = 0xFF0000FFu;  // opaque red
        } else {
            // The picture itself, faint, so the red shows where in it the change is.
            const auto ch = golden::channels(actual.rgba[i]);
            const auto grey = static_cast<Uint32>(96 + (0.3f * ch[0] + 0.59f * ch[1] + 0.11f * ch[2]) * 0.4f);
            c.diff.rgba[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
        }
    }
    c.differingShare = static_cast<double>(differing) / static_cast<double>(a.size());
    c.meanDeltaE = sum / static_cast<double>(a.size());
    return c;
}

inline bool savePicture(const Picture& p, const std::filesystem::path& file, std::string& error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        std::copy_n(p.rgba.begin() + static_cast<std::ptrdiff_t>(y * p.width), p.width, row);
    }
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    if (!ok) error = file.string() + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace sr::client::test
