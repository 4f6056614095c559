/*
 * Reads a PNG file whole and decodes it, with the cheap checks first: size on disk, signature, the
 * sides given in the header, and only then the pixels. The result is emptied on entry and filled
 * only on success, so a failure leaves no half-set image.
 */
#include "platform/engine/ImageAsset.h"

#include <stb/stb_image.h>

#include <cstring>
#include <fstream>

namespace sr {

namespace {

// Textures are 2048 pixels a side at most; a header claiming more is damaged, and decoding it
// would ask for gigabytes.
constexpr int kMaxImageSide = 8192;
// The limit also keeps the file's length within the int that stb takes.
constexpr std::uintmax_t kMaxImageFileBytes = 64u * 1024 * 1024;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool loadImage(const std::filesystem::path& file, int channels, ImageData& out, std::string& error) {
    const std::string label = file.string();
    out = ImageData{};
    auto failWith = [&](const std::string& message) {
        error = label + ": " + message;
        return false;
    };
    if (channels < 1 || channels > 4) return failWith("cannot be read as " + std::to_string(channels) + " channels");
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || std::filesystem::is_directory(file, ec)) return failWith("cannot read the file");
    if (size > kMaxImageFileBytes) return failWith("larger than 64 MB (not a texture the game ships)");
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and is then refused by the signature check.
    if (!in || (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))) {
        return failWith("cannot read the file");
    }
    if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        return failWith("not a PNG file");
    }
    int width = 0, height = 0, fileChannels = 0;
    const int length = static_cast<int>(bytes.size());
    // Reads just the header, so the sides are checked before memory for the pixels is asked for.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &fileChannels)) {
        return failWith(std::string("not a readable image (") + stbi_failure_reason() + ")");
    }
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        return failWith(std::to_string(width) + " x " + std::to_string(height) + " pixels (at most " +
                        std::to_string(kMaxImageSide) + " a side)");
    }
    // stb converts to `channels` but reports the file's own count in fileChannels: an RGB file
    // read with 4 gives RGBA pixels and a fileChannels of 3.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &fileChannels, channels);
    if (!pixels) return failWith(std::string("not a readable image (") + stbi_failure_reason() + ")");
    out.width = width;
    out.height = height;
    out.channels = channels;
    out.fileChannels = fileChannels;
    // Copied into the vector, since stb's buffer must go back through stbi_image_free.
    out.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * channels);
    stbi_image_free(pixels);
    error.clear();
    return true;
}

}  // namespace sr
