#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>

namespace sr::test {

struct GameRun {
    int code = -1;       // the exit code, -1 when the program did not exit normally
    std::string output;  // stdout and stderr together
};

// Runs a shell command line; its exit status and everything it printed on standard output.
inline GameRun runShell(const std::string& command) {
    GameRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs the real `strongroom` with these arguments (a shell word list), as a player or a script
// starts it.
inline GameRun runGame(const std::string& args) {
    return runShell(std::string(STRONGROOM_BINARY) + " " + args + " 2>&1");
}

// Whether the game's output matches `pattern` anywhere.
inline bool has(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern));
}

}  // namespace sr::test
