#pragma once
// Spins its object about one of the object's own axes by a fixed angle each frame, so the speed follows the
// frame rate. RotateCheckpoint (a checkpoint marker) and RotateSceneObject (scenery) are this spin.

#include "platform/core/Behaviour.h"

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
};
