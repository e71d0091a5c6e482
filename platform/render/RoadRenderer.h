#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"
#include "platform/render/Material.h"

namespace engine {

// Draws a road along a centre line: one smooth ribbon through the points (world positions on the ground),
// with white edge lines, a dashed centre line on roads wide enough for two lanes, and kerbs with a pavement
// (town) or gravel shoulders (country) along both sides.
//
// Material slots: 0 the asphalt, 1 the kerbs and pavements or the shoulders, 2 the markings.
class RoadRenderer : public Behaviour {
 public:
  enum class Edge { Shoulder, Kerb };

  RoadRenderer(std::vector<math::Vec3> points, float width, Edge edge = Edge::Shoulder);

  const std::vector<math::Vec3>& points() const { return points_; }
  float width() const { return width_; }
  Edge edge() const { return edge_; }
  // Grows whenever the shape changes, so a drawer can keep its mesh until then.
  std::uint64_t revision() const { return revision_; }
  void set_shape(std::vector<math::Vec3> points, float width, Edge edge);

  const std::vector<std::shared_ptr<Material>>& shared_materials() const { return materials_; }
  void set_shared_materials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
  }

  bool visible() const { return is_active_and_enabled() && points_.size() >= 2; }

 private:
  std::vector<math::Vec3> points_;
  float width_ = 12.0f;
  Edge edge_ = Edge::Shoulder;
  std::uint64_t revision_ = 0;
  std::vector<std::shared_ptr<Material>> materials_;
};

}  // namespace engine
