#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"

namespace engine {

class RigidBody;

// A character on foot for walking stages. It moves its object every physics step: forward along its heading
// at walk_speed and turning about the vertical at turn_speed, standing on whatever solid collider a ray
// straight down finds (or on the plane y = ground_height where there is none). The object's origin is at the
// feet.
//
// Solid colliders in its way (felt for at knee and chest height) stop it; against a wall at an angle it
// slides along the wall. Triggers never stop it.
//
// On creation it makes its object a kinematic body and, when the object has no collider yet, gives it an
// upright trigger capsule, so trigger volumes in the level notice the walker.
class FootController : public Behaviour {
 public:
  float walk_speed = 2.5f;     // m/s at full input
  float turn_speed = 120.0f;   // degrees per second at full input
  float ground_height = 0.0f;  // m, where no ground is found below
  bool follow_ground = true;   // look for ground below; false stays on ground_height
  float radius = 0.3f;         // of the capsule it makes, and the distance it keeps from walls
  float height = 1.8f;
  bool block_walls = true;  // false walks through everything

  // -1 (backwards) to 1 (forwards).
  void set_move(float move);
  float move() const { return move_; }
  // -1 (left) to 1 (right).
  void set_turn(float turn);
  float turn() const { return turn_; }

  void on_create() override;
  void on_fixed_step() override;

 private:
  // The part of `step` (horizontal, from `feet`) that the walls around let through.
  math::Vec3 blocked_by_walls(const math::Vec3& feet, math::Vec3 step, const RigidBody* self);

  float move_ = 0.0f;
  float turn_ = 0.0f;
  float yaw_ = 0.0f;
};

}  // namespace engine
