#pragma once
// Spins its object about its own y axis at a fixed rate per second.

#include "platform/core/Behaviour.h"

class Rotate : public engine::Behaviour {
 public:
  // The scene gives the speed, in degrees per second.
  explicit Rotate(float speed = 0.0f) : rotSpeed(speed) {}

  void on_frame() override;

 private:
  float rotSpeed;
};
