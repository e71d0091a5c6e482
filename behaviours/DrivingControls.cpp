/*
 * Each frame merges held on-screen controls with the other input devices into throttle, steering
 * and handbrake, then writes them to one driven object. press() maintains the list of held
 * buttons, held() reads it, and on_frame() prunes it before use.
 */
#include "behaviours/DrivingControls.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FootController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace behaviours {

void DrivingControls::press(engine::Handle<engine::GameObject> button, Control control, bool down) {
  // Any earlier entry of this button goes first, so repeated presses leave one entry and a single
  // release clears it.
  std::erase_if(pressed_, [&](const Press& p) { return p.button == button; });
  if (down) pressed_.push_back({std::move(button), control});
}

bool DrivingControls::held(Control control) const {
  for (const Press& p : pressed_)
    if (p.control == control && p.button && p.button->active_in_hierarchy()) return true;
  return false;
}

void DrivingControls::show_mode_panel() {
  const int mode = static_cast<int>(engine().service<engine::VehicleRegistry>().control_mode());
  // The starting -1 is no panel index, so the first frame sets up the panels.
  if (mode == shown_mode_) return;
  shown_mode_ = mode;
  for (int i = 0; i < mode_panels.Length(); ++i)
    if (mode_panels[i]) mode_panels[i]->set_active(i == mode);
}

void DrivingControls::on_frame() {
  // Runs before the pruning below, so presses on a panel that a mode change has just hidden are
  // dropped in the same frame.
  show_mode_panel();
  std::erase_if(pressed_, [](const Press& p) { return !p.button || !p.button->active_in_hierarchy(); });

  // No finger on a control (the usual frame): nothing is held.
  const bool pressing = !pressed_.empty();
  float throttle = 0.0f, steering = 0.0f;
  bool handbrake = false;
  if (pressing) {
    // Opposite controls cancel: Gas and Reverse together give 0.
    throttle = (held(Control::Gas) ? 1.0f : 0.0f) - (held(Control::Reverse) ? 1.0f : 0.0f);
    steering = (held(Control::Right) ? 1.0f : 0.0f) - (held(Control::Left) ? 1.0f : 0.0f);
    handbrake = held(Control::Handbrake);
  }
  // The keyboard, a gamepad's stick and triggers and the device's tilt, each in proportion.
  const engine::InputState& input = engine::Input::state();
  // A held pedal (1) plus a half-pulled trigger (0.5) stays at 1.
  throttle = std::clamp(throttle + input.throttle_axis(), -1.0f, 1.0f);
  steering = std::clamp(steering + input.steer_axis(), -1.0f, 1.0f);
  handbrake = handbrake || input.key("space");

  const bool active = throttle != 0.0f || steering != 0.0f || handbrake;
  // On the first idle frame driving_ is still true, so zeros are written below; later idle frames
  // return here.
  if (!active && !driving_) return;
  driving_ = active;

  if (auto vehicle = engine().service<engine::VehicleRegistry>().player_vehicle()) {
    vehicle->set_throttle(throttle);
    vehicle->set_steering(steering);
    vehicle->set_brake(handbrake ? 1.0f : 0.0f);
  } else if (auto walker = engine().find_component<engine::FootController>()) {
    walker->set_move(throttle);
    walker->set_turn(steering);
  }
}

}  // namespace behaviours
