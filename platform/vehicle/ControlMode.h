#pragma once

namespace engine {

// How the player steers on a phone. The input layer reads the current mode from the VehicleRegistry.
enum class ControlMode : int {
  TouchButtons = 0,   // on-screen pedals and arrows
  GyroTilt = 1,       // tilting the phone
  SteeringWheel = 2,  // an on-screen wheel
  Joystick = 3,       // an on-screen stick
};

inline constexpr int kControlModeCount = 4;

}  // namespace engine
