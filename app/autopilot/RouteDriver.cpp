#include "app/autopilot/RouteDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace haulroute {

namespace math = engine::math;
using math::Vec3;

namespace {

constexpr float kKmh = 3.6f;

Vec3 flat(const Vec3& v) { return {v.x, 0.0f, v.z}; }

// Axle geometry read from the wheel set-up: distance from the rear (driven) axles' middle to the steered
// axle, and how far the body reaches forward of the object's origin.
struct Geometry {
  float wheelbase = 4.0f;
  float front_reach = 3.5f;
};

Geometry geometry_of(const engine::CarController& car) {
  float steered_z = 0.0f, driven_z = 0.0f, front = 0.0f;
  int steered = 0, driven = 0;
  for (const engine::WheelSetup& w : car.wheels) {
    if (w.steered) {
      steered_z += w.position.z;
      ++steered;
    } else {
      driven_z += w.position.z;
      ++driven;
    }
    front = std::max(front, w.position.z);
  }
  Geometry g;
  if (steered > 0 && driven > 0) g.wheelbase = std::max(1.0f, steered_z / steered - driven_z / driven);
  g.front_reach = front + car.wheel_radius + 1.0f;
  return g;
}

// The object, or an ancestor, that carries a rigid body other than `own`.
bool is_moving_body(const engine::GameObject& object, const engine::RigidBody* own) {
  for (const engine::GameObject* o = &object; o; o = o->parent())
    if (auto body = o->get_component<engine::RigidBody>()) return body.get() != own;
  return false;
}

}  // namespace

float ground_distance(const Vec3& a, const Vec3& b) { return glm::length(flat(a - b)); }

RouteDriver::RouteDriver(DriverTuning tuning) : tuning_(tuning) {}

void RouteDriver::set_route(std::vector<Vec3> points) {
  points_ = std::move(points);
  rebuild_lengths();
  localised_ = false;
  segment_ = 0;
  progress_ = 0.0f;
  stuck_for_ = 0.0f;
  reverse_left_ = 0.0f;
}

void RouteDriver::update_route(std::vector<Vec3> points) {
  points_ = std::move(points);
  rebuild_lengths();
  segment_ = std::clamp(segment_, 0, std::max(0, static_cast<int>(points_.size()) - 2));
}

void RouteDriver::rebuild_lengths() {
  cumulative_.assign(points_.size(), 0.0f);
  for (std::size_t i = 1; i < points_.size(); ++i)
    cumulative_[i] = cumulative_[i - 1] + ground_distance(points_[i - 1], points_[i]);
}

float RouteDriver::remaining() const { return std::max(0.0f, total_length() - progress_); }

void RouteDriver::localise(const Vec3& at) {
  const int last = static_cast<int>(points_.size()) - 2;
  auto nearest_on = [&](int s, float& along, float& off) {
    const Vec3 a = flat(points_[s]), b = flat(points_[s + 1]);
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    float t = len2 > 1e-6f ? glm::dot(flat(at) - a, ab) / len2 : 0.0f;
    // The last segment runs on past its end, so the vehicle keeps a sense of "ahead" in the goal area.
    t = std::max(0.0f, s == last ? t : std::min(t, 1.0f));
    along = cumulative_[s] + t * std::sqrt(len2);
    off = glm::length(flat(at) - (a + ab * t));
  };

  auto search = [&](int from, int to, int& best_segment, float& best_along, float& best_off) {
    best_off = std::numeric_limits<float>::max();
    for (int s = std::max(0, from); s <= std::min(last, to); ++s) {
      float along = 0.0f, off = 0.0f;
      nearest_on(s, along, off);
      if (off < best_off - 1e-3f) {
        best_off = off;
        best_along = along;
        best_segment = s;
      }
    }
  };

  int segment = segment_;
  float along = progress_, off = 0.0f;
  if (localised_) {
    // Only forwards, a little way: a route that doubles back on itself must not make the driver skip ahead.
    int window_end = segment_;
    while (window_end < last && cumulative_[window_end + 1] < progress_ + 60.0f) ++window_end;
    search(segment_, window_end, segment, along, off);
  }
  if (!localised_ || off > tuning_.relocate_distance) search(0, last, segment, along, off);
  localised_ = true;
  segment_ = segment;
  progress_ = along;
  cross_track_ = off;
}

