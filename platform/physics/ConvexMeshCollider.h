#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

// The convex hull of `points` (object local space). A collider without points takes no part in the
// simulation.
class ConvexMeshCollider : public Collider {
 public:
  explicit ConvexMeshCollider(std::vector<math::Vec3> points = {}, bool is_trigger = false);

  const std::vector<math::Vec3>& points() const { return points_; }
  void set_points(std::vector<math::Vec3> points);

 protected:
  std::unique_ptr<btCollisionShape> make_shape(const math::Vec3& scale) const override;

 private:
  std::vector<math::Vec3> points_;
};

}  // namespace engine
