#pragma once

// What every fuzz target shares: the input as text, a fresh engine set up the way the program
// sets one up, and a scratch folder of its own for targets that must read from disk.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/App.h"
#include "game/GameRegistration.h"
#include "platform/engine.h"
#include "platform/engine/ContentFile.h"

namespace sr::fuzz {

inline std::string inputText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The game's own content: templates, clips and sounds a fuzzed scene refers to resolve as in the
// shipped game.
inline std::filesystem::path gameContent() { return STRONGROOM_FUZZ_CONTENT_DIR; }

// Every component and run-wide value registered as main() does, saved keys in memory. The log
// stays off stderr: a loader's errors are the expected answer to most inputs.
inline std::unique_ptr<Engine> makeEngine(const std::filesystem::path& content = gameContent()) {
    auto engine = std::make_unique<Engine>(EngineConfig{content, std::nullopt, 1});
    engine->log().toStderr = false;
    app::registerAll(engine->registry());
    game::registerGameRunValues(engine->runValues());
    return engine;
}

// Run-wide values outlive an engine (they are the game's statics); put them back so that every
// input starts from the same run and a crash replays alone.
inline void finish(std::unique_ptr<Engine>& engine) {
    engine->runValues().resetAll();
    engine.reset();
}

// Where scratch folders go: memory when the system has a tmpfs for it, since the saved-keys store
// syncs to disk on every close and a disk would make that target crawl.
inline std::filesystem::path scratchRoot() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A folder of this process's own under the scratch root, emptied on every call and removed when
// the process ends, so a long run leaves nothing behind.
inline std::filesystem::path scratchDir(const std::string& name) {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder{scratchRoot() / ("strongroom-fuzz-" + name + "-" + std::to_string(::getpid()))};
    std::error_code ec;
    std::filesystem::remove_all(folder.path, ec);
    std::filesystem::create_directories(folder.path, ec);
    return folder.path;
}

// Fails loudly: a fuzz target's own checks (a property the loader promises) abort like a crash,
// so libFuzzer keeps the input.
[[noreturn]] inline void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace sr::fuzz
