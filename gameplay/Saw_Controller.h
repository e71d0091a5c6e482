#pragma once
// Swings the excavator's saw arm while one of the two arm buttons is held, a physics step at a time.

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

class Saw_Controller : public engine::Behaviour {
 public:
  static engine::Handle<Saw_Controller> INS;

  engine::Handle<engine::GameObject> rotatedObject;
  bool isrotation_farwrd = false;
  bool isrotation_back = false;
  // Degrees per second.
  std::int32_t rotationSpeed = 0;

  void on_first_frame() override;
  void on_fixed_step() override;

  // Press and release of the forward and back arm buttons.
  void ONTRIGGER_UP();
  void ONTRIGGER_DOWN();
  void ONTRIGGER_UP_back();
  void ONTRIGGER_DOWN_back();

  // Brings an angle in degrees into (-180, 180].
  static float WrapAngle(float angle);
  // Brings a negative angle into [0, 360); leaves other angles as they are.
  static float UnwrapAngle(float angle);

  const engine::MethodTable& methods() const override;

 private:
  // Clamps the arm's wrapped world z angle, leaving x and y as they are.
  void clamp_z(float limit);
};
