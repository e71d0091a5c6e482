/*
 * Drives a simulated truck over flat ground with RouteDriver and checks its path, its speed and
 * how it reacts to obstacles, stop points and holds. A test builds its scene in a Harness, runs
 * half a second undriven, hands the route points to set_route and then repeats one step:
 * driver.drive first, one engine frame second, readings last. The drive() helper wraps that step
 * for runs judged at the route's end, while tests that need other per-frame readings spell the
 * loop out. Distances are in metres, speeds in km/h, and routes start at the origin heading along
 * +z.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "app/autopilot/RouteDriver.h"
#include "platform/core/Contact.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;
using haulroute::ground_distance;
using haulroute::RouteDriver;

namespace {

constexpr float kPi = 3.14159265f;

void make_ground(Engine& e) {
  GameObject& ground = e.create_object("Ground");
  // Collider sizes are full extents, so a box 1 m high centred at -0.5 puts the ground's surface
  // at y = 0, the height of the route points.
  ground.add_component<BoxCollider>(math::Vec3(3000.0f, 1.0f, 3000.0f), math::Vec3(0.0f, -0.5f, 0.0f));
}

CarController& make_truck(Engine& e, const math::Vec3& at, float yaw) {
  GameObject& truck = e.create_object("Truck");
  truck.set_euler_angles({0.0f, yaw, 0.0f});
  truck.set_position(at + math::Vec3(0.0f, 0.45f, 0.0f));
  truck.add_component<RigidBody>();
  truck.add_component<BoxCollider>(math::Vec3(2.5f, 1.6f, 7.0f), math::Vec3(0.0f, 1.3f, -0.2f));
  return truck.add_component<CarController>();
}

// Waypoint objects under one parent, the way a level lays out its route.
GameObject& make_route(Engine& e, const std::vector<math::Vec3>& points) {
  // Child order is the route order: positions_of() reads the children back in sequence and does
  // not sort by name.
  GameObject& parent = e.create_object("Route");
  for (std::size_t i = 0; i < points.size(); ++i)
    parent.create_child(fmt::format("P{}", i)).set_position(points[i]);
  return parent;
}

std::vector<math::Vec3> positions_of(const GameObject& route) {
  std::vector<math::Vec3> out;
  for (const GameObject* c : route.children()) out.push_back(c->position());
  return out;
}

std::vector<math::Vec3> straight(float length) {
  std::vector<math::Vec3> p;
  // Only multiples of 25 reach the full length: 600 gives 25 points ending at z = 600, while 610
  // would end there too.
  for (float z = 0.0f; z <= length; z += 25.0f) p.emplace_back(0.0f, 0.0f, z);
  return p;
}

// 120 m straight, a right-hand bend of `radius` turning by `degrees` as points every 10 m of arc, then 150 m
// straight on.
std::vector<math::Vec3> bend(float radius, float degrees) {
  std::vector<math::Vec3> p;
  for (float z = 0.0f; z <= 120.0f; z += 30.0f) p.emplace_back(0.0f, 0.0f, z);
  const float sweep = degrees * kPi / 180.0f;
  // The cast rounds down, so spacing can exceed 10 m: radius 18 over 90 degrees is 28.3 m of arc,
  // giving 2 steps of about 14.1 m. At least two steps keep a short arc from collapsing into a
  // single chord.
  const int steps = std::max(2, static_cast<int>(radius * sweep / 10.0f));
  const math::Vec3 centre(radius, 0.0f, 120.0f);
  // Starts at 1 because angle 0 is (0, 0, 120), already the last point of the straight. Repeating
  // it would make a zero-length segment, which off_route() would divide by.
  for (int i = 1; i <= steps; ++i) {
    const float a = sweep * static_cast<float>(i) / static_cast<float>(steps);
    p.push_back(centre + math::Vec3(-radius * std::cos(a), 0.0f, radius * std::sin(a)));
  }
  const math::Vec3 end = p.back();
  // The arc's tangent at its end, so the exit continues without a kink: 90 degrees leaves along
  // +x, and 180 degrees comes back along -z.
  const math::Vec3 dir(std::sin(sweep), 0.0f, std::cos(sweep));
  for (float d = 30.0f; d <= 150.0f; d += 30.0f) p.push_back(end + dir * d);
  return p;
}

// Nearest horizontal distance from `at` to the polyline.
float off_route(const std::vector<math::Vec3>& route, const math::Vec3& at) {
  // A route of fewer than two points has no segment to measure, and this huge value is returned.
  float best = 1e9f;
  for (std::size_t i = 1; i < route.size(); ++i) {
    math::Vec3 a = route[i - 1], b = route[i], q = at;
    // Height is dropped because the truck's origin need not sit at the height of the route points.
    a.y = b.y = q.y = 0.0f;
    const math::Vec3 ab = b - a;
    // Position of the foot of the perpendicular along the segment, from 0 at a to 1 at b. Clamping
    // makes a point beyond either end measure to that end. Consecutive points must differ
    // horizontally, since the squared length is the divisor.
    const float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, glm::length(q - (a + ab * t)));
  }
  return best;
}

// Extremes over one run. Each starts at the value that any worse reading replaces; 1 is the dot
// product of a perfectly upright truck.
struct DriveRun {
  float worst_off = 0.0f;
  float lowest_up = 1.0f;
  float top_kmh = 0.0f;
  bool finished = false;
  double seconds = 0.0;
};

// Drives until the truck is `past` metres beyond the route's end or time runs out.
DriveRun drive(Harness& h, RouteDriver& driver, CarController& truck, const std::vector<math::Vec3>& route,
               double limit_seconds, float past = 5.0f, bool track_off_route = true) {
  DriveRun run;
  // The driver must be given the same time step the engine advances by, or its sense of time would
  // drift from the physics.
  const float dt = h.engine().config().frame_delta;
  for (int frame = 0; frame < static_cast<int>(limit_seconds / dt); ++frame) {
    driver.drive(truck, dt);
    h.run_frames(1);
    run.seconds += dt;
    const math::Vec3 at = truck.object().position();
    // The first 4 seconds are left out, as is everything past the end: off_route() clamps to the
    // last point there, so 5 m of overrun would read as 5 m off the line.
    if (track_off_route && run.seconds > 4.0 && !driver.past_end())
      run.worst_off = std::max(run.worst_off, off_route(route, at));
    run.lowest_up = std::min(run.lowest_up, glm::dot(truck.object().up(), math::kUp));
    run.top_kmh = std::max(run.top_kmh, truck.speed());
    // progress() is expected to keep growing beyond total_length(). If the frames run out first,
    // `finished` stays false and the caller's check fails.
    if (driver.past_end() && driver.progress() > driver.total_length() + past) {
      run.finished = true;
      break;
    }
  }
  return run;
}

}  // namespace

TEST(RouteDriver, FollowsStraightAndBentRoutesUprightAndOnTheLine) {
  struct Case {
    const char* name;
    std::vector<math::Vec3> route;
    float max_off;
    double limit;
  };
  // Tighter bends get more tolerance because the route is made of chords. With radius 18 and two
  // steps, the true arc bulges about 1.4 m from the chord, so even a perfect arc would read as off
  // the line.
  const std::vector<Case> cases = {
      {"straight 600 m", straight(600.0f), 0.6f, 45.0},
      {"wide 90 degree bend", bend(60.0f, 90.0f), 2.0f, 45.0},
      {"tight 90 degree bend", bend(18.0f, 90.0f), 2.5f, 45.0},
      {"hairpin", bend(14.0f, 180.0f), 3.0f, 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Engine& e = h.engine();
    make_ground(e);
    const GameObject& route = make_route(e, c.route);
    CarController& truck = make_truck(e, c.route.front(), 0.0f);
    h.run_seconds(0.5);
    RouteDriver driver;
    // The driver gets its points back from the scene objects, while drive() measures against the
    // original list, so an ordering or position error in the round trip would show up as distance
    // off the line.
    driver.set_route(positions_of(route));
    // The limit also demands pace: 605 m in 45 s is an average of about 48 km/h.
    const DriveRun run = drive(h, driver, truck, c.route, c.limit);
    EXPECT_TRUE(run.finished) << "reached the end within " << c.limit << " s";
    EXPECT_LT(run.worst_off, c.max_off);
    EXPECT_GT(run.lowest_up, 0.9f) << "never leaned over";
    EXPECT_GT(run.top_kmh, 45.0f) << "kept a brisk pace on the straights";
    EXPECT_LT(run.top_kmh, driver.tuning().cruise_kmh + 3.0f);
  }
}

TEST(RouteDriver, SlowsBeforeATightTurnAndSpeedsUpAfterIt) {
  Harness h;
  Engine& e = h.engine();
  make_ground(e);
  const std::vector<math::Vec3> points = bend(18.0f, 90.0f);
  CarController& truck = make_truck(e, points.front(), 0.0f);
  h.run_seconds(0.5);
  RouteDriver driver;
  driver.set_route(points);

  // Speed over the route distance: the fastest approach, the slowest in the bend and the fastest after.
  const float bend_start = 120.0f, bend_end = 120.0f + 18.0f * kPi / 2.0f;
  // A stretch that is never sampled fails its check: the two maxima stay at 0 and the minimum
  // stays at 1e9.
  float approach = 0.0f, in_bend = 1e9f, after = 0.0f;
  const float dt = e.config().frame_delta;
  for (int frame = 0; frame < 2500 && !(driver.past_end() && driver.progress() > driver.total_length());
       ++frame) {
    driver.drive(truck, dt);
    h.run_frames(1);
    const float s = driver.progress();
    // The last 40 m before the bend count for neither side, since the truck may already be braking
    // there. The 60 m after the bend are skipped likewise, to leave room for accelerating.
    if (s < bend_start - 40.0f) approach = std::max(approach, truck.speed());
    if (s > bend_start && s < bend_end) in_bend = std::min(in_bend, truck.speed());
    if (s > bend_end + 60.0f) after = std::max(after, truck.speed());
  }
  EXPECT_GT(approach, 40.0f);
  EXPECT_LT(in_bend, 0.6f * approach) << "braked for the bend";
  EXPECT_GT(in_bend, 10.0f) << "but did not crawl through it";
  EXPECT_GT(after, in_bend + 15.0f) << "and picked up speed again";
}

TEST(RouteDriver, RejoinsTheRouteFromOffsideAndFacingAway) {
  Harness h;
  Engine& e = h.engine();
  make_ground(e);
  const std::vector<math::Vec3> points = straight(400.0f);
  // Starts 15 m to the side, and at 100 degrees its heading points slightly backwards along the
  // route (cos 100 is about -0.17).
  CarController& truck = make_truck(e, {15.0f, 0.0f, 10.0f}, 100.0f);
  h.run_seconds(0.5);
  RouteDriver driver;
  driver.set_route(points);
  // Tracking is off because the starting offset would dominate worst_off; only the final pose is
  // judged.
  const DriveRun run = drive(h, driver, truck, points, 60.0, 5.0f, false);
  EXPECT_TRUE(run.finished);
  EXPECT_LT(std::abs(truck.object().position().x), 1.0f) << "back on the line";
  EXPECT_GT(glm::dot(truck.object().forward(), math::kForward), 0.95f) << "heading along the route";
}

TEST(RouteDriver, StopsBehindTrafficAndGoesOnWhenTheWayClears) {
  // Both passes must behave alike, so stopping cannot depend on the "Car" tag alone.
  for (bool tagged : {true, false}) {
    SCOPED_TRACE(tagged ? "a car tagged as traffic" : "an untagged moving body");
    Harness h;
    Engine& e = h.engine();
    make_ground(e);
    const std::vector<math::Vec3> points = straight(500.0f);
    CarController& truck = make_truck(e, points.front(), 0.0f);
    GameObject& car = e.create_object("Traffic");
    if (tagged) car.set_tag("Car");
    car.set_position({0.4f, 0.0f, 200.0f});
    // Kinematic, so a push from the truck could not shift it and the fixed 200 m in the gap sum
    // stays true.
    car.add_component<RigidBody>().set_is_kinematic(true);
    car.add_component<BoxCollider>(math::Vec3(2.0f, 1.6f, 4.5f), math::Vec3(0.0f, 0.8f, 0.0f));
    h.run_seconds(0.5);
    RouteDriver driver;
    driver.set_route(points);

    const float dt = e.config().frame_delta;
    float closest_gap = 1e9f;
    bool saw_traffic = false;
    // No early exit: the truck has to be still waiting when the last frame ends, not merely to
    // have stopped once.
    for (int frame = 0; frame < 50 * 40; ++frame) {
      driver.drive(truck, dt);
      h.run_frames(1);
      saw_traffic = saw_traffic || driver.traffic_ahead();
      // Rear face of the car (200 - 2.25) minus the truck's front, taken as 3.5 m ahead of its
      // origin. With the truck at z = 188 the gap is 6.25. The hull really ends at 3.3 m, so this
      // reads 0.2 m short, on the strict side.
      closest_gap = std::min(closest_gap, 200.0f - 2.25f - truck.object().position().z - 3.5f);
    }
    EXPECT_TRUE(saw_traffic);
    EXPECT_LT(std::abs(truck.speed()), 1.0f) << "waiting behind it";
    EXPECT_GT(closest_gap, 1.0f) << "never touched it";
    EXPECT_LT(closest_gap, 20.0f) << "but pulled up close";

    car.set_active(false);
    // The same driver carries on without a new set_route, so it must have kept its place on the
    // route while waiting.
    const DriveRun run = drive(h, driver, truck, points, 40.0);
    EXPECT_TRUE(run.finished) << "drove on once the way was clear";
  }
}

namespace {

struct Bumps : Behaviour {
  int count = 0;
  // Does not ask what touched the block, so a count of 0 means no contact of any kind began.
  void on_collision_enter(const Contact&) override { ++count; }
};

}  // namespace

// A block that fails the level when touched, lying across part of the lane: the driver passes it on the
// side with room and goes back to the line.
TEST(RouteDriver, SwervesRoundAHazardInTheLane) {
  // The block is 6 m wide, so it spans -1.5 to 4.5, -5 to 1 and -3 to 3: the line at x = 0 is
  // covered each time. The first two leave more room on one side, the last is symmetrical.
  for (float x : {1.5f, -2.0f, 0.0f}) {
    SCOPED_TRACE(x);
    Harness h;
    Engine& e = h.engine();
    make_ground(e);
    const std::vector<math::Vec3> points = straight(500.0f);
    CarController& truck = make_truck(e, points.front(), 0.0f);
    GameObject& hazard = e.create_object("Barrier");
    hazard.set_tag("Failed");
    hazard.set_position({x, 0.0f, 220.0f});
    hazard.add_component<BoxCollider>(math::Vec3(6.0f, 1.2f, 1.5f), math::Vec3(0.0f, 0.6f, 0.0f));
    auto& bumps = hazard.add_component<Bumps>();
    h.run_seconds(0.5);
    RouteDriver driver;
    driver.set_route(points);
    float widest = 0.0f;
    const float dt = e.config().frame_delta;
    // Ends 20 m before the route does, so the offset is read while the truck is still following
    // the line.
    for (int frame = 0; frame < 50 * 60 && truck.object().position().z < 480.0f; ++frame) {
      driver.drive(truck, dt);
      h.run_frames(1);
      widest = std::max(widest, std::abs(driver.hazard_offset()));
    }
    EXPECT_EQ(bumps.count, 0) << "never touched it";
    EXPECT_GT(truck.object().position().z, 480.0f) << "and drove on";
    EXPECT_GE(widest, 2.0f) << "took an offset to pass it";
    // Compared exactly: the offset has to return to zero itself, not just fade towards it.
    EXPECT_EQ(driver.hazard_offset(), 0.0f) << "back on the line afterwards";
    EXPECT_LT(std::abs(truck.object().position().x), 1.0f);
  }
}

TEST(RouteDriver, ComesToRestAtAStopPointAndLeavesWhenItIsCleared) {
  Harness h;
  Engine& e = h.engine();
  make_ground(e);
  const std::vector<math::Vec3> points = straight(400.0f);
  CarController& truck = make_truck(e, points.front(), 0.0f);
  h.run_seconds(0.5);
  RouteDriver driver;
  driver.set_route(points);
  const math::Vec3 stop(0.0f, 0.0f, 180.0f);
  driver.set_stop(stop);
  const float dt = e.config().frame_delta;
  // Runs the full count after arriving, which also shows that the truck stays at the stop point.
  for (int frame = 0; frame < 50 * 40; ++frame) {
    driver.drive(truck, dt);
    h.run_frames(1);
  }
  EXPECT_LT(ground_distance(truck.object().position(), stop), 2.0f);
  EXPECT_LT(std::abs(truck.speed()), 0.5f);

  driver.clear_stop();
  EXPECT_TRUE(drive(h, driver, truck, points, 40.0).finished);
}

TEST(RouteDriver, LeavesTheVehicleAloneWhileTheGameHoldsItAndDrivesOnAfter) {
  Harness h;
  Engine& e = h.engine();
  make_ground(e);
  const std::vector<math::Vec3> points = straight(400.0f);
  CarController& truck = make_truck(e, points.front(), 0.0f);
  h.run_seconds(0.5);
  auto& registry = e.service<VehicleRegistry>();
  // The hold is set on the engine's registry, not on the driver, which has to notice it by itself.
  registry.set_external_braking(true);
  RouteDriver driver;
  driver.set_route(points);
  const float dt = e.config().frame_delta;
  for (int frame = 0; frame < 50 * 5; ++frame) {
    const haulroute::DriveInputs in = driver.drive(truck, dt);
    EXPECT_EQ(in.throttle, 0.0f);
    h.run_frames(1);
  }
  // Standing still for the whole loop must not trigger the driver's reversing.
  EXPECT_FALSE(driver.reversing()) << "a held vehicle is not a stuck one";
  EXPECT_LT(truck.object().position().z, 1.0f);
  registry.set_external_braking(false);
  EXPECT_TRUE(drive(h, driver, truck, points, 40.0).finished);
}
