#include "gameplay/Saw_Controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

engine::Handle<Saw_Controller> Saw_Controller::INS;

void Saw_Controller::on_first_frame() {
  if (!INS) INS = this;
}

void Saw_Controller::on_fixed_step() {
  // The arm moves with the physics steps, not the frames: at any frame rate it sweeps through the same poses
  // and the blade's trigger meets a tree it passes, where a long frame would carry it past in one jump.
  // The arm's limits are read from its world z angle: the button moves it while inside the moving range, and
  // the clamp pulls back the overshoot of the last step.
  const float z = WrapAngle(rotatedObject->euler_angles().z);
  const float step = static_cast<float>(rotationSpeed) * engine::Time::delta_time();
  if (isrotation_farwrd) {
    if (z >= -5.0f && z <= 45.0f) rotatedObject->rotate_local({0.0f, 0.0f, -step});
    clamp_z(44.5f);
  } else if (isrotation_back) {
    if (z > -55.0f && z < 45.0f) rotatedObject->rotate_local({0.0f, 0.0f, step});
    clamp_z(49.5f);
  }
}

void Saw_Controller::clamp_z(float limit) {
  const engine::math::Vec3 angles = rotatedObject->euler_angles();
  const float z = std::clamp(WrapAngle(angles.z), -limit, limit);
  rotatedObject->set_euler_angles({angles.x, angles.y, z});
}

void Saw_Controller::ONTRIGGER_UP() { isrotation_farwrd = true; }
void Saw_Controller::ONTRIGGER_DOWN() { isrotation_farwrd = false; }
void Saw_Controller::ONTRIGGER_UP_back() { isrotation_back = true; }
void Saw_Controller::ONTRIGGER_DOWN_back() { isrotation_back = false; }

float Saw_Controller::WrapAngle(float angle) {
  angle = std::fmod(angle, 360.0f);
  if (angle > 180.0f) return angle - 360.0f;
  return angle;
}

float Saw_Controller::UnwrapAngle(float angle) {
  if (angle >= 0.0f) return angle;
  return 360.0f - std::fmod(-angle, 360.0f);
}

const engine::MethodTable& Saw_Controller::methods() const {
  static const auto table = engine::MethodTable::of<Saw_Controller>({
      {"ONTRIGGER_UP", &Saw_Controller::ONTRIGGER_UP},
      {"ONTRIGGER_DOWN", &Saw_Controller::ONTRIGGER_DOWN},
      {"ONTRIGGER_UP_back", &Saw_Controller::ONTRIGGER_UP_back},
      {"ONTRIGGER_DOWN_back", &Saw_Controller::ONTRIGGER_DOWN_back},
  });
  return table;
}
