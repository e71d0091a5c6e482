/*
 * Stores a road's shape and stamps it, at construction and at every set_shape(), from one counter
 * shared by all roads; widths below 0.5 are raised to 0.5.
 */
#include "platform/render/RoadRenderer.h"

#include <algorithm>

namespace engine {

namespace {
std::uint64_t next_revision() {
  static std::uint64_t counter = 0;
  return ++counter;
}
}  // namespace

RoadRenderer::RoadRenderer(std::vector<math::Vec3> points, float width, Edge edge)
    : points_(std::move(points)), width_(std::max(width, 0.5f)), edge_(edge), revision_(next_revision()) {}

void RoadRenderer::set_shape(std::vector<math::Vec3> points, float width, Edge edge) {
  points_ = std::move(points);
  width_ = std::max(width, 0.5f);
  edge_ = edge;
  revision_ = next_revision();
}

}  // namespace engine
