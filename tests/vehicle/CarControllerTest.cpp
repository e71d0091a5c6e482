/*
 * Drives a simulated truck through whole frames and checks what can be measured from outside:
 * speed, position, heading, wheel contact and logged errors. Each test builds its own Harness, so
 * no engine state passes from one to the next. The driving tests lay a road, stand a truck on it,
 * set throttle or steering once and then advance frames; those inputs stay in force until changed.
 * VehicleRegistry, fetched from the engine, holds what sits above a single truck: which one is the
 * player's, the external brake and the control mode.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

#include <fmt/format.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "tests/support/Harness.h"
#include "tests/vehicle/Truck.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::make_road;
using engine::testing::make_truck;

namespace {

// Runs frames for `seconds`, keeping the lowest uprightness (the truck's up against the world's).
float run_upright(Harness& h, const CarController& truck, double seconds) {
  float lowest = 1.0f;
  // Adding 0.5 before the cast rounds to the nearest frame instead of truncating, so 10.0 seconds
  // gives int(500.5) = 500 frames at 50 per second.
  const int frames = static_cast<int>(seconds * 50.0 + 0.5);
  for (int i = 0; i < frames; ++i) {
    h.run_frames(1);
    // For unit vectors the dot product is the cosine of the tilt, so a floor of 0.98 allows about
    // 11 degrees and 0.95 about 18. Sampling after every frame catches a lurch that has recovered
    // by the end.
    lowest = std::min(lowest, glm::dot(truck.object().up(), math::kUp));
  }
  return lowest;
}

}  // namespace

TEST(Vehicle, FullThrottleAcceleratesPastThirtyAndTopsOutNearTopSpeed) {
  Harness h;
  Engine& e = h.engine();
  make_road(e);
  CarController& truck = make_truck(e);
  h.run_seconds(0.5);
  EXPECT_NEAR(truck.object().position().y, 0.45f, 0.05f) << "standing on its springs";
  // An assertion that ends the test here keeps the loop below from asking for wheels that do not
  // exist. Valid indices are 0 to 5, and 6 must throw.
  ASSERT_EQ(truck.wheel_count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(truck.wheel_grounded(i));
  EXPECT_THROW(truck.wheel_position(6), std::out_of_range);

  truck.set_throttle(1.0f);
  EXPECT_GT(run_upright(h, truck, 10.0), 0.98f);
  EXPECT_GT(truck.speed(), 30.0f);
  // Taken ten seconds in, so the check after 50 more seconds shows the truck was still gaining
  // speed at this point.
  const float at_ten = truck.speed();
  EXPECT_GT(run_upright(h, truck, 50.0), 0.98f);
  EXPECT_GT(truck.speed(), at_ten);
  EXPECT_GT(truck.speed(), 0.9f * truck.top_speed);
  EXPECT_LT(truck.speed(), truck.top_speed + 0.5f);
  EXPECT_NEAR(truck.object().position().x, 0.0f, 0.5f) << "straight ahead";
}

TEST(Vehicle, ExternalBrakingStopsThePlayerVehicleAndHoldsItWithThrottleHeld) {
  // A slope of 3 tips the road downhill in the direction of travel, so there the brake has to hold
  // against gravity as well as the throttle.
  for (float slope : {0.0f, 3.0f}) {
    SCOPED_TRACE(slope);
    Harness h;
    Engine& e = h.engine();
    make_road(e, slope);
    CarController& truck = make_truck(e, math::Vec3(0.0f), 0.0f, slope);
    truck.set_throttle(1.0f);
    h.run_seconds(5.0);
    ASSERT_GT(truck.speed(), 30.0f);

    e.service<VehicleRegistry>().set_external_braking(true);
    int frames = 0;
    // The 500-frame cap ends the loop even if the truck never stops; the count then fails the
    // limit of 200 below.
    while (std::abs(truck.speed()) >= 0.5f && frames < 500) {
      h.run_frames(1);
      ++frames;
    }
    EXPECT_LT(frames, 200) << "at rest within four seconds";
    const math::Vec3 stopped = truck.object().position();
    // Peak speed and distance catch different failures. A steady creep of 0.01 per second passes
    // the speed limit, yet over these ten seconds it covers 0.1 and breaks the 0.05 distance
    // limit.
    float fastest = 0.0f;
    for (int i = 0; i < 500; ++i) {
      h.run_frames(1);
      fastest = std::max(fastest, std::abs(truck.speed()));
    }
    EXPECT_LT(fastest, 0.5f);
    EXPECT_LT(glm::distance(truck.object().position(), stopped), 0.05f) << "no creeping";

    e.service<VehicleRegistry>().set_external_braking(false);
    h.run_seconds(2.0);
    // The throttle has stayed at 1 since before the brake, so releasing the brake is enough to get
    // the truck moving again.
    EXPECT_GT(truck.speed(), 5.0f) << "drives on when released";
  }
}

TEST(Vehicle, SteeringTurnsTowardsItsSignTheSameWayEveryRun) {
  struct Run {
    math::Vec3 position;
    math::Vec3 forward;
    float upright;
    // Raw bit patterns of three position and four rotation values, compared without tolerance, so
    // a difference in the last bit of one float fails the test.
    std::vector<std::uint32_t> bits;
  };
  auto drive = [](float steering) {
    Harness h;
    Engine& e = h.engine();
    make_road(e);
    CarController& truck = make_truck(e);
    truck.set_throttle(0.6f);
    h.run_seconds(3.0);
    truck.set_steering(steering);
    Run run;
    run.upright = run_upright(h, truck, 4.0);
    const GameObject& o = truck.object();
    run.position = o.position();
    run.forward = o.forward();
    const math::Quat r = o.rotation();
    for (float f : {run.position.x, run.position.y, run.position.z, r.w, r.x, r.y, r.z})
      run.bits.push_back(std::bit_cast<std::uint32_t>(f));
    return run;
  };
  for (float steering : {1.0f, -1.0f}) {
    SCOPED_TRACE(steering);
    const Run run = drive(steering);
    EXPECT_GT(run.upright, 0.95f);
    // Multiplying by the steering sign lets one check serve both directions: with steering -1, a
    // forward.x of -0.7 becomes 0.7 and passes.
    EXPECT_GT(run.forward.x * steering, 0.5f) << "positive steering turns right (+x)";
    EXPECT_GT(run.position.x * steering, 1.0f);
    EXPECT_EQ(drive(steering).bits, run.bits) << "same inputs, same path";
  }
}

TEST(Vehicle, DisabledControllerOrEngineOffGivesNoDrive) {
  struct Row {
    const char* name;
    std::function<void(CarController&)> stop;
    // Whether steering still acts after the stop. Only false is checked, by requiring that the
    // heading stays straight.
    bool steers;
  };
  for (const Row& row : {Row{"disabled", [](CarController& c) { c.set_enabled(false); }, false},
                         Row{"engine off", [](CarController& c) { c.set_engine_running(false); }, true}}) {
    SCOPED_TRACE(row.name);
    Harness h;
    Engine& e = h.engine();
    make_road(e);
    CarController& truck = make_truck(e);
    truck.set_throttle(1.0f);
    h.run_seconds(4.0);
    row.stop(truck);
    // Set after the stop, so a disabled controller has to ignore a steering command that arrives
    // while it is off.
    truck.set_steering(1.0f);
    const float before = truck.speed();
    h.run_seconds(5.0);
    EXPECT_LT(truck.speed(), before - 1.0f) << "rolling, slowing";
    EXPECT_GT(truck.speed(), 0.0f);
    EXPECT_NEAR(truck.object().position().y, 0.45f, 0.05f) << "still on its wheels";
    if (!row.steers) {
      EXPECT_NEAR(truck.object().forward().x, 0.0f, 0.01f);
    }
  }

  // From rest, no throttle moves it.
  Harness h;
  Engine& e = h.engine();
  make_road(e);
  CarController& truck = make_truck(e);
  // The engine goes off before the first frame, so the truck has no earlier speed that could hide
  // or mimic drive.
  truck.set_engine_running(false);
  truck.set_throttle(1.0f);
  h.run_seconds(3.0);
  EXPECT_LT(std::abs(truck.speed()), 0.1f);
}

TEST(Vehicle, TrailerChildWithItsOwnColliderMovesWithTheTruck) {
  Harness h;
  Engine& e = h.engine();
  make_road(e);
  CarController& truck = make_truck(e);
  GameObject& trailer = truck.object().create_child("Trailer");
  trailer.set_local_position({0.0f, 1.4f, -7.5f});
  auto& box = trailer.add_component<BoxCollider>(math::Vec3(2.5f, 2.0f, 7.0f));
  truck.set_throttle(1.0f);
  EXPECT_GT(run_upright(h, truck, 8.0), 0.98f);

  EXPECT_GT(truck.speed(), 30.0f);
  // The trailer has no RigidBody of its own, so its collider must belong to the truck's body;
  // comparing pointers proves it is the same one.
  EXPECT_EQ(box.attached_body().get(), truck.object().get_component<RigidBody>().get());
  EXPECT_EQ(trailer.local_position(), math::Vec3(0.0f, 1.4f, -7.5f));
  const math::Vec3 at = trailer.position();
  EXPECT_GT(at.z, 50.0f);
  // The ray starts 10 above the trailer's centre and reaches 10 below it, far enough to hit the
  // road. Had the collider stayed behind, the hit would name the road instead.
  auto hit = e.service<PhysicsWorld>().raycast(at + math::Vec3(0.0f, 10.0f, 0.0f), -math::kUp, 20.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->name(), "Trailer") << "its collider came along";
}

TEST(Vehicle, PlayerVehicleIsTheChosenOneOrTheFirstEnabled) {
  Harness h;
  Engine& e = h.engine();
  make_road(e);
  CarController& a = make_truck(e, {-10.0f, 0.0f, 0.0f}, 0.0f, 0.0f, "A");
  CarController& b = make_truck(e, {10.0f, 0.0f, 0.0f}, 0.0f, 0.0f, "B");
  VehicleRegistry& registry = e.service<VehicleRegistry>();
  EXPECT_EQ(registry.player_vehicle().get(), &a);
  a.set_enabled(false);
  EXPECT_EQ(registry.player_vehicle().get(), &b);
  // With A enabled again, the first-enabled rule would pick A, so getting B below can only come
  // from the explicit choice.
  a.set_enabled(true);
  registry.set_player_vehicle(b);
  EXPECT_EQ(registry.player_vehicle().get(), &b);

  // Only the player vehicle is held by the external brake.
  registry.set_external_braking(true);
  a.set_throttle(1.0f);
  b.set_throttle(1.0f);
  h.run_seconds(3.0);
  EXPECT_GT(a.speed(), 10.0f);
  EXPECT_LT(std::abs(b.speed()), 0.5f);

  // Destroying the chosen vehicle must bring back the first-enabled rule. The reference b must not
  // be used after this.
  e.destroy(b.object());
  h.run_frames(1);
  EXPECT_EQ(registry.player_vehicle().get(), &a);
}

TEST(Vehicle, ControllerWithoutABodySaysSoOnce) {
  Harness h;
  GameObject& o = h.engine().create_object("Cart");
  auto& cart = o.add_component<CarController>();
  cart.set_throttle(1.0f);
  h.run_frames(10);
  // ElementsAre with one matcher demands exactly one line, so a message repeated on each of the
  // ten frames would fail.
  EXPECT_THAT(h.log().error_lines(),
              ::testing::ElementsAre(::testing::HasSubstr("'Cart' needs a RigidBody")));
  EXPECT_EQ(cart.wheel_count(), 0);
  EXPECT_EQ(cart.speed(), 0.0f);
}

// The controller keeps driving the body it built its wheels on only while that body is there: once it is
// destroyed it drives nothing (and says so), and a body added afterwards gets wheels of its own.
TEST(Vehicle, ControllerFollowsItsBodyBeingDestroyedAndReplaced) {
  Harness h;
  Engine& e = h.engine();
  make_road(e);
  CarController& truck = make_truck(e);
  h.run_seconds(0.5);
  ASSERT_EQ(truck.wheel_count(), 6);
  // Only the body component goes. The object, its collider and the controller remain, which keeps
  // the truck reference usable below.
  e.destroy(*truck.object().get_component<RigidBody>());
  h.run_frames(1);
  EXPECT_EQ(truck.wheel_count(), 0);
  EXPECT_THAT(h.log().error_lines(),
              ::testing::ElementsAre(::testing::HasSubstr("'Truck' needs a RigidBody")));

  // Puts the truck back at its starting height and, with the identity quaternion (w comes first),
  // level and facing +z, so the new body starts from a known pose.
  truck.object().set_position(math::Vec3(0.0f, 0.45f, 0.0f));
  truck.object().set_rotation(math::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  truck.object().add_component<RigidBody>();
  h.run_seconds(0.5);
  ASSERT_EQ(truck.wheel_count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(truck.wheel_grounded(i));
  truck.set_throttle(1.0f);
  h.run_seconds(3.0);
  EXPECT_GT(truck.speed(), 10.0f) << "the new body is driven";
  EXPECT_GT(truck.object().position().z, 5.0f);
}

TEST(Vehicle, ControlModeTakesOnlyKnownValues) {
  Harness h;
  VehicleRegistry& registry = h.engine().service<VehicleRegistry>();
  EXPECT_EQ(registry.control_mode(), ControlMode::TouchButtons);
  struct Row {
    int value;
    bool accepted;
    ControlMode after;
  };
  // The rows share one registry, so their order matters: 4 and -1, just outside the accepted 0 to
  // 3, must leave the SteeringWheel set by the first row.
  for (const Row& row : {Row{2, true, ControlMode::SteeringWheel}, Row{4, false, ControlMode::SteeringWheel},
                         Row{-1, false, ControlMode::SteeringWheel}, Row{3, true, ControlMode::Joystick},
                         Row{1, true, ControlMode::GyroTilt}, Row{0, true, ControlMode::TouchButtons}}) {
    SCOPED_TRACE(row.value);
    // Clearing per row keeps an earlier rejection out of this row's exact match on the log.
    h.log().clear();
    EXPECT_EQ(registry.set_control_mode(row.value), row.accepted);
    EXPECT_EQ(registry.control_mode(), row.after);
    if (row.accepted) {
      EXPECT_TRUE(h.log().error_lines().empty());
    } else {
      EXPECT_THAT(
          h.log().error_lines(),
          ::testing::ElementsAre(::testing::HasSubstr(fmt::format("control mode {} is not", row.value))));
    }
  }
}

TEST(Vehicle, SceneLoadReleasesTheBrakeButKeepsTheControlMode) {
  Harness h;
  h.engine().scenes().add(2, "Game_Play", [](Engine&) {});
  VehicleRegistry& registry = h.engine().service<VehicleRegistry>();
  registry.set_external_braking(true);
  // Mode 2 differs from the initial TouchButtons, so a load that reset the mode would be noticed.
  registry.set_control_mode(2);
  h.engine().load_scene(2);
  h.run_frames(1);
  EXPECT_FALSE(registry.external_braking())
      << "a finished level's brake must not hold the next level's truck";
  EXPECT_EQ(registry.control_mode(), ControlMode::SteeringWheel);
}
