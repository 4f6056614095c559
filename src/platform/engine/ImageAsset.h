#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sr {

// Decoded pixels, rows top to bottom, `channels` bytes per pixel.
struct ImageData {
    int width = 0;
    int height = 0;
    int channels = 0;
    int fileChannels = 0;  // what the file itself holds: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
    std::vector<std::uint8_t> pixels;
};

// Decodes a PNG file into `channels` channels per pixel (1 to 4, converted as needed). False
// with "FILE: message" in `error` when the file is missing or not a readable image.
bool loadImage(const std::filesystem::path& file, int channels, ImageData& out, std::string& error);

}  // namespace sr
