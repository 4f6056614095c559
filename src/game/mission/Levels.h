#pragma once

namespace sr::game {

// The missions that play by rules of their own, by their number (0 to 17). Every component that
// treats one of them differently, and the checks of the content, read them from here so that the
// numbers cannot drift apart.
constexpr int kLevels = 18;
// Levels 0 and 1 are the stealth levels: played without a shop gun, failed by being shot at, never
// completed by kills, and their HUD shows only controls 0 and 3 and has no continue.
constexpr int kStealthLevels = 2;
// The timed hostage rescue, with the robbers guarding the hostage.
constexpr int kHostageRescueLevel = 14;
// The alarm finale; its last robber is the alarm's, not one the kill counter shows.
constexpr int kAlarmLevel = 16;
// The last mission, staged as a scripted ending.
constexpr int kStagedLevel = 17;

}  // namespace sr::game
