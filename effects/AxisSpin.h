#pragma once
// Spins its object about one of the object's own axes by a fixed angle each frame, so the speed follows the
// frame rate. RotateCheckpoint (a checkpoint marker) and RotateSceneObject (scenery) are this spin.

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"

class AxisSpin : public engine::Behaviour {
 public:
  // Degrees per frame.
  float rotateSpeed = 2.0f;
  // The axis: the first flag set wins, in the order x, y, z; none set leaves the object still.
  bool rotateX = false;
  bool rotateY = false;
  bool rotateZ = false;

  void on_frame() override;

 private:
  void rotateMethod();

  // The turn of one frame, worked out again only when the angles it comes from change.
  engine::math::Vec3 turn_angles_{0.0f};
  engine::math::Quat turn_{1.0f, 0.0f, 0.0f, 0.0f};
  bool turn_made_ = false;
};
