#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A sphere of `radius` centred on `center` (object local space). Under a non-uniform scale the largest axis
// scales the radius.
class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, const math::Vec3& center = math::Vec3(0.0f),
                          bool is_trigger = false);

  float radius() const { return radius_; }
  void set_radius(float radius);
  const math::Vec3& center() const { return center_; }
  void set_center(const math::Vec3& center);

 protected:
  std::unique_ptr<btCollisionShape> make_shape(const math::Vec3& scale) const override;
  math::Vec3 shape_center() const override { return center_; }

 private:
  float radius_ = 0.5f;
  math::Vec3 center_{0.0f};
};

}  // namespace engine
