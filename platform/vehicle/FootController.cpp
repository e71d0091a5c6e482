#include "platform/vehicle/FootController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace engine {

namespace {

// The ground ray starts this far above the feet, so the walker steps up kerbs and slopes.
constexpr float kStepHeight = 0.5f;
constexpr float kGroundSearch = 100.0f;
constexpr float kFootClearance = 0.1f;

float clamp_input(float value) { return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; }

}  // namespace

void FootController::set_move(float move) { move_ = clamp_input(move); }
void FootController::set_turn(float turn) { turn_ = clamp_input(turn); }

void FootController::on_create() {
  GameObject& o = object();
  Handle<RigidBody> existing = o.get_component<RigidBody>();
  RigidBody& body = existing ? *existing : o.add_component<RigidBody>();
  body.set_is_kinematic(true);
  body.set_use_gravity(false);
  // The capsule stops a little above the feet so that it does not report the ground it stands on.
  if (!o.get_component<Collider>())
    o.add_component<CapsuleCollider>(radius, std::max(0.0f, height - kFootClearance), CapsuleAxis::Y,
                                     math::Vec3(0.0f, 0.5f * (height + kFootClearance), 0.0f), true);
  yaw_ = o.euler_angles().y;
}

void FootController::on_fixed_step() {
  GameObject& o = object();
  const float dt = engine().clock().fixed_delta;
  yaw_ = math::wrap_degrees(yaw_ + turn_ * turn_speed * dt);
  const math::Quat heading = math::euler(0.0f, yaw_, 0.0f);
  math::Vec3 p = o.position() + heading * math::kForward * (move_ * walk_speed * dt);
  float ground = ground_height;
  if (follow_ground) {
    const RigidBody* self = o.get_component<RigidBody>().get();
    if (auto hit = engine().service<PhysicsWorld>().raycast(p + math::kUp * kStepHeight, -math::kUp,
                                                            kStepHeight + kGroundSearch, false, self))
      ground = hit->point.y;
  }
  p.y = ground;
  o.set_position(p);
  o.set_rotation(heading);
}

}  // namespace engine
