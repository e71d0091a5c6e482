#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"

namespace engine {

class PhysicsWorld;

// Pushes the RigidBody on its object every physics step while enabled: world-space force and torque, and
// force and torque in the object's own frame.
class ConstantForce : public Behaviour {
 public:
  ConstantForce() = default;
  explicit ConstantForce(const math::Vec3& world_force) : force(world_force) {}
  ~ConstantForce() override;

  math::Vec3 force{0.0f};
  math::Vec3 relative_force{0.0f};
  math::Vec3 torque{0.0f};
  math::Vec3 relative_torque{0.0f};

  void on_enable() override;
  void on_disable() override;

 private:
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
