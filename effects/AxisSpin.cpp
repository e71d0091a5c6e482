#include "effects/AxisSpin.h"

#include <cstring>

#include "platform/core/GameObject.h"

void AxisSpin::on_frame() { rotateMethod(); }

void AxisSpin::rotateMethod() {
  engine::math::Vec3 angles;
  if (rotateX)
    angles = {rotateSpeed, 0.0f, 0.0f};
  else if (rotateY)
    angles = {0.0f, rotateSpeed, 0.0f};
  else if (rotateZ)
    angles = {0.0f, 0.0f, rotateSpeed};
  else
    return;
  // Compared bit for bit (a NaN speed matches itself): the same angles always make the same turn.
  if (!turn_made_ || std::memcmp(&angles, &turn_angles_, sizeof angles) != 0) {
    turn_ = engine::math::euler(angles);
    turn_angles_ = angles;
    turn_made_ = true;
  }
  object().turn_local(turn_);
}
