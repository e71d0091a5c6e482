/*
 * Takes a finite centre and then reports the shape as changed.
 */
#include "platform/physics/CenteredCollider.h"

namespace engine {

void CenteredCollider::set_center(const math::Vec3& center) {
  if (!usable_point(center, "center")) return;
  center_ = center;
  shape_changed();
}

}  // namespace engine
