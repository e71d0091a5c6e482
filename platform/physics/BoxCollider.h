#pragma once

#include "platform/physics/CenteredCollider.h"

namespace engine {

// A box of `size` (full edge lengths) centred on `center`, both in the object's local space.
class BoxCollider : public CenteredCollider {
 public:
  explicit BoxCollider(const math::Vec3& size = math::Vec3(1.0f), const math::Vec3& center = math::Vec3(0.0f),
                       bool is_trigger = false);

  const math::Vec3& size() const { return size_; }
  void set_size(const math::Vec3& size);

 protected:
  std::unique_ptr<btCollisionShape> make_shape(const math::Vec3& scale) const override;

 private:
  bool usable_size(const math::Vec3& size) const;
  math::Vec3 size_{1.0f};
};

}  // namespace engine
