/*
 * Adds up the forward movement between frames into one angle that all the wheels share.
 */
#include "behaviours/WheelSpin.h"

#include <algorithm>
#include <cmath>

namespace behaviours {

void WheelSpin::on_first_frame() { last_ = object().position(); }

void WheelSpin::on_frame() {
  const engine::math::Vec3 now = object().position();
  const float moved = glm::dot(now - last_, object().forward());
  // Updated before the jump check, so the next frame measures from the new place.
  last_ = now;
  // A jump (a stage moving the truck) is not rolling.
  if (std::fabs(moved) > 5.0f) return;
  // Distance over radius is radians: 0.5 m at radius 0.5 adds about 57.3 degrees.
  angle_ = std::fmod(angle_ + glm::degrees(moved / std::max(radius, 0.01f)), 360.0f);
  const engine::math::Quat turn = engine::math::euler(angle_, 0.0f, 0.0f);
  for (const auto& wheel : wheels)
    if (engine::GameObject* w = wheel.get()) w->set_local_rotation(turn);
}

}  // namespace behaviours
