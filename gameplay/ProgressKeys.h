#pragma once
// The preference keys of the player's progress, shared by the menu, the level being played and the scenes.
// The strings are the names the store keeps them under; stored data depends on them.

namespace ProgressKeys {

// The level index being played (0 to 19).
inline constexpr char kLevel[] = "level";
// How many levels of the first mode (levels 0 to 9) are open; at least 1.
inline constexpr char kOpenLevelsMode1[] = "level1";
// How many levels of the second mode (levels 10 to 19) are open; at least 1.
inline constexpr char kOpenLevelsMode2[] = "level2";
// The player's points.
inline constexpr char kPoints[] = "Points";
// The index of the chosen truck in the truck catalogue.
inline constexpr char kVehicle[] = "Vehicle_no";
// 1 while the menu goes straight on to the level after the one just finished ("Next").
inline constexpr char kNextLevel[] = "Next_Level";

}  // namespace ProgressKeys
