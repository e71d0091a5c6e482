#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A collider whose shape is centred on `center` in the object's local space: the box, the sphere and the
// capsule.
class CenteredCollider : public Collider {
 public:
  const math::Vec3& center() const { return center_; }
  // A centre that is not finite is refused with an error line; the old one stays.
  void set_center(const math::Vec3& center);

 protected:
  explicit CenteredCollider(bool is_trigger) : Collider(is_trigger) {}

  math::Vec3 shape_center() const override { return center_; }

 private:
  math::Vec3 center_{0.0f};
};

}  // namespace engine
