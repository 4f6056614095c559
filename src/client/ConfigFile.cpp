/*
 * Finds the config folder and handles the files in it: reading after a check of what stands at the
 * path, renaming a file aside, and replacing one through a temporary neighbour. The functions
 * share no state and report through their return value, with `error` filled on failure. A missing
 * file is a result of its own and leaves `error` untouched.
 */
#include "client/ConfigFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace sr::client {

namespace {

// What stands at the file's place when it is no plain file, or null.
const char* notAPlainFile(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::regular: return nullptr;
        case std::filesystem::file_type::directory: return "a folder";
        case std::filesystem::file_type::fifo: return "a named pipe";
        case std::filesystem::file_type::socket: return "a socket";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character: return "a device";
        default: return "something other than a file";
    }
}

}  // namespace

std::filesystem::path configFolder() {
    std::filesystem::path dir;
    // A variable that is set but empty counts as unset. With neither usable, the folder is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        dir = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::filesystem::path(home) / ".config";
    } else {
        dir = ".config";
    }
    return dir / "strongroom";
}

ConfigRead readConfigFile(const std::filesystem::path& file, const std::string& what, std::string& text,
                          std::string& error) {
    std::error_code ec;
    // `status` follows links, so a link to a plain file is judged and read as that file.
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return ConfigRead::Missing;
    if (const char* kind = notAPlainFile(status.type())) {
        error = file.string() + ": " + kind + ", not " + what;
        return ConfigRead::Unreadable;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The test is on `in`, not on `bytes`: an empty file sets the fail bit of `bytes` alone, and
    // so comes back as Read with empty text.
    if (!in) {
        error = file.string() + ": could not be read";
        return ConfigRead::Unreadable;
    }
    text = bytes.str();
    return ConfigRead::Read;
}

std::filesystem::path setConfigFileAside(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    std::filesystem::path aside;
    // With .damaged-1 and .damaged-2 present, the loop stops at n = 3.
    for (int n = 1;; ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    return aside;
}

bool writeConfigFile(const std::filesystem::path& file, const std::string& text, const std::string& what,
                     std::string& error) {
    std::error_code ec;
    // The result is not tested here: without the folder the stream below cannot open, and that is
    // the failure reported.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            error = file.string() + ": could not write " + what;
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = file.string() + ": could not write " + what + " (" + ec.message() + ")";
        return false;
    }
    return true;
}

}  // namespace sr::client
