/*
 * Copies the frame in the current GL framebuffer to memory, turns it into an opaque top-down image
 * and has SDL_image encode it as a PNG. The GL context must be current, and the size is in
 * framebuffer pixels.
 */
#include "client/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "client/Gl.h"

namespace sr::client {

using namespace gl;

bool saveScreenshot(const std::filesystem::path& file, int widthPx, int heightPx, std::string& error) {
    const auto w = static_cast<std::size_t>(widthPx), h = static_cast<std::size_t>(heightPx);
    std::vector<unsigned char> pixels(w * h * 4), flipped(w * h * 4);
    // Packs the rows without padding, as the w * 4 stride used below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, widthPx, heightPx, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom-up; images run top-down.
    for (std::size_t y = 0; y < h; ++y) std::memcpy(&flipped[y * w * 4], &pixels[(h - 1 - y) * w * 4], w * 4);
    // The window's alpha says nothing about the picture; keep the PNG opaque.
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    // The surface borrows the pixels of `flipped` instead of copying them, so the vector has to
    // outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        flipped.data(), widthPx, heightPx, 32, widthPx * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    const int rc = IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = file.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace sr::client
