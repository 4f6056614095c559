#pragma once

namespace sr::game {

// Names of the progress keys in the saved store. Code reads and writes these four keys only
// through these names, so a rename happens in one place; every other key is written where it
// is used.
struct MyPlayerPrefs {
    MyPlayerPrefs() = delete;

    static constexpr const char* levelsUnlocked = "LevelsUnlocked";  // int, default 0
    static constexpr const char* coins = "Coins";                    // int, default 0
    static constexpr const char* gun = "Gun";                        // int, default 1
    static constexpr const char* healthPacks = "HealthPacks";        // int, default 0
};

}  // namespace sr::game
