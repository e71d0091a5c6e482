/*
 * Chains three steps: a polyline's distance is the least of its segment distances, each measured
 * to the clamped nearest point.
 */
#include "content/GroundGeometry.h"

#include <algorithm>
#include <limits>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/closest_point.hpp>

namespace content {

namespace {

glm::vec2 flat(const GroundPoint& p) { return {p.x, p.z}; }

}  // namespace

GroundPoint closest_on_segment(const GroundPoint& p, const GroundPoint& a, const GroundPoint& b) {
  // GLM divides by the segment's length, so coincident ends would yield NaN.
  if (a.x == b.x && a.z == b.z) return a;
  const glm::vec2 c = glm::closestPointOnLine(flat(p), flat(a), flat(b));
  // The 2D vector's y holds ground z, undoing flat().
  return {c.x, c.y};
}

float segment_distance(const GroundPoint& p, const GroundPoint& a, const GroundPoint& b) {
  return glm::distance(flat(p), flat(closest_on_segment(p, a, b)));
}

float line_distance(const std::vector<GroundPoint>& line, const GroundPoint& p) {
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 1; i < line.size(); ++i)
    best = std::min(best, segment_distance(p, line[i - 1], line[i]));
  return best;
}

}  // namespace content
