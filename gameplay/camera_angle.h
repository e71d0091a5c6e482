#pragma once
// Sits on every truck and pushes that truck's camera distance and height into the vehicle camera after each
// frame, so stage changes only need to write these two values.

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

namespace engine {
class VehicleCamera;
}  // namespace engine

class camera_angle : public engine::Behaviour {
 private:
  engine::Handle<engine::VehicleCamera> torq_camera;

 public:
  // The vehicle camera's own framing until the scene or a stage change says otherwise.
  float camera_distance = 10.0f;
  float camera_height = 4.0f;

  void on_first_frame() override;
  void on_after_frame() override;
};
