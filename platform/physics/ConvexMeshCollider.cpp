#include "platform/physics/ConvexMeshCollider.h"

#include "platform/physics/BulletBridge.h"

namespace engine {

ConvexMeshCollider::ConvexMeshCollider(std::vector<math::Vec3> points, bool is_trigger)
    : Collider(is_trigger) {
  set_points(std::move(points));
}

void ConvexMeshCollider::set_points(std::vector<math::Vec3> points) {
  for (const math::Vec3& p : points)
    if (!usable_point(p, "point")) return;
  points_ = std::move(points);
  shape_changed();
}

std::unique_ptr<btCollisionShape> ConvexMeshCollider::make_shape(const math::Vec3& scale) const {
  if (points_.empty()) return nullptr;
  auto hull = std::make_unique<btConvexHullShape>();
  for (const math::Vec3& p : points_) hull->addPoint(to_bullet(p * scale), false);
  hull->recalcLocalAabb();
  // The hull's margin lies outside its points; keep it thin so the hull keeps its size.
  hull->setMargin(0.01f);
  return hull;
}

}  // namespace engine
