#pragma once
// One level's content root in the gameplay scene, built from its level file: ground, roads, scenery,
// traffic, hazards, the route's markers, its trigger volumes and the level's own special objects. A level
// whose file could not be used gets a root of the same shape with the error shown in place of the route.

#include <optional>
#include <string>
#include <vector>

#include "content/GameplayKit.h"
#include "content/LevelData.h"

class SAW;

namespace content::play {

// What the scene directory and the route classes need from one level.
struct LevelParts {
  GameObject* root = nullptr;
  GameObject* checkpoints = nullptr;  // children: the checkpoint markers, in order
  GameObject* waypoints = nullptr;    // children: the guide line's points, in order
  GameObject* map_points = nullptr;   // children: the minimap's points
  // Level index 0: the excavator the player climbs into.
  GameObject* excavator = nullptr;
  // Level index 2: the saw blade, for the cut button.
  SAW* saw = nullptr;
  // Level index 6: the two cars and their arrows.
  GameObject* first_car = nullptr;
  GameObject* second_car = nullptr;
  GameObject* arrow1 = nullptr;
  GameObject* arrow2 = nullptr;
};

// Builds under `levels` a root named "Level_<nn>" (inactive). `level` is empty when the file failed to load;
// `error` then says why. Only the level being played is built `full`, with its scenery, traffic and trigger
// volumes; the others keep their route lists, their "POSITION" and the objects the scene directory refers to,
// which keeps the scene small enough for scene-wide searches every frame.
LevelParts build_level(GameObject& levels, int index, const std::optional<Level>& level,
                       const std::string& error, bool full, Palette& palette);

}  // namespace content::play
