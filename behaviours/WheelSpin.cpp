#include "behaviours/WheelSpin.h"

#include <algorithm>
#include <cmath>

namespace behaviours {

void WheelSpin::on_first_frame() { last_ = object().position(); }

void WheelSpin::on_frame() {
  const engine::math::Vec3 now = object().position();
  const float moved = glm::dot(now - last_, object().forward());
  last_ = now;
  // A jump (a stage moving the truck) is not rolling.
  if (std::fabs(moved) > 5.0f) return;
  angle_ = std::fmod(angle_ + glm::degrees(moved / std::max(radius, 0.01f)), 360.0f);
  for (const auto& wheel : wheels)
    if (wheel) wheel->set_local_rotation(engine::math::euler(angle_, 0.0f, 0.0f));
}

}  // namespace behaviours
