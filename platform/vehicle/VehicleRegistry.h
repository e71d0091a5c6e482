#pragma once

#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/vehicle/ControlMode.h"

namespace engine {

class CarController;
class Engine;
class VehicleCamera;

// The vehicles of one engine, reached through engine.service<VehicleRegistry>(): which one the player drives,
// the external brake that stops it, and the mobile control mode.
class VehicleRegistry : public EngineSystem {
 public:
  explicit VehicleRegistry(Engine& engine);

  // The vehicle set as the player's while it exists; otherwise the first enabled CarController on an active
  // object, in creation order. Empty when there is none.
  Handle<CarController> player_vehicle() const;
  // An empty handle goes back to the default choice.
  void set_player_vehicle(Handle<CarController> vehicle);

  // While set, the player vehicle ignores its throttle, brakes to a stop and holds still, also on a slope.
  // Loading a scene clears it.
  bool external_braking() const { return external_braking_; }
  void set_external_braking(bool braking) { external_braking_ = braking; }

  ControlMode control_mode() const { return control_mode_; }
  // Values 0 to 3 (see ControlMode); others are rejected with an error line and leave the mode as it was.
  bool set_control_mode(int mode);
  void set_control_mode(ControlMode mode) { control_mode_ = mode; }

  // At the end of every frame, cameras switched on during it that have not followed yet take their place,
  // so the frame's picture is never taken from where a camera was left.
  void frame_end() override;

 private:
  friend class CarController;
  friend class VehicleCamera;
  void add(CarController& vehicle);
  void add_camera(VehicleCamera& camera);

  std::vector<Handle<VehicleCamera>> cameras_;
  Handle<CarController> player_;
  std::vector<Handle<CarController>> vehicles_;  // in creation order
  bool external_braking_ = false;
  ControlMode control_mode_ = ControlMode::TouchButtons;
};

}  // namespace engine
