#pragma once
// Turns a saw blade about its axle (its x axis) while the saw's motor runs, and leaves it where it stopped
// when the motor is paused or stopped.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace engine {
class AudioSource;
}  // namespace engine

namespace behaviours {

class BladeSpin : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> blade;
  // The saw's running sound: the blade turns while it plays.
  engine::Handle<engine::AudioSource> motor;
  float speed = 900.0f;  // degrees per second

  // Degrees turned, within one turn.
  float angle() const { return angle_; }

  void on_frame() override;

 private:
  float angle_ = 0.0f;
};

}  // namespace behaviours
