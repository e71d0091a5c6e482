#include "effects/AxisSpin.h"

#include "platform/core/GameObject.h"

void AxisSpin::on_frame() { rotateMethod(); }

void AxisSpin::rotateMethod() {
  if (rotateX) {
    object().rotate_local({rotateSpeed, 0.0f, 0.0f});
  } else if (rotateY) {
    object().rotate_local({0.0f, rotateSpeed, 0.0f});
  } else if (rotateZ) {
    object().rotate_local({0.0f, 0.0f, rotateSpeed});
  }
}
