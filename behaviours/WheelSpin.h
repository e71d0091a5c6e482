#pragma once
// Rolls the wheels of a vehicle nothing simulates (a towed trailer): each turns about its axle (its x axis)
// by the distance its vehicle moved along its own forward axis, backwards when it backs.

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace behaviours {

class WheelSpin : public engine::Behaviour {
 public:
  engine::Array<engine::Handle<engine::GameObject>> wheels;
  float radius = 0.5f;  // m

  // Degrees turned since the start, forwards positive.
  float angle() const { return angle_; }

  void on_first_frame() override;
  void on_frame() override;

 private:
  engine::math::Vec3 last_{0.0f};
  float angle_ = 0.0f;
};

}  // namespace behaviours
