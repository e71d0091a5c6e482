#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include "platform/physics/BulletBridge.h"

namespace engine {

BoxCollider::BoxCollider(const math::Vec3& size, const math::Vec3& center, bool is_trigger)
    : CenteredCollider(is_trigger) {
  set_size(size);
  set_center(center);
}

bool BoxCollider::usable_size(const math::Vec3& size) const {
  return usable_length(size.x, "size.x") && usable_length(size.y, "size.y") &&
         usable_length(size.z, "size.z");
}

void BoxCollider::set_size(const math::Vec3& size) {
  if (!usable_size(size)) return;
  size_ = size;
  shape_changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::make_shape(const math::Vec3& scale) const {
  // A flat box still needs some thickness for the contact tests.
  const math::Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, math::Vec3(0.0005f));
  auto box = std::make_unique<btBoxShape>(to_bullet(half));
  // Bullet keeps its margin inside the box; small boxes need a smaller one to keep their size.
  box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
  return box;
}

}  // namespace engine
