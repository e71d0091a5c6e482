#pragma once
// Drives a vehicle along a route of ground points the way a careful driver would: pure-pursuit steering
// towards a point a speed-dependent distance ahead on the route, a speed chosen so that every corner ahead
// can be taken without sliding or tipping, braking for traffic in the lane ahead, and swerving round a
// hazard lying in the lane. It only ever touches the vehicle's throttle, steering and brake.

#include <optional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {
class CarController;
class GameObject;
class PhysicsWorld;
class VehicleRegistry;
}  // namespace engine

namespace haulroute {

struct DriverTuning {
  float cruise_kmh = 72.0f;     // speed on open straights
  float finish_kmh = 40.0f;     // speed kept past the route's last point, into the goal
  float lateral_accel = 2.6f;   // m/s^2 allowed in a corner; a loaded truck leans early
  float braking_decel = 3.0f;   // m/s^2 planned when slowing for a corner or a stop ahead
  float lookahead_min = 7.0f;   // m
  float lookahead_time = 0.7f;  // s of travel added to the lookahead
  float lookahead_max = 28.0f;  // m
  float min_corner_radius = 7.0f;
  float corner_horizon = 160.0f;    // m of route looked at for corners
  float relocate_distance = 25.0f;  // off the route by more than this: find the route again from scratch
  // Traffic: the lane ahead is probed this far past the stopping distance, and this gap is kept.
  float probe_margin = 14.0f;
  float following_gap = 7.0f;
  float lane_half_width = 2.2f;
  // Hazards in the lane: passed at most this far to the side of the route, at no more than this speed.
  float hazard_shift = 7.0f;
  float hazard_kmh = 35.0f;
  // Stuck: full throttle without moving for this long backs up for a moment.
  float stuck_seconds = 2.5f;
  float reverse_seconds = 2.0f;
};

struct DriveInputs {
  float throttle = 0.0f;
  float steering = 0.0f;
  float brake = 0.0f;
};

class RouteDriver {
 public:
  // The vehicle's size read from its wheel set-up: the distance from the rear (driven) axles' middle to the
  // steered axle, and how far the body reaches forward of the object's origin and to either side.
  struct Geometry {
    float wheelbase = 4.0f;
    float rear_axle = 0.0f;  // z of the rear axles' middle in the object's frame
    float front_reach = 3.5f;
    float half_width = 1.3f;
  };

  explicit RouteDriver(DriverTuning tuning = {});

  // A new route; progress starts from the point of the route nearest to the vehicle on the next drive().
  void set_route(std::vector<engine::math::Vec3> points);
  const std::vector<engine::math::Vec3>& route() const { return points_; }
  bool has_route() const { return points_.size() >= 2; }
  // The point `distance` metres along the route (straight on past its end).
  engine::math::Vec3 point_at(float distance) const;
  // How far along the route the point nearest to `point` lies, and (when asked) how far to the side of it.
  float distance_along(const engine::math::Vec3& point, float* aside = nullptr) const;

  // Come to rest with the vehicle's centre at this point (on or near the route); cleared by clear_stop().
  void set_stop(const engine::math::Vec3& point) { stop_ = point; }
  void clear_stop() { stop_.reset(); }

  // The services of the vehicle's engine the driver asks every tick. A caller that keeps them gives them;
  // one left empty is looked up from the vehicle's engine when it is needed.
  struct Services {
    engine::PhysicsWorld* physics = nullptr;
    engine::VehicleRegistry* vehicles = nullptr;
  };

  // One control tick of `dt` seconds: reads the vehicle and writes its inputs. Returns what it wrote.
  DriveInputs drive(engine::CarController& car, float dt) { return drive(car, dt, Services{}); }
  DriveInputs drive(engine::CarController& car, float dt, const Services& services);
  // Lets go of the pedals and centres the wheel.
  static void release(engine::CarController& car);

  // Route distance covered (m) from the first point, and what is left to the last point.
  float progress() const { return progress_; }
  float remaining() const;
  // The vehicle is past the last point of the route.
  bool past_end() const { return has_route() && progress_ >= total_length() - 0.5f; }
  float total_length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  // Last tick's decisions, for tests and the log.
  float target_kmh() const { return target_kmh_; }
  float cross_track_error() const { return cross_track_; }
  bool traffic_ahead() const { return traffic_ahead_; }
  // Sideways offset from the route (m, positive to the right) taken to pass a hazard; 0 on the line.
  float hazard_offset() const { return shift_; }
  bool reversing() const { return reverse_left_ > 0.0f; }
  // The vehicle's speed (km/h) as the last tick read it; empty when that tick did not need it (no route, or
  // held by the game).
  std::optional<float> speed_read() const { return speed_read_; }

  const DriverTuning& tuning() const { return tuning_; }
  DriverTuning& tuning() { return tuning_; }

 private:
  void rebuild_lengths();
  // Finds the vehicle on the route: the segment and the route distance of its nearest point.
  void localise(const engine::math::Vec3& at);
  float corner_limit(float speed) const;  // m/s
  // Probes the lane towards the aim point: the speed that keeps a gap to traffic ahead (m/s), and any hazard
  // lying in the lane, which sets the offset to pass it by.
  float look_ahead(engine::CarController& car, engine::PhysicsWorld* physics, const Geometry& g,
                   const engine::math::Vec3& aim, float speed);
  engine::math::Vec3 route_right(float distance) const;
  // Sideways distance of a point from the route ahead of the vehicle.
  float distance_from_route(const engine::math::Vec3& point) const;
  float stop_limit(const engine::math::Vec3& at) const;  // m/s

  DriverTuning tuning_;
  std::vector<engine::math::Vec3> points_;
  std::vector<float> cumulative_;  // route distance at each point
  // The arc radius of each inner point's corner, worked out with the route; 0 where there is no corner.
  std::vector<float> corner_radius_;
  bool localised_ = false;
  int segment_ = 0;
  float progress_ = 0.0f;
  float cross_track_ = 0.0f;
  std::optional<engine::math::Vec3> stop_;

  float target_kmh_ = 0.0f;
  std::optional<float> speed_read_;
  bool traffic_ahead_ = false;
  float shift_ = 0.0f;         // offset now
  float shift_goal_ = 0.0f;    // offset wanted
  float shift_until_ = -1.0f;  // route distance up to which it is wanted
  float stuck_for_ = 0.0f;
  float reverse_left_ = 0.0f;
  float reverse_steer_ = 0.0f;
};

// Horizontal distance, ignoring height.
float ground_distance(const engine::math::Vec3& a, const engine::math::Vec3& b);

}  // namespace haulroute
