#pragma once
// Swings a walker's legs and arms while its object moves: the stride follows the distance walked, and the
// swing grows with the speed, so a slow step is a small one. Standing still, the limbs settle to hang
// straight and are then left alone (an animation may take an arm over, to wave).

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace behaviours {

class WalkCycle : public engine::Behaviour {
 public:
  // Pivots at the hips and the shoulders, turned about their x axis. The left leg swings with the right arm.
  engine::Handle<engine::GameObject> left_leg, right_leg, left_arm, right_arm;
  float stride = 1.5f;      // metres walked per full cycle of both legs
  float leg_swing = 32.0f;  // degrees either way at full speed
  float arm_swing = 24.0f;
  float full_speed = 2.5f;  // m/s at which the swing is full

  // 0 (standing) to 1 (full stride).
  float swing() const { return swing_; }
  float phase() const { return phase_; }

  void on_first_frame() override;
  void on_frame() override;

 private:
  engine::math::Vec3 last_{0.0f};
  float phase_ = 0.0f;
  float swing_ = 0.0f;
  bool resting_ = true;
};

}  // namespace behaviours
