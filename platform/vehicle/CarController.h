#pragma once

#include <memory>
#include <vector>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

class btRaycastVehicle;
template <typename T>
class btAlignedObjectArray;
struct btVehicleRaycaster;
struct btWheelInfo;

namespace engine {

class PhysicsWorld;
class RigidBody;

// One wheel: where its suspension is mounted (object local space, at the top of the spring travel), whether
// it steers and whether the engine drives it.
struct WheelSetup {
  math::Vec3 position{0.0f};
  bool steered = false;
  bool driven = false;
  friend bool operator==(const WheelSetup&, const WheelSetup&) = default;
};

// Drives the RigidBody on its object as a wheeled vehicle: each wheel is a ray with a spring, grip and a
// brake (Bullet's raycast vehicle). Forward is the object's +z, right +x; positive steering turns right.
//
// The controller sets its body's mass and centre of mass from the tuning below (so set `mass` here, not on
// the body). Disabled, it gives no drive and no steering; with the engine off, no drive. Either way the
// wheels still carry the truck and it rolls to a stop. Brake input beats throttle; throttle against the
// direction of travel brakes first and drives the other way once stopped.
class CarController : public Behaviour {
 public:
  CarController();
  ~CarController() override;

  // Inputs, clamped: throttle -1 (reverse) to 1, steering -1 (left) to 1 (right), brake 0 to 1.
  void set_throttle(float throttle);
  float throttle() const { return throttle_; }
  void set_steering(float steering);
  float steering() const { return steering_; }
  void set_brake(float brake);
  float brake() const { return brake_; }
  void set_engine_running(bool running) { engine_running_ = running; }
  bool engine_running() const { return engine_running_; }

  // Speed along the vehicle's forward axis in km/h: positive forwards, negative when reversing.
  float speed() const;
  // The wheels' current steering angle in degrees (they turn towards the input at steer_speed).
  float steer_angle() const { return steer_angle_; }

  // --- tuning: a loaded eight-tonne truck by default; read every physics step ---
  float mass = 8000.0f;                         // kg
  math::Vec3 center_of_mass{0.0f, 0.2f, 0.0f};  // low, between the axles
  float max_engine_force = 20000.0f;            // N at the driven wheels, shared among them
  float max_brake_force = 60000.0f;             // N over all wheels
  float rolling_resistance = 0.012f;            // share of the weight that always resists rolling
  float air_drag = 2.5f;                        // N per (m/s)^2
  float top_speed = 90.0f;                      // km/h; drive fades out over its last fifth
  float reverse_top_speed = 20.0f;              // km/h
  float max_steer_angle = 35.0f;                // degrees
  float steer_at_top_speed = 0.35f;             // share of the steering angle left at top speed
  float steer_speed = 90.0f;                    // degrees per second the wheels turn
  float wheel_radius = 0.5f;                    // m
  float suspension_rest_length = 0.5f;          // m, spring length with no load
  float suspension_travel = 0.3f;               // m, either way from rest
  float suspension_stiffness = 30.0f;           // spring force per metre per kg of vehicle, per wheel
  float suspension_damping_compression = 2.5f;  // per kg of vehicle, per wheel
  float suspension_damping_relaxation = 3.5f;
  float friction_slip = 2.0f;   // tyre grip: friction force per unit of load
  float roll_influence = 0.1f;  // 0..1: how much cornering forces roll the body
  // Six wheels: a steered front axle and two driven rear axles. Changing them rebuilds the wheels.
  Array<WheelSetup> wheels;
  // Whether the renderer draws a tyre at each wheel; a tracked machine rolls on its wheels unseen.
  bool wheels_drawn = true;

  // Wheel poses for the renderer, in world space. A bad index throws std::out_of_range.
  int wheel_count() const;
  math::Vec3 wheel_position(int index) const;
  math::Quat wheel_rotation(int index) const;
  bool wheel_grounded(int index) const;

  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void on_fixed_step() override;

 private:
  bool ensure_vehicle(bool report);
  void destroy_vehicle();
  void apply_tuning();
  void coast();
  float forward_speed() const;  // m/s
  float rolling_force() const;
  const btWheelInfo& wheel(int index) const;
  btAlignedObjectArray<btWheelInfo>& wheel_infos();
  [[noreturn]] void bad_wheel(int index) const;

  float throttle_ = 0.0f;
  float steering_ = 0.0f;
  float brake_ = 0.0f;
  bool engine_running_ = true;
  float steer_angle_ = 0.0f;

  Handle<RigidBody> body_;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  // What the wheels were built from.
  std::vector<WheelSetup> built_wheels_;
  math::Vec3 built_center_{0.0f};
  int driven_wheels_ = 0;  // of built_wheels_
  bool missing_body_reported_ = false;
};

}  // namespace engine
