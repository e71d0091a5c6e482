#pragma once

#include "platform/physics/CenteredCollider.h"

namespace engine {

// A sphere of `radius` centred on `center` (object local space). Under a non-uniform scale the largest axis
// scales the radius.
class SphereCollider : public CenteredCollider {
 public:
  explicit SphereCollider(float radius = 0.5f, const math::Vec3& center = math::Vec3(0.0f),
                          bool is_trigger = false);

  float radius() const { return radius_; }
  void set_radius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> make_shape(const math::Vec3& scale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
