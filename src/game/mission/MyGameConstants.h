#pragma once

namespace sr {
class RunValues;
}

namespace sr::game {

// Values that live for the whole run and survive scene loads, but are never saved.
struct MyGameConstants {
    MyGameConstants() = delete;

    // The level (0 to 17) to play or being played. 1 until a level button picks one.
    static inline int currentLevel = 1;
    // Tiles solved in the first and the second rotating-tile puzzle of the current mission.
    static inline int CounterAssembling = 0;
    static inline int CounterAssembling2 = 0;
    // 1 asks the front end to open straight on the gun selection.
    static inline int takeToWeaponSelection = 0;

    // Back to the start-of-run values.
    static void reset();
    // Registers the values as "MyGameConstants.<name>" with the reset above.
    static void registerRunValues(RunValues& values);
};

}  // namespace sr::game
