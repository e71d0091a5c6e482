#pragma once
// Distances on the ground plane between points, segments and polylines of GroundPoints.

#include <vector>

#include "content/LevelData.h"

namespace content {

// The point of segment a-b nearest to `p` (a itself when a and b coincide).
GroundPoint closest_on_segment(const GroundPoint& p, const GroundPoint& a, const GroundPoint& b);
float segment_distance(const GroundPoint& p, const GroundPoint& a, const GroundPoint& b);
// Distance from `p` to the nearest segment of `line`; the largest float when it has fewer than two points.
float line_distance(const std::vector<GroundPoint>& line, const GroundPoint& p);

}  // namespace content