Vec3 RouteDriver::point_at(float distance) const {
  if (distance <= 0.0f) return points_.front();
  for (std::size_t i = 1; i < points_.size(); ++i) {
    if (cumulative_[i] >= distance) {
      const float len = cumulative_[i] - cumulative_[i - 1];
      const float t = len > 1e-6f ? (distance - cumulative_[i - 1]) / len : 0.0f;
      return math::lerp(points_[i - 1], points_[i], t);
    }
  }
  // Past the end: straight on along the last segment.
  const Vec3 a = points_[points_.size() - 2], b = points_.back();
  Vec3 dir = flat(b - a);
  const float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : math::kForward;
  return b + dir * (distance - total_length());
}

float RouteDriver::corner_limit(float speed) const {
  const float cruise = tuning_.cruise_kmh / kKmh;
  float limit = cruise;
  const float horizon = std::max(tuning_.corner_horizon, speed * speed / (2.0f * tuning_.braking_decel) + 20.0f);
  for (int i = segment_ + 1; i + 1 < static_cast<int>(points_.size()); ++i) {
    const float ahead = cumulative_[i] - progress_;
    if (ahead > horizon) break;
    const Vec3 in = flat(points_[i] - points_[i - 1]);
    const Vec3 out = flat(points_[i + 1] - points_[i]);
    const float a = glm::length(in), b = glm::length(out);
    if (a < 1e-3f || b < 1e-3f) continue;
    const float cos_turn = std::clamp(glm::dot(in, out) / (a * b), -1.0f, 1.0f);
    const float turn = std::acos(cos_turn);
    if (turn < 0.02f) continue;
    // A corner cut as the arc that fits between the two segments' middles.
    const float radius = std::max(tuning_.min_corner_radius, 0.5f * std::min(a, b) / std::tan(0.5f * turn));
    const float corner = std::sqrt(tuning_.lateral_accel * radius);
    const float allowed = std::sqrt(corner * corner + 2.0f * tuning_.braking_decel * std::max(0.0f, ahead));
    limit = std::min(limit, allowed);
  }
  if (past_end() || remaining() < 30.0f) limit = std::min(limit, tuning_.finish_kmh / kKmh);
  return limit;
}

float RouteDriver::stop_limit(const Vec3& at) const {
  if (!stop_) return std::numeric_limits<float>::max();
  const float d = ground_distance(at, *stop_);
  // Brake a little harder than planned near the end, so the vehicle stops on the spot.
  return std::sqrt(2.0f * tuning_.braking_decel * 0.8f * std::max(0.0f, d - 0.5f));
}

float RouteDriver::traffic_limit(engine::CarController& car, const Vec3& aim, float speed) {
  traffic_ahead_ = false;
  engine::GameObject& self = car.object();
  auto body = self.get_component<engine::RigidBody>();
  if (!body) return std::numeric_limits<float>::max();
  const Geometry g = geometry_of(car);
  Vec3 dir = flat(aim - self.position());
  if (glm::length(dir) < 1e-3f) dir = flat(self.forward());
  if (glm::length(dir) < 1e-3f) return std::numeric_limits<float>::max();
  dir = glm::normalize(dir);
  const Vec3 side = glm::normalize(glm::cross(math::kUp, dir));  // to the right in a left-handed frame
  const float stopping = speed * speed / (2.0f * tuning_.braking_decel);
  const float reach = g.front_reach + stopping + tuning_.following_gap + tuning_.probe_margin;

  engine::PhysicsWorld& world = car.engine().service<engine::PhysicsWorld>();
  float nearest = std::numeric_limits<float>::max();
  for (float offset : {-tuning_.lane_half_width, 0.0f, tuning_.lane_half_width}) {
    const Vec3 origin = self.position() + math::kUp * 0.6f + side * offset;
    auto hit = world.raycast(origin, dir, reach, false, body.get());
    if (!hit || !hit->object) continue;
    // Standing scenery is the route's business; only other vehicles are traffic.
    if (!hit->object->compare_tag("Car") && !is_moving_body(*hit->object, body.get())) continue;
    nearest = std::min(nearest, hit->distance);
  }
  if (nearest == std::numeric_limits<float>::max()) return nearest;
  traffic_ahead_ = true;
  const float free = nearest - g.front_reach - tuning_.following_gap;
  return std::sqrt(2.0f * tuning_.braking_decel * std::max(0.0f, free));
}

