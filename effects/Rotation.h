#pragma once
// Orbits a camera around a target: pointer drags turn yaw and pitch, and without a drag it circles slowly.
// Drag detection runs on the GUI event stream, the orbit itself after all frame updates.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/GuiEvent.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

class Rotation : public engine::Behaviour {
  // Fields keep their declared order; access changes along the way.
 public:
  engine::Handle<engine::GameObject> target;
  float distance = 40.0f;
  float xSpeed = 250.0f;
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float rotationSpeed = 0.0f;

 private:
  float x = 0.0f;
  float y = 0.0f;
  engine::math::Vec3 position{0.0f};
  engine::math::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

 public:
  static bool isDrag;
  static bool isMousePressed;

 private:
  float counter = 0.0f;
  engine::math::Vec3 mouseUpPosition{0.0f};
  engine::math::Vec3 mouseDownPosition{0.0f};
  float xMouseMoved = 0.0f;
  float yMouseMoved = 0.0f;

 public:
  static engine::Handle<Rotation> instance;

  void on_create() override;
  void on_first_frame() override;
  void on_frame() override;
  void on_after_frame() override;
  void on_gui_event(const engine::GuiEvent& event) override;

  const engine::MethodTable& methods() const override;

  static float ClampAngle(float angle, float min, float max);

 private:
  void StartCounting();
  // Puts the camera at pitch y and yaw x, `distance` behind the target.
  void PlaceCamera();

  float xx = 0.0f;  // declared, unused
  float yy = 0.0f;  // declared, unused
};
