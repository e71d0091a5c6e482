#pragma once
// Where the scene puts street furniture by itself, from a level's roads and buildings: street lamps along
// the stretches that run past buildings, guard rails round the outside of bends out in the open, fences
// along straight country stretches and a warning sign before each sharp bend. Nothing is put on a road's
// surface (its own or another road's), on the paved ends of roads, or in a building.

#include <cstddef>
#include <vector>

#include "content/LevelData.h"

namespace content {

// A road's centre line as the scene draws it: the road the level starts on reaches 30 m behind the start
// when the start lies near its first point, so that it never begins just behind the vehicle.
std::vector<GroundPoint> drawn_road(const Level& level, std::size_t road);

// Distance from `p` to the nearest edge of any drawn road's surface: negative on a road.
float clearance_from_roads(const Level& level, const GroundPoint& p);

std::vector<Prop> roadside_props(const Level& level);

}  // namespace content
