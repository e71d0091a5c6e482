#include "app/autopilot/RouteDriver.h"

#include "app/autopilot/Controls.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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
// What the level tags as something that ends the run when hit.
constexpr const char* kHazardTag = "Failed";
// How fast the offset for passing a hazard is taken up and given back: metres of offset per metre driven.
constexpr float kShiftRate = 0.25f;

Vec3 flat(const Vec3& v) { return {v.x, 0.0f, v.z}; }

using Geometry = RouteDriver::Geometry;

Geometry geometry_of(const engine::CarController& car) {
  float steered_z = 0.0f, driven_z = 0.0f, front = 0.0f, side = 0.0f;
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
    side = std::max(side, std::abs(w.position.x));
  }
  Geometry g;
  if (steered > 0 && driven > 0) {
    g.rear_axle = driven_z / driven;
    g.wheelbase = std::max(1.0f, steered_z / steered - g.rear_axle);
  }
  g.front_reach = front + car.wheel_radius + 1.0f;
  g.half_width = side + 0.3f;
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

void RouteDriver::rebuild_lengths() {
  cumulative_.assign(points_.size(), 0.0f);
  for (std::size_t i = 1; i < points_.size(); ++i)
    cumulative_[i] = cumulative_[i - 1] + ground_distance(points_[i - 1], points_[i]);
  // Each inner point's corner: the radius of the arc that fits between the two segments' middles, or none
  // where the route runs (nearly) straight on.
  corner_radius_.assign(points_.size(), 0.0f);
  for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
    const Vec3 in = flat(points_[i] - points_[i - 1]);
    const Vec3 out = flat(points_[i + 1] - points_[i]);
    const float a = glm::length(in), b = glm::length(out);
    if (a < 1e-3f || b < 1e-3f) continue;
    const float cos_turn = std::clamp(glm::dot(in, out) / (a * b), -1.0f, 1.0f);
    const float turn = std::acos(cos_turn);
    if (turn < 0.02f) continue;
    corner_radius_[i] = 0.5f * std::min(a, b) / std::tan(0.5f * turn);
  }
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

