#pragma once

// Running the real game in a window under a virtual X server (Mesa's software renderer), and
// reading back the pictures it writes.
#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace sr::client::test {

inline bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Picture {
    int width = 0, height = 0;
    std::vector<Uint32> rgba;  // top row first, as the PNG stores it
    SDL_Color at(int x, int yFromBottom) const {
        const Uint32 p = rgba[static_cast<std::size_t>((height - 1 - yFromBottom) * width + x)];
        SDL_Color c;
        c.r = static_cast<Uint8>(p & 0xFF);
        c.g = static_cast<Uint8>((p >> 8) & 0xFF);
        c.b = static_cast<Uint8>((p >> 16) & 0xFF);
        c.a = 255;
        return c;
    }
};

inline bool loadPicture(const std::filesystem::path& file, Picture& out, std::string& error) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) {
        error = file.string() + ": " + IMG_GetError();
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<std::size_t>(s->w * s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) out.rgba[static_cast<std::size_t>(y * s->w + x)] = row[x];
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

inline std::size_t distinctColours(const Picture& p) {
    std::set<Uint32> seen(p.rgba.begin(), p.rgba.end());
    return seen.size();
}

struct WindowRun {
    int code = -1;
    std::string command;
    std::string output;  // stdout and stderr together
};

// A fresh folder under the test's temporary directory, with an empty data folder inside.
inline std::filesystem::path freshDir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("strongroom-window-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    return dir;
}

// Runs `strongroom ARGS --data-dir DIR/data` in a 1280x720 virtual screen; `env` goes before
// the command (VAR=value words).
inline WindowRun runWindowed(const std::filesystem::path& dir, const std::string& args, const std::string& env = "") {
    std::ostringstream cmd;
    // Under the sanitizers, the windowed run's exit leaves allocations of the system's GL driver
    // and D-Bus (loaded by SDL, some unloaded again) that LeakSanitizer cannot place; the client's
    // own code is leak-checked in process by the other client tests, so only this child skips it.
    // xvfb-run -a takes the first free display from the number given, and two runs started
    // together can both take the same one; each test process starts its search elsewhere.
    const int firstDisplay = 100 + static_cast<int>(::getpid() % 2000) * 4;
    cmd << "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" " << env << " timeout 300 xvfb-run -a -n " << firstDisplay
        << " -s \"-screen 0 1280x720x24\" " << STRONGROOM_BINARY << " " << args << " --data-dir " << (dir / "data")
        << " >" << (dir / "log.txt") << " 2>&1";
    WindowRun r;
    r.command = cmd.str();
    r.code = std::system(r.command.c_str());
    std::ifstream log(dir / "log.txt");
    r.output.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    return r;
}

}  // namespace sr::client::test
