#pragma once
// The driving controls of the gameplay screen: held pedals and steering zones of the on-screen panels (and
// the arrow keys, W A S D and space on a keyboard, a gamepad's stick and triggers, the device's tilt) drive
// the player's vehicle, or the walking character while no vehicle is driven; analog inputs drive in
// proportion. Only the panel of the current control mode is shown.

#include <vector>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace behaviours {

class DrivingControls : public engine::Behaviour {
 public:
  enum class Control { Gas, Reverse, Left, Right, Handbrake };

  // Index = control mode (buttons, tilt, wheel, joystick): the panel shown in that mode.
  engine::Array<engine::Handle<engine::GameObject>> mode_panels;

  // An on-screen control pressed (true) or let go (false). A control whose object is hidden while it is held
  // (a cut scene, the walker climbing into the excavator) counts as let go, since it gets no release.
  void press(engine::Handle<engine::GameObject> button, Control control, bool down);
  // Some shown control for `control` is held.
  bool held(Control control) const;

  void on_frame() override;

 private:
  void show_mode_panel();

  struct Press {
    engine::Handle<engine::GameObject> button;
    Control control;
  };
  std::vector<Press> pressed_;
  // Inputs were written last frame; when they stop, the vehicle is let go once, so inputs set by other means
  // (the automation console) are not overwritten every frame.
  bool driving_ = false;
  int shown_mode_ = -1;
};

}  // namespace behaviours
