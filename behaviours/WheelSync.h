#pragma once
// Puts the wheel models of a vehicle where its car controller's wheels are, after every frame. Only the
// models that are shown move: a hidden one (the driven vehicles draw their wheels from the car controller and
// keep theirs hidden) stays where it is until the first after-frame it is shown in.

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace engine {
class CarController;
}

namespace behaviours {

class WheelSync : public engine::Behaviour {
 public:
  // Model i follows wheel i of the car controller on this object.
  engine::Array<engine::Handle<engine::GameObject>> wheels;

  void on_after_frame() override;

 private:
  // The car controller found last: it stays the first one on the object until it is destroyed.
  engine::Handle<engine::CarController> car_;
};

}  // namespace behaviours
