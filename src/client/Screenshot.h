#pragma once

#include <filesystem>
#include <string>

namespace sr::client {

// Reads the frame just drawn (before the swap) and writes it as a PNG, top row first. False
// with the reason, naming the file, in `error`.
bool saveScreenshot(const std::filesystem::path& file, int widthPx, int heightPx, std::string& error);

}  // namespace sr::client
