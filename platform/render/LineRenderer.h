#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"

namespace engine {

// A polyline through its vertices, drawn as a flat strip of width() facing the camera. Vertices are world
// positions when use_world_space() is set (the default), else local to the object.
class LineRenderer : public Behaviour {
 public:
  LineRenderer() = default;

  int position_count() const { return static_cast<int>(positions_.size()); }
  // Resizes, keeping the existing vertices; new ones start at the origin. A negative count throws
  // std::invalid_argument.
  void set_position_count(int count);
  // A bad index throws std::out_of_range naming the index, the vertex count and the object.
  void set_position(int index, const math::Vec3& position) {
    // Asked for every vertex of a moving line each frame, so the good case stays inline.
    if (index >= 0 && static_cast<std::size_t>(index) < positions_.size())
      positions_[static_cast<std::size_t>(index)] = position;
    else
      positions_[checked(index)] = position;
  }
  math::Vec3 get_position(int index) const;
  // Replaces every vertex; the count follows.
  void set_positions(std::vector<math::Vec3> positions) { positions_ = std::move(positions); }
  const std::vector<math::Vec3>& positions() const { return positions_; }

  float width() const { return width_; }
  void set_width(float width) { width_ = width < 0.0f ? 0.0f : width; }
  const math::Vec4& colour() const { return colour_; }
  void set_colour(const math::Vec4& colour) { colour_ = colour; }
  bool use_world_space() const { return use_world_space_; }
  void set_use_world_space(bool world) { use_world_space_ = world; }

  bool visible() const { return is_active_and_enabled() && positions_.size() >= 2; }

 private:
  std::size_t checked(int index) const;

  std::vector<math::Vec3> positions_;
  float width_ = 0.1f;
  math::Vec4 colour_{1.0f};
  bool use_world_space_ = true;
};

}  // namespace engine
