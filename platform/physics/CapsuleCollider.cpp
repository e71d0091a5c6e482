/*
 * Holds a capsule's radius, height and axis and builds the matching Bullet shape. Each setter
 * stores its value, a length only if usable, and then reports the shape change; make_shape works
 * the scaled sizes out afresh on each call.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/physics/BulletBridge.h"

namespace engine {

CapsuleCollider::CapsuleCollider(float radius, float height, CapsuleAxis axis, const math::Vec3& center,
                                 bool is_trigger)
    : CenteredCollider(is_trigger), axis_(axis) {
  set_radius(radius);
  set_height(height);
  set_center(center);
}

void CapsuleCollider::set_radius(float radius) {
  if (!usable_length(radius, "radius")) return;
  radius_ = radius;
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  if (!usable_length(height, "height")) return;
  height_ = height;
  shape_changed();
}

void CapsuleCollider::set_axis(CapsuleAxis axis) {
  axis_ = axis;
  shape_changed();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::make_shape(const math::Vec3& scale) const {
  const math::Vec3 s = glm::abs(scale);
  const int a = static_cast<int>(axis_);
  const float along = s[a];
  // A capsule has one radius, so the larger of the two cross scales counts: with axis Y and scale
  // (2, 1, 1), radius 0.5 becomes 1, and height 2 leaves no straight part.
  const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
  const float radius = std::max(0.001f, radius_ * across);
  // Bullet's capsule height is the straight part between the two caps.
  const float straight = std::max(0.0f, height_ * along - 2.0f * radius);
  switch (axis_) {
    case CapsuleAxis::X:
      return std::make_unique<btCapsuleShapeX>(radius, straight);
    case CapsuleAxis::Z:
      return std::make_unique<btCapsuleShapeZ>(radius, straight);
    case CapsuleAxis::Y:
      break;
  }
  return std::make_unique<btCapsuleShape>(radius, straight);
}

}  // namespace engine
