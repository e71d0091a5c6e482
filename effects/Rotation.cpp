#include "effects/Rotation.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"

bool Rotation::isDrag = false;
bool Rotation::isMousePressed = false;
engine::Handle<Rotation> Rotation::instance;

namespace {

// Where the pointer is, in screen pixels: the first finger on a phone, the mouse elsewhere.
engine::math::Vec3 pointer_position() {
  using engine::Input;
  const engine::math::Vec2 p = Input::mobile_platform() ? Input::touch(0).position : Input::mouse_position();
  return {p.x, p.y, 0.0f};
}

// A second finger is a pinch or a gesture, never an orbit drag.
bool several_fingers() { return engine::Input::mobile_platform() && engine::Input::touch_count() > 1; }

}  // namespace

void Rotation::on_create() {
  if (!instance) instance = this;
}

void Rotation::on_first_frame() {
  auto& self = object();
  target = engine().find_component<engine::CarController>()->game_object();
  self.look_at(target->position());
  isDrag = false;

  const engine::math::Vec3 angles = self.euler_angles();
  // Angles read back in [0, 360); a camera that looks up a little at its target reads 350 and would jump to
  // the top limit on the first clamp, so the pitch is kept signed.
  y = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
  x = angles.y;

  if (auto body = self.get_component<engine::RigidBody>()) body->set_freeze_rotation(true);

  PlaceCamera();
}

void Rotation::on_frame() {
  if (several_fingers()) isDrag = false;
}

void Rotation::on_gui_event(const engine::GuiEvent& event) {
  if (several_fingers()) isDrag = false;

  switch (event.type) {
    case engine::GuiEventType::PointerPressed:
      mouseDownPosition = pointer_position();
      isMousePressed = true;
      break;
    case engine::GuiEventType::PointerDragged:
      cancel_invoke("StartCounting");
      counter = 0.0f;
      isDrag = true;
      break;
    case engine::GuiEventType::PointerReleased:
      isMousePressed = false;
      mouseUpPosition = pointer_position();
      xMouseMoved = std::abs(mouseUpPosition.x - mouseDownPosition.x);
      yMouseMoved = std::abs(mouseUpPosition.y - mouseDownPosition.y);
      // A long swipe lets the camera follow for one more tick; a short one stops it at once.
      if (xMouseMoved >= 5.0f && yMouseMoved >= 5.0f) {
        invoke_repeating("StartCounting", 0.02f, 0.02f);
      } else {
        isDrag = false;
      }
      break;
    case engine::GuiEventType::Other:
      break;
  }
}

void Rotation::StartCounting() {
  counter += engine::Time::delta_time();
  if (counter > 0.01f) isDrag = false;
}

void Rotation::on_after_frame() {
  using engine::Input;
  if (!target) return;

  if (isDrag && Input::mobile_platform()) {
    // The drag flag can outlast the finger (a long swipe whose counting tick has not come yet, or never comes
    // at time scale 0); with no finger down there is no movement to follow.
    if (Input::touch_count() > 0) {
      const engine::math::Vec2 d = Input::touch(0).delta_position;
      x += d.x * xSpeed * 0.008f;
      y -= d.y * ySpeed * 0.008f;
    }
  } else if (isDrag) {
    x += Input::get_axis("Mouse X") * xSpeed * 0.02f;
    y -= Input::get_axis("Mouse Y") * ySpeed * 0.02f;
  } else {
    x += rotationSpeed * engine::Time::delta_time() * xSpeed * 0.02f;
  }

  // Yaw is free; only the pitch is held between its limits.
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  PlaceCamera();
}

void Rotation::PlaceCamera() {
  rotation = engine::math::euler(y, x, 0.0f);
  position = rotation * engine::math::Vec3(0.0f, 0.0f, -distance) + target->position();
  object().set_rotation(rotation);
  object().set_position(position);
}

float Rotation::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

const engine::MethodTable& Rotation::methods() const {
  static const auto table = engine::MethodTable::of<Rotation>({{"StartCounting", &Rotation::StartCounting}});
  return table;
}
