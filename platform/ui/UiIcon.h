#pragma once
// The pictures the screens draw in code (no image files): an Image set to one of these draws it in its
// colour, centred in the largest square of its rectangle, instead of filling the rectangle. Every icon is
// made of the same strokes and corners, so they read as one set at any size.

#include <string_view>

namespace engine {

enum class UiIcon {
  None = 0,
  Steering,    // a steering wheel
  SteerLeft,   // the wheel turned left
  SteerRight,  // the wheel turned right
  Gas,         // the accelerator pedal: tall and narrow
  Brake,       // the brake pedal: wide and low
  Handbrake,   // a P in a circle between two arcs
  Walk,        // a walking person
  Camera,
  Pause,     // two bars
  SoundOn,   // a speaker with its waves
  SoundOff,  // a speaker with a cross
  Coin,      // the points coin
  Padlock,   // a closed padlock
  TurnLeft,  // an arrow bending to the left: the walker turns
  TurnRight,
};

// The icon's name as the automation console reports it ("steering", "gas", "sound-off" ...); empty for None.
std::string_view ui_icon_name(UiIcon icon);

}  // namespace engine
