#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/Service.h"

namespace sr {
class Engine;
}

namespace sr::services {

inline constexpr const char* kDesktopOpenerProgram = "xdg-open";

// The command line that opens an address on the desktop: the program, then the address as one
// argument of its own. It goes to the program as it is, never through a shell, so nothing in the
// address (`;`, `$(...)`, quotes) is ever read as a command.
std::vector<std::string> desktopOpenerCommand(const std::string& url,
                                              const std::string& program = kDesktopOpenerProgram);

// Hands addresses to the desktop's opener (xdg-open). The opener is started without waiting for
// it; children that have finished are reaped at the start of each frame, each by its own id, so
// no other child of the process has its exit status taken.
class DesktopOpener final : public EngineService {
public:
    explicit DesktopOpener(Engine& engine);
    ~DesktopOpener() override;
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;

    // The program started; a name is looked up on PATH.
    std::string program = kDesktopOpenerProgram;

    // Starts the opener on an http, https or mailto address and logs it; anything else is
    // refused with a warning. False when refused or the program could not be started.
    bool open(const std::string& url);

    // Openers started and not yet seen to exit.
    std::size_t running() const { return children_.size(); }
    // Blocks until every opener started has exited (for a clean shutdown, and for tests).
    void waitForAll();

    void beginFrame() override;

private:
    void reap(bool block);

    Engine& engine_;
    std::vector<int> children_;  // process ids
};

// Makes Application::openURL start the desktop's opener (the windowed client does this; tests
// and headless runs keep the default that opens nothing).
void installDesktopOpener(Engine& engine);

}  // namespace sr::services