float RouteDriver::distance_along(const Vec3& point, float* aside) const {
  float best_off = std::numeric_limits<float>::max(), best_along = 0.0f;
  for (std::size_t s = 0; s + 1 < points_.size(); ++s) {
    const Vec3 a = flat(points_[s]), ab = flat(points_[s + 1]) - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(flat(point) - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float off = glm::length(flat(point) - (a + ab * t));
    if (off < best_off) {
      best_off = off;
      best_along = cumulative_[s] + t * std::sqrt(len2);
    }
  }
  if (aside) *aside = best_off;
  return best_along;
}

Vec3 RouteDriver::point_at(float distance) const {
  if (distance <= 0.0f) return points_.front();
  // The first point at `distance` along the route or beyond: the distances only grow.
  const auto reached = std::lower_bound(cumulative_.begin() + 1, cumulative_.end(), distance);
  if (reached != cumulative_.end()) {
    const auto i = static_cast<std::size_t>(reached - cumulative_.begin());
    const float len = cumulative_[i] - cumulative_[i - 1];
    const float t = len > 1e-6f ? (distance - cumulative_[i - 1]) / len : 0.0f;
    return math::lerp(points_[i - 1], points_[i], t);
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
  const float horizon =
      std::max(tuning_.corner_horizon, speed * speed / (2.0f * tuning_.braking_decel) + 20.0f);
  for (int i = segment_ + 1; i + 1 < static_cast<int>(points_.size()); ++i) {
    const float ahead = cumulative_[i] - progress_;
    if (ahead > horizon) break;
    // No corner here.
    if (corner_radius_[static_cast<std::size_t>(i)] == 0.0f) continue;
    // A corner cut as the arc that fits between the two segments' middles.
    const float radius = std::max(tuning_.min_corner_radius, corner_radius_[static_cast<std::size_t>(i)]);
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

float RouteDriver::distance_from_route(const Vec3& point) const {
  float best = std::numeric_limits<float>::max();
  for (int s = segment_; s + 1 < static_cast<int>(points_.size()); ++s) {
    if (cumulative_[s] > progress_ + 200.0f) break;
    const Vec3 a = flat(points_[s]), ab = flat(points_[s + 1]) - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(flat(point) - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(flat(point) - (a + ab * t)));
  }
  // Past the last point the route runs straight on.
  const Vec3 end = flat(point_at(total_length())), beyond = flat(point_at(total_length() + 200.0f));
  const Vec3 ab = beyond - end;
  const float t = std::clamp(glm::dot(flat(point) - end, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return std::min(best, glm::length(flat(point) - (end + ab * t)));
}

Vec3 RouteDriver::route_right(float distance) const {
  Vec3 dir = flat(point_at(distance + 1.0f) - point_at(distance - 1.0f));
  if (glm::length(dir) < 1e-4f) return math::kRight;
  dir = glm::normalize(dir);
  return glm::cross(math::kUp, dir);  // to the right in a left-handed frame
}

float RouteDriver::look_ahead(engine::CarController& car, engine::PhysicsWorld* physics, const Geometry& g,
                              const Vec3& aim, float speed) {
  traffic_ahead_ = false;
  engine::GameObject& self = car.object();
  auto body = self.get_component<engine::RigidBody>();
  if (!body) return std::numeric_limits<float>::max();
  Vec3 dir = flat(aim - self.position());
  if (glm::length(dir) < 1e-3f) dir = flat(self.forward());
  if (glm::length(dir) < 1e-3f) return std::numeric_limits<float>::max();
  dir = glm::normalize(dir);
  const Vec3 side = glm::normalize(glm::cross(math::kUp, dir));  // to the right in a left-handed frame
  const float stopping = speed * speed / (2.0f * tuning_.braking_decel);
  const float reach = g.front_reach + stopping + tuning_.following_gap + tuning_.probe_margin;

  engine::PhysicsWorld& world = physics ? *physics : car.engine().service<engine::PhysicsWorld>();
  float nearest = std::numeric_limits<float>::max();
  float hazard = std::numeric_limits<float>::max();
  for (float offset : {-tuning_.lane_half_width, 0.0f, tuning_.lane_half_width}) {
    const Vec3 origin = self.position() + math::kUp * 0.6f + side * offset;
    auto hit = world.raycast(origin, dir, reach, false, body.get());
    if (!hit || !hit->object) continue;
    // In a bend the rays run off the road; what they meet there is not in the way.
    if (distance_from_route(hit->point) > tuning_.lane_half_width + g.half_width + 0.5f) continue;
    if (hit->object->compare_tag(kHazardTag)) {
      hazard = std::min(hazard, hit->distance);
      continue;
    }
    // Other standing scenery is the route's business; only other vehicles are traffic.
    if (!hit->object->compare_tag("Car") && !is_moving_body(*hit->object, body.get())) continue;
    nearest = std::min(nearest, hit->distance);
  }
  if (hazard < std::numeric_limits<float>::max() && shift_until_ < progress_) {
    // A hazard in the lane: look for the nearest sideways offset where the vehicle's whole width passes it.
    const float half = g.half_width + 0.5f;
    const auto clear = [&](float lateral) {
      for (float edge : {-half, 0.0f, half}) {
        const Vec3 origin = self.position() + math::kUp * 0.6f + side * (lateral + edge);
        auto hit = world.raycast(origin, dir, hazard + 4.0f, false, body.get());
        if (hit && hit->object && hit->object->compare_tag(kHazardTag)) return false;
      }
      return true;
    };
    std::optional<float> found;
    for (float step = 1.0f; step <= tuning_.hazard_shift && !found; step += 1.0f)
      for (float lateral : {step, -step})
        if (!found && clear(lateral)) found = lateral;
    if (found) {
      shift_goal_ = *found;
      shift_until_ = progress_ + hazard + g.front_reach + 8.0f;
    } else {
      // No way past: stop short of it.
      nearest = std::min(nearest, hazard);
    }
  }
  if (nearest == std::numeric_limits<float>::max()) return nearest;
  traffic_ahead_ = true;
  const float free = nearest - g.front_reach - tuning_.following_gap;
  return std::sqrt(2.0f * tuning_.braking_decel * std::max(0.0f, free));
}

void RouteDriver::release(engine::CarController& car) { Controls::drive(car, 0.0f, 0.0f, 0.0f); }

DriveInputs RouteDriver::drive(engine::CarController& car, float dt, const Services& services) {
  DriveInputs in;
  speed_read_.reset();
  if (!has_route()) {
    in.brake = 1.0f;
    Controls::drive(car, 0.0f, 0.0f, 1.0f);
    return in;
  }
  engine::GameObject& self = car.object();
  const Vec3 at = self.position();
  localise(at);

  // Held by the game (a stop, the finish): nothing to do until it lets go, and no "stuck" either.
  auto& registry = services.vehicles ? *services.vehicles : car.engine().service<engine::VehicleRegistry>();
  if (registry.external_braking() && registry.player_vehicle().get() == &car) {
    stuck_for_ = 0.0f;
    reverse_left_ = 0.0f;
    release(car);
    target_kmh_ = 0.0f;
    return in;
  }

  // Read once: nothing below changes how fast the vehicle goes.
  const float kmh = car.speed();
  speed_read_ = kmh;
  const float speed = kmh / kKmh;  // m/s, signed
  const float ahead_speed = std::max(0.0f, speed);
  const float lookahead = std::clamp(tuning_.lookahead_min + tuning_.lookahead_time * ahead_speed,
                                     tuning_.lookahead_min, tuning_.lookahead_max);
  Vec3 aim = point_at(progress_ + lookahead);

  // The wheel set-up does not change within a tick: read once for the lane and the steering.
  const Geometry g = geometry_of(car);
  // What lies in the lane: traffic to keep a gap to, a hazard to pass by on one side.
  float target = look_ahead(car, services.physics, g, aim, ahead_speed);
  if (progress_ > shift_until_) shift_goal_ = 0.0f;
  // The offset is taken up over a few metres of driving, not in one jerk of the wheel.
  shift_ =
      math::move_towards(shift_, shift_goal_, kShiftRate * std::max(ahead_speed, 2.0f) * std::max(dt, 0.0f));
  if (shift_goal_ != 0.0f || shift_ != 0.0f) {
    target = std::min(target, tuning_.hazard_kmh / kKmh);
    aim += route_right(progress_ + lookahead) * shift_;
  }

  // Pure pursuit: the arc from the rear axle through the aim point gives the wheel angle.
  Vec3 local = self.inverse_transform_point(aim);
  local.z -= g.rear_axle;
  const float alpha = std::atan2(local.x, local.z);
  const float distance = std::max(1.0f, std::sqrt(local.x * local.x + local.z * local.z));
  const float wheel = std::atan(2.0f * g.wheelbase * std::sin(alpha) / distance) * math::kRadToDeg;
  const float speed_share = car.top_speed > 0.0f ? std::min(1.0f, std::abs(kmh) / car.top_speed) : 1.0f;
  const float lock = car.max_steer_angle * math::lerp(1.0f, car.steer_at_top_speed, speed_share);
  in.steering = lock > 0.0f ? std::clamp(wheel / lock, -1.0f, 1.0f) : 0.0f;

  // Speed: the lowest of cruise, corners, what lies ahead and a stop point.
  target = std::min(target, corner_limit(ahead_speed));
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

  Controls::drive(car, in.throttle, in.steering, in.brake);
  return in;
}

}  // namespace haulroute
