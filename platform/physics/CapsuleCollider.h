#pragma once

#include "platform/physics/CenteredCollider.h"

namespace engine {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

// A capsule of `radius` whose full length `height` (caps included) runs along `axis` of the object, centred
// on `center` (object local space). A height below twice the radius gives a sphere.
class CapsuleCollider : public CenteredCollider {
 public:
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, CapsuleAxis axis = CapsuleAxis::Y,
                           const math::Vec3& center = math::Vec3(0.0f), bool is_trigger = false);

  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);
  CapsuleAxis axis() const { return axis_; }
  void set_axis(CapsuleAxis axis);

 protected:
  std::unique_ptr<btCollisionShape> make_shape(const math::Vec3& scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleAxis axis_ = CapsuleAxis::Y;
};

}  // namespace engine
