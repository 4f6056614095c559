#include "platform/services/DesktopOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

extern char** environ;

namespace sr::services {

std::vector<std::string> desktopOpenerCommand(const std::string& url, const std::string& program) {
    return {program, url};
}

DesktopOpener::DesktopOpener(Engine& engine) : engine_(engine) {}

DesktopOpener::~DesktopOpener() {
    // A browser the opener stays attached to may run for hours: take what has exited and leave
    // the rest, whose exit the system collects when the game ends.
    reap(false);
}

bool DesktopOpener::open(const std::string& url) {
    if (!Application::isSafeURL(url)) {
        engine_.log().warning("DesktopOpener: refused to open \"" + Log::printable(url) +
                              "\" (only http, https and mailto addresses open)");
        engine_.trace().event("link", {{"url", url}, {"refused", true}});
        return false;
    }
    reap(false);

    const std::vector<std::string> command = desktopOpenerCommand(url, program);
    std::vector<char*> argv;
    for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // The opener reads nothing from the game's terminal, and starts with default signal
    // handling whatever the game has blocked or ignored.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, command[0].c_str(), &files, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);

    if (failed != 0) {
        engine_.log().warning("DesktopOpener: could not start " + program + " for " + url + ": " +
                              std::strerror(failed));
        engine_.trace().event("link", {{"url", url}, {"opened", false}, {"error", std::strerror(failed)}});
        return false;
    }
    children_.push_back(static_cast<int>(pid));
    engine_.log().info("DesktopOpener: opened " + url + " with " + program);
    engine_.trace().event("link", {{"url", url}, {"opened", true}});
    return true;
}

void DesktopOpener::reap(bool block) {
    // Each child by its own id: a wait on any child would take statuses other code waits for.
    std::erase_if(children_, [block](int pid) {
        for (;;) {
            int status = 0;
            const pid_t got = ::waitpid(static_cast<pid_t>(pid), &status, block ? 0 : WNOHANG);
            if (got == pid) return true;
            if (got == 0) return false;  // still running
            if (errno == EINTR) continue;
            return true;  // ECHILD: someone else took it; nothing left to wait for
        }
    });
}

void DesktopOpener::waitForAll() { reap(true); }

void DesktopOpener::beginFrame() {
    if (!children_.empty()) reap(false);
}

void installDesktopOpener(Engine& engine) {
    engine.service<DesktopOpener>();
    engine.service<Application>().setUrlOpener(
        [&engine](const std::string& url) { engine.service<DesktopOpener>().open(url); });
}

}  // namespace sr::services
