#pragma once
// The cut scenes: each one a small set of its own, away from the routes, where a copy of the player's truck
// drives past a moving camera. The root carries CutScene; child 0 is the camera and child 1 the set, whose
// child 0 holds one truck copy per truck index.

#include <string>

#include "content/GameplayKit.h"

namespace content::play {

struct CutSceneLayout {
  // Where the set's road starts, and its direction.
  Pose origin;
  // How long the truck copy drives, in seconds.
  float seconds = 10.0f;
  float speed = 8.0f;
  // A trailer waiting at the end of the road (-1: none), for the hook-up scenes.
  int waiting_trailer = -1;
  // Log piles and a dense wood around the road.
  bool woods = false;
  // A depot's sheds along the road.
  bool depot = false;
};

// Built active; the caller hides the ones that wait for a stage change.
GameObject& cut_scene(GameObject& parent, const std::string& name, const CutSceneLayout& layout,
                      Palette& palette);

}  // namespace content::play
