#pragma once
// Spins a scenery object about one of its own axes by a fixed angle each frame, so its speed follows the
// frame rate.

#include "platform/core/Behaviour.h"

class RotateSceneObject : public engine::Behaviour {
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
