#pragma once
// The mesh of a road: a ribbon along a smooth curve (centripetal Catmull-Rom) through the centre points,
// in world coordinates. Slots as RoadRenderer's: 0 asphalt, 1 kerbs and pavements or shoulders, 2 markings.
// The markings lie a little above the asphalt and the asphalt above the ground, so none of them fight in
// the depth test; the markings' slot is also drawn with a depth bias.

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "presenter/MeshData.h"

namespace presenter {

struct RoadShape {
  float width = 12.0f;
  bool kerbs = false;  // town kerbs and pavements; else country shoulders
};

// Heights above the ground of the road's layers.
inline constexpr float kRoadHeight = 0.06f;
inline constexpr float kMarkingHeight = 0.08f;

// Points along the smooth centre line, about `step` metres apart, through every given point. Repeated
// points are dropped; fewer than two distinct points give no curve.
std::vector<glm::vec3> road_curve(std::span<const glm::vec3> points, float step);

MeshData build_road(std::span<const glm::vec3> points, const RoadShape& shape);

}  // namespace presenter
