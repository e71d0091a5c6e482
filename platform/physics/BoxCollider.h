#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` (full edge lengths) centred on `center`, both in the object's local space.
class BoxCollider : public Collider {
 public:
  explicit BoxCollider(const math::Vec3& size = math::Vec3(1.0f), const math::Vec3& center = math::Vec3(0.0f),
                       bool is_trigger = false);

  const math::Vec3& size() const { return size_; }
  void set_size(const math::Vec3& size);
  const math::Vec3& center() const { return center_; }
  void set_center(const math::Vec3& center);

 protected:
  std::unique_ptr<btCollisionShape> make_shape(const math::Vec3& scale) const override;
  math::Vec3 shape_center() const override { return center_; }

 private:
  bool usable_size(const math::Vec3& size) const;
  math::Vec3 size_{1.0f};
  math::Vec3 center_{0.0f};
};

}  // namespace engine
