#pragma once
// The driving controls of the gameplay screen: held pedals and steering zones of the on-screen panels (and
// the arrow keys, W A S D and space on a keyboard) drive the player's vehicle, or the walking character while
// no vehicle is driven. Only the panel of the current control mode is shown.

#include <array>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace content {

class DrivingControls : public engine::Behaviour {
 public:
  enum class Control { Gas, Reverse, Left, Right, Handbrake };

  // Index = control mode (buttons, tilt, wheel, joystick): the panel shown in that mode.
  engine::Array<engine::Handle<engine::GameObject>> mode_panels;

  // A control pressed (true) or let go (false).
  void hold(Control control, bool down);
  bool held(Control control) const { return held_[static_cast<int>(control)]; }

  void on_frame() override;

 private:
  void show_mode_panel();

  std::array<bool, 5> held_{};
  // Inputs were written last frame; when they stop, the vehicle is let go once, so inputs set by other means
  // (the automation console) are not overwritten every frame.
  bool driving_ = false;
  int shown_mode_ = -1;
};

}  // namespace content
