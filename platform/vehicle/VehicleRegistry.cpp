/*
 * Cars and cameras are held by handles that turn empty once their component is gone, so nothing
 * unregisters: add() and frame_end() sweep out dead entries, and player_vehicle() steps over them.
 * A camera registers when enabled and is placed in frame_end() if it has not followed yet, which
 * in turn may ask player_vehicle() for the car to chase. Loading a scene resets the brake and the
 * player choice but keeps the control mode.
 */
#include "platform/vehicle/VehicleRegistry.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"

namespace engine {

VehicleRegistry::VehicleRegistry(Engine& engine) {
  // The brake and the player choice belong to the scene that set them: a new scene starts with free wheels.
  // (The registry lives as long as the engine, so the hook never outlives it.)
  engine.add_scene_load_hook([this] {
    external_braking_ = false;
    player_.reset();
  });
}

Handle<CarController> VehicleRegistry::player_vehicle() const {
  // An explicit choice wins even while its car is disabled; the checks below apply only to the
  // fallback.
  if (player_) return player_;
  for (const Handle<CarController>& h : vehicles_) {
    const CarController* v = h.get();
    if (v && v->is_active_and_enabled() && !v->destroy_requested()) return h;
  }
  return {};
}

void VehicleRegistry::set_player_vehicle(Handle<CarController> vehicle) { player_ = vehicle; }

bool VehicleRegistry::set_control_mode(int mode) {
  if (mode < 0 || mode >= kControlModeCount) {
    Log::error(
        fmt::format("control mode {} is not one of 0 (touch buttons), 1 (gyro tilt), 2 (steering wheel), "
                    "3 (joystick); it stays {}",
                    mode, static_cast<int>(control_mode_)));
    return false;
  }
  control_mode_ = static_cast<ControlMode>(mode);
  return true;
}

void VehicleRegistry::add(CarController& vehicle) {
  // The survivors keep their order, which the fallback in player_vehicle() relies on.
  vehicles_.erase(std::remove_if(vehicles_.begin(), vehicles_.end(), [](const auto& h) { return !h; }),
                  vehicles_.end());
  vehicles_.emplace_back(&vehicle);
}

void VehicleRegistry::add_camera(VehicleCamera& camera) {
  const Handle<VehicleCamera> handle(camera);
  // Cameras register at every enabling, so one switched off and on again is already listed.
  if (std::find(cameras_.begin(), cameras_.end(), handle) == cameras_.end()) cameras_.push_back(handle);
}

void VehicleRegistry::frame_end() {
  std::erase_if(cameras_, [](const Handle<VehicleCamera>& camera) { return !camera; });
  for (const Handle<VehicleCamera>& camera : cameras_)
    if (camera->is_active_and_enabled()) camera->place_if_new();
}

}  // namespace engine
