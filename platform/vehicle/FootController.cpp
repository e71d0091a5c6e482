#include "platform/vehicle/FootController.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
// Walls are felt for at these heights above the feet (knee and chest; lower obstacles are stepped onto).
constexpr float kWallProbeHeights[] = {kStepHeight + 0.1f, 1.2f};
// How far ahead walls are looked for, in radii: far enough to keep a radius off a wall met at up to about
// 80 degrees from straight on.
constexpr float kWallReach = 5.0f;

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

math::Vec3 FootController::blocked_by_walls(const math::Vec3& feet, math::Vec3 step, const RigidBody* self) {
  if (!block_walls) return step;
  auto& physics = engine().service<PhysicsWorld>();
  // A step may bring the walker up to a radius from a wall; what goes further into the wall is dropped and
  // the rest runs along it, so the walker slides past at an angle. A second wall in the way (a corner) stops
  // it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const float length = glm::length(step);
    if (length < 1e-6f) return math::Vec3(0.0f);
    const math::Vec3 direction = step / length;
    std::optional<math::Vec3> wall;
    float gap = 0.0f;  // from the feet to the wall, across it
    for (const float h : kWallProbeHeights) {
      if (h > height) continue;
      const math::Vec3 from = feet + math::kUp * h;
      const auto hit = physics.raycast(from, direction, length + kWallReach * radius, false, self);
      if (!hit) continue;
      const math::Vec3 normal(hit->normal.x, 0.0f, hit->normal.z);
      // Only what faces the walker is a wall; a slope or a floor is walked onto instead.
      if (glm::length(normal) < 0.5f || glm::dot(normal, direction) >= 0.0f) continue;
      const math::Vec3 n = glm::normalize(normal);
      const float across = glm::dot(from - hit->point, n);
      if (across - radius > glm::dot(step, -n)) continue;  // not reached this step
      if (!wall || across < gap) {
        wall = n;
        gap = across;
      }
    }
    if (!wall) return step;
    const float into = -glm::dot(step, *wall);
    const float allowed = std::max(0.0f, gap - radius);
    step += *wall * (into - std::min(into, allowed));
    if (allowed > 0.0f) return step;  // closing in on the wall, not yet along it
  }
  return math::Vec3(0.0f);
}

void FootController::on_fixed_step() {
  GameObject& o = object();
  const float dt = engine().clock().fixed_delta;
  yaw_ = math::wrap_degrees(yaw_ + turn_ * turn_speed * dt);
  const math::Quat heading = math::euler(0.0f, yaw_, 0.0f);
  const RigidBody* self = o.get_component<RigidBody>().get();
  const math::Vec3 step =
      blocked_by_walls(o.position(), heading * math::kForward * (move_ * walk_speed * dt), self);
  math::Vec3 p = o.position() + step;
  float ground = ground_height;
  if (follow_ground) {
    if (auto hit = engine().service<PhysicsWorld>().raycast(p + math::kUp * kStepHeight, -math::kUp,
                                                            kStepHeight + kGroundSearch, false, self))
      ground = hit->point.y;
  }
  p.y = ground;
  o.set_position(p);
  o.set_rotation(heading);
}

}  // namespace engine
