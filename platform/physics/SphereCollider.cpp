/*
 * Builds a Bullet sphere from a radius that has passed usable_length(), sized by the scale handed
 * to make_shape().
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/physics/BulletBridge.h"

namespace engine {

SphereCollider::SphereCollider(float radius, const math::Vec3& center, bool is_trigger)
    : CenteredCollider(is_trigger) {
  set_radius(radius);
  set_center(center);
}

void SphereCollider::set_radius(float radius) {
  if (!usable_length(radius, "radius")) return;
  radius_ = radius;
  shape_changed();
}

std::unique_ptr<btCollisionShape> SphereCollider::make_shape(const math::Vec3& scale) const {
  const math::Vec3 s = glm::abs(scale);
  // Radius 0.5 under scale (1, -3, 2) gives 1.5; a zero scale still gives 0.001.
  return std::make_unique<btSphereShape>(std::max(0.001f, radius_ * std::max({s.x, s.y, s.z})));
}

}  // namespace engine