void RouteDriver::release(engine::CarController& car) {
  car.set_throttle(0.0f);
  car.set_steering(0.0f);
  car.set_brake(0.0f);
}

DriveInputs RouteDriver::drive(engine::CarController& car, float dt) {
  DriveInputs in;
  if (!has_route()) {
    in.brake = 1.0f;
    car.set_throttle(0.0f);
    car.set_steering(0.0f);
    car.set_brake(1.0f);
    return in;
  }
  engine::GameObject& self = car.object();
  const Vec3 at = self.position();
  localise(at);

  // Held by the game (a stop, the finish): nothing to do until it lets go, and no "stuck" either.
  auto& registry = car.engine().service<engine::VehicleRegistry>();
  if (registry.external_braking() && registry.player_vehicle().get() == &car) {
    stuck_for_ = 0.0f;
    reverse_left_ = 0.0f;
    release(car);
    target_kmh_ = 0.0f;
    return in;
  }

  const float speed = car.speed() / kKmh;  // m/s, signed
  const float ahead_speed = std::max(0.0f, speed);
  const float lookahead = std::clamp(tuning_.lookahead_min + tuning_.lookahead_time * ahead_speed,
                                     tuning_.lookahead_min, tuning_.lookahead_max);
  Vec3 aim = point_at(progress_ + lookahead);

  // Pure pursuit: the arc through the aim point from the rear axle gives the wheel angle.
  const Geometry g = geometry_of(car);
  const Vec3 local = self.inverse_transform_point(aim);
  const float alpha = std::atan2(local.x, std::max(local.z, -1e6f));
  const float distance = std::max(1.0f, std::sqrt(local.x * local.x + local.z * local.z));
  const float wheel = std::atan(2.0f * g.wheelbase * std::sin(alpha) / distance) * math::kRadToDeg;
  const float speed_share = car.top_speed > 0.0f ? std::min(1.0f, std::abs(car.speed()) / car.top_speed) : 1.0f;
  const float lock = car.max_steer_angle * math::lerp(1.0f, car.steer_at_top_speed, speed_share);
  in.steering = lock > 0.0f ? std::clamp(wheel / lock, -1.0f, 1.0f) : 0.0f;

  // Speed: the lowest of cruise, corners, traffic and a stop point.
  float target = corner_limit(ahead_speed);
  target = std::min(target, traffic_limit(car, aim, ahead_speed));
  target = std::min(target, stop_limit(at));
  // Aim far off to one side (just found the route again, or facing away): creep round at full lock.
  if (std::abs(alpha) > 1.2f) target = std::min(target, 3.0f);
  target_kmh_ = target * kKmh;

  const float error = target - speed;
  if (error > 0.0f) {
    in.throttle = std::clamp(0.2f + 0.35f * error, 0.0f, 1.0f);
  } else if (error < -0.6f || target < 0.3f) {
    in.brake = std::clamp(-0.25f * error, 0.15f, 1.0f);
  }
  if (target < 0.3f && std::abs(speed) < 0.5f) {
    in.throttle = 0.0f;
    in.brake = 1.0f;
  }

  // Pushing against something (a wall, a stuck wheel): back off with the wheel the other way, then retry.
  if (reverse_left_ > 0.0f) {
    reverse_left_ -= dt;
    in.throttle = -0.7f;
    in.brake = 0.0f;
    in.steering = reverse_steer_;
  } else if (in.throttle > 0.5f && std::abs(speed) < 0.4f) {
    stuck_for_ += dt;
    if (stuck_for_ > tuning_.stuck_seconds) {
      stuck_for_ = 0.0f;
      reverse_left_ = tuning_.reverse_seconds;
      reverse_steer_ = -in.steering;
    }
  } else {
    stuck_for_ = 0.0f;
  }

  car.set_throttle(in.throttle);
  car.set_steering(in.steering);
  car.set_brake(in.brake);
  return in;
}

}  // namespace haulroute
