#pragma once

// Running the real game in a window under a virtual X server (Mesa's software renderer), and
// reading back the pictures it writes.
#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sr::client::test {

// The virtual X server itself: each run starts one of its own (see VirtualDisplay).
inline bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// The checked-in input tapes the window tests play.
inline const std::filesystem::path kClientTapes =
    std::filesystem::path(STRONGROOM_CONTENT_DIR).parent_path() / "tests" / "client" / "tapes";

// Every event of a trace file, in order.
inline std::vector<nlohmann::json> readTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) events.push_back(nlohmann::json::parse(line));
    }
    return events;
}

// The frame count `--frame-time` printed, or -1 when it printed none.
inline long framesDrawn(const std::string& output) {
    std::smatch m;
    return std::regex_search(output, m, std::regex(R"(mean of (\d+) frames)")) ? std::stol(m[1]) : -1;
}

#define SKIP_WITHOUT_XVFB()              \
    if (!::sr::client::test::haveXvfb()) \
    GTEST_SKIP() << "Xvfb is missing (install xvfb); the window cannot be tested here"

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

// One folder per test process, removed when the process ends with every test passed (kept for
// a look otherwise): two runs of the suite on one machine, or two window tests at once, never
// write into each other's files.
inline const std::filesystem::path& processDir() {
    struct Dir {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("strongroom-window-" + std::to_string(::getpid()));
        ~Dir() {
            if (::testing::UnitTest::GetInstance()->Passed()) {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        }
    };
    static const Dir dir;
    return dir.path;
}

// A fresh folder of this process, with an empty data folder inside.
inline std::filesystem::path freshDir(const std::string& name) {
    const std::filesystem::path dir = processDir() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    return dir;
}

// An X server of the run's own, 1280x720. The server picks a free display number itself and
// tells it through a pipe once it takes connections (-displayfd), so two servers started at the
// same moment never race for one number the way a search for a free lock file does, and the
// game never starts before its display is up.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() { stop(); }

    // `log` takes the server's own output.
    bool start(const std::filesystem::path& log, std::string& error) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            error = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        constexpr int kDisplayFd = 3;
        std::vector<std::string> words = {
            "Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        pid_ = out < 0 ? -1 : ::fork();
        if (pid_ == 0) {
            // The server goes when this process does, even one that died mid-test.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 ||
                ::dup2(fds[1], kDisplayFd) < 0) {
                ::_exit(127);
            }
            // dup2 onto itself keeps close-on-exec; the display end must stay open.
            if (fds[1] == kDisplayFd) ::fcntl(kDisplayFd, F_SETFD, 0);
            ::execvp("Xvfb", argv.data());
            ::_exit(127);
        }
        const int spawnError = errno;
        if (out >= 0) ::close(out);
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            error = std::string("cannot start Xvfb: ") + std::strerror(spawnError);
            return false;
        }
        // Blocks until the server writes its number, or ends without one (the pipe closes).
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            stop();
            std::ifstream in(log);
            error = "Xvfb gave no display number; its log:\n" +
                    std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return false;
        }
        display_ = ":" + number;
        return true;
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Runs `strongroom ARGS --data-dir DIR/data` on a virtual screen of its own, with DIR/config as
// its config folder; `env` goes before the command (VAR=value words).
inline WindowRun runWindowed(const std::filesystem::path& dir, const std::string& args, const std::string& env = "") {
    WindowRun r;
    VirtualDisplay display;
    std::string error;
    if (!display.start(dir / "xvfb.txt", error)) {
        r.output = error;
        return r;
    }
    std::ostringstream cmd;
    // Under the sanitizers, the windowed run's exit leaves allocations of the system's GL driver
    // and D-Bus (loaded by SDL, some unloaded again) that LeakSanitizer cannot place; the client's
    // own code is leak-checked in process by the other client tests, so only this child skips it.
    // The player's own config folder (bindings, settings) never reaches a test: each run has one of
    // its own beside its data, unless `env` names another.
    cmd << "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" DISPLAY=" << display.name()
        << " XDG_CONFIG_HOME=" << (dir / "config") << " " << env << " timeout 300 " << STRONGROOM_BINARY << " " << args
        << " --data-dir " << (dir / "data") << " >" << (dir / "log.txt") << " 2>&1";
    r.command = cmd.str();
    r.code = std::system(r.command.c_str());
    display.stop();
    std::ifstream log(dir / "log.txt");
    r.output.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    return r;
}

}  // namespace sr::client::test
