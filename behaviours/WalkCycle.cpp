#include "behaviours/WalkCycle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace behaviours {

namespace {

constexpr float kTau = 6.2831853f;

void swing_limb(const engine::Handle<engine::GameObject>& limb, float degrees) {
  if (limb) limb->set_local_rotation(engine::math::euler(degrees, 0.0f, 0.0f));
}

}  // namespace

void WalkCycle::on_first_frame() { last_ = object().position(); }

void WalkCycle::on_frame() {
  const engine::math::Vec3 now = object().position();
  engine::math::Vec3 moved = now - last_;
  last_ = now;
  moved.y = 0.0f;
  const float distance = glm::length(moved);
  const float dt = engine::Time::delta_time();
  // A jump (a teleport, a scene's first placement) is not a step.
  const bool stepping = dt > 0.0f && distance < 2.0f * full_speed * dt + 0.05f;
  const float speed = stepping && dt > 0.0f ? distance / dt : 0.0f;
  const float target = std::clamp(speed / std::max(full_speed, 0.01f), 0.0f, 1.0f);
  // The swing eases towards the speed's, so starting and stopping are not a jerk.
  swing_ += (target - swing_) * std::min(1.0f, dt * 8.0f);
  if (stepping) phase_ = std::fmod(phase_ + kTau * distance / std::max(stride, 0.01f), kTau);
  if (target == 0.0f && swing_ < 0.01f) {
    if (resting_) return;
    swing_ = 0.0f;
    resting_ = true;
  } else {
    resting_ = false;
  }
  const float s = std::sin(phase_) * swing_;
  swing_limb(left_leg, s * leg_swing);
  swing_limb(right_leg, -s * leg_swing);
  swing_limb(left_arm, -s * arm_swing);
  swing_limb(right_arm, s * arm_swing);
}

}  // namespace behaviours
