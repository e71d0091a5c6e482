#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>

#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/FootController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "tests/physics/ContactRecorder.h"
#include "tests/support/Harness.h"
#include "tests/vehicle/Truck.h"

using namespace engine;
using engine::testing::ContactNote;
using engine::testing::ContactRecorder;
using engine::testing::Harness;
using engine::testing::make_road;
using engine::testing::make_static_box;
using engine::testing::make_truck;
using engine::testing::notes_of;

namespace {

void expect_near(const math::Vec3& a, const math::Vec3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST(VehicleCamera, SitsBehindAndAboveThePlayerVehicleLookingAtIt) {
  Harness h;
  Engine& e = h.engine();
  make_road(e);
  CarController& truck = make_truck(e, {5.0f, 0.0f, 20.0f}, 90.0f);  // facing +x
  GameObject& rig = e.create_object("CameraRig");
  auto& camera = rig.add_component<VehicleCamera>();
  camera.distance = 8.0f;
  camera.height = 3.0f;
  h.run_frames(1);
  const GameObject& t = truck.object();
  expect_near(rig.position(), t.position() + math::Vec3(-8.0f, 3.0f, 0.0f), 1e-3f);
  const math::Vec3 look =
      glm::normalize(t.position() + math::Vec3(0.0f, camera.look_height, 0.0f) - rig.position());
  EXPECT_GT(glm::dot(rig.forward(), look), 0.9999f);

  // Game code moves the camera out; it glides there rather than jumping.
  camera.distance = 12.0f;
  camera.height = 5.0f;
  const float step = glm::distance(math::Vec3(-8.0f, 3.0f, 0.0f), math::Vec3(-12.0f, 5.0f, 0.0f));
  h.run_frames(1);
  const float gap = glm::distance(rig.position(), t.position() + math::Vec3(-12.0f, 5.0f, 0.0f));
  EXPECT_GT(gap, 0.5f * step);
  EXPECT_LT(gap, 0.95f * step);
  h.run_seconds(3.0);
  expect_near(rig.position(), t.position() + math::Vec3(-12.0f, 5.0f, 0.0f), 0.02f);
}

// A wall between the truck and the point behind it pulls the camera in front of the wall, clear of it by at
// least its radius; a trigger in the way does not; and once the wall is gone the camera goes back out.
TEST(VehicleCamera, IsPulledInFrontOfAWallButNotOfATrigger) {
  Harness h;
  Engine& e = h.engine();
  make_road(e);
  CarController& truck = make_truck(e, {0.0f, 0.0f, 20.0f}, 0.0f);                          // facing +z
  GameObject& wall = make_static_box(e, "Wall", {0.0f, 3.0f, 14.0f}, {20.0f, 6.0f, 1.0f});  // z 13.5 to 14.5
  make_static_box(e, "Zone", {0.0f, 3.0f, 17.0f}, {20.0f, 6.0f, 1.0f}, true);
  GameObject& rig = e.create_object("CameraRig");
  auto& camera = rig.add_component<VehicleCamera>();
  camera.distance = 10.0f;
  camera.height = 4.0f;
  h.run_frames(2);
  const math::Vec3 at = rig.position();
  EXPECT_GT(at.z, 14.5f + camera.collision_radius - 0.01f) << "on the truck's side of the wall";
  EXPECT_LT(at.z, 17.0f) << "pulled in, past the trigger";
  EXPECT_FALSE(e.service<PhysicsWorld>().overlaps_solid(at, camera.collision_radius * 0.9f));
  const math::Vec3 look =
      glm::normalize(truck.object().position() + math::Vec3(0.0f, camera.look_height, 0.0f) - at);
  EXPECT_GT(glm::dot(rig.forward(), look), 0.9999f) << "still looking at the truck";

  wall.set_active(false);
  h.run_seconds(3.0);
  expect_near(rig.position(), truck.object().position() + math::Vec3(0.0f, 4.0f, -10.0f), 0.05f);
}

// Driving, the camera looks ahead of the truck along its travel, more to the side it steers to, eased in and
// capped; standing, it looks at the truck itself. The lead is read back from where the camera points: the
// point on its line of sight at the height of the point it follows.
TEST(VehicleCamera, LooksAheadOfAMovingTruckTowardsItsTurn) {
  struct Case {
    const char* what;
    float throttle, steering;
    float min_ahead, max_ahead;
    int side;  // of the truck's right the lead lies to: -1, 0 (within 0.3 m), 1
  };
  const Case cases[] = {
      {"standing", 0.0f, 0.0f, -0.05f, 0.05f, 0},
      {"straight", 1.0f, 0.0f, 1.0f, 5.0f + 1e-3f, 0},
      {"right", 1.0f, 1.0f, 0.5f, 5.0f + 1e-3f, 1},
      {"left", 1.0f, -1.0f, 0.5f, 5.0f + 1e-3f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    Engine& e = h.engine();
    make_road(e);
    CarController& truck = make_truck(e, {0.0f, 0.0f, 0.0f}, 0.0f);
    GameObject& rig = e.create_object("CameraRig");
    auto& camera = rig.add_component<VehicleCamera>();
    camera.follow_speed = 0.0f;
    truck.set_throttle(c.throttle);
    truck.set_steering(c.steering);
    h.run_seconds(3.0);
    const GameObject& t = truck.object();
    const math::Vec3 focus = t.position() + math::Vec3(0.0f, camera.look_height, 0.0f);
    const math::Vec3 sight = rig.forward();
    ASSERT_LT(sight.y, -1e-3f);
    const math::Vec3 lead = rig.position() + sight * ((focus.y - rig.position().y) / sight.y) - focus;
    math::Vec3 heading = t.forward();
    heading.y = 0.0f;
    heading = glm::normalize(heading);
    const math::Vec3 right(heading.z, 0.0f, -heading.x);
    const float ahead = glm::dot(lead, heading), across = glm::dot(lead, right);
    EXPECT_GE(ahead, c.min_ahead);
    EXPECT_LE(glm::length(lead), c.max_ahead);
    if (c.side == 0)
      EXPECT_NEAR(across, 0.0f, 0.3f);
    else
      EXPECT_GT(across * static_cast<float>(c.side), 0.3f);
  }
}

// The player's views take turns, each shaping the distance and height game code set, and the sphere cast
// keeps every one of them out of a wall: here only the far view reaches back past the wall.
TEST(VehicleCamera, EachViewShapesTheDistanceAndHeightAndStaysOutOfWalls) {
  struct Case {
    VehicleCamera::View view;
    const char* name;
    float z, y;  // where the rig settles; z of the wall's truck-side face plus the radius when pulled in
    bool pulled_in;
  };
  const Case cases[] = {
      {VehicleCamera::View::Chase, "chase", 10.0f, 4.0f, false},
      {VehicleCamera::View::Far, "far", 5.0f, 7.2f, true},
      {VehicleCamera::View::Close, "close", 14.0f, 4.0f, false},
  };
  Harness h;
  Engine& e = h.engine();
  make_road(e);
  CarController& truck = make_truck(e, {0.0f, 0.0f, 20.0f}, 0.0f);       // facing +z
  make_static_box(e, "Wall", {0.0f, 5.0f, 7.0f}, {20.0f, 10.0f, 1.0f});  // z 6.5 to 7.5
  GameObject& rig = e.create_object("CameraRig");
  auto& camera = rig.add_component<VehicleCamera>();
  camera.distance = 10.0f;
  camera.height = 4.0f;
  EXPECT_EQ(camera.view(), VehicleCamera::View::Chase) << "a new camera starts in the chase view";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    if (i > 0) {
      EXPECT_EQ(camera.next_view(), c.view) << "the views take turns";
    }
    EXPECT_EQ(VehicleCamera::view_name(camera.view()), c.name);
    h.run_seconds(3.0);
    const math::Vec3 at = rig.position();
    const math::Vec3 t = truck.object().position();
    EXPECT_FALSE(e.service<PhysicsWorld>().overlaps_solid(at, camera.collision_radius * 0.9f));
    if (c.pulled_in) {
      EXPECT_GT(at.z, 7.5f + camera.collision_radius - 0.01f) << "on the truck's side of the wall";
      EXPECT_LT(at.z, 10.0f) << "pulled in from where the view wants it";
    } else {
      expect_near(at, t + math::Vec3(0.0f, c.y, c.z - 20.0f), 0.05f);
    }
    const math::Vec3 look = glm::normalize(t + math::Vec3(0.0f, camera.look_height, 0.0f) - at);
    EXPECT_GT(glm::dot(rig.forward(), look), 0.9999f) << "still looking at the truck";
    EXPECT_FLOAT_EQ(camera.distance, 10.0f) << "the view leaves the game's own setting alone";
  }
  EXPECT_EQ(camera.next_view(), VehicleCamera::View::Chase) << "after the last view, the first";

  // Game code moving the camera out moves every view out with it.
  camera.set_view(VehicleCamera::View::Close);
  camera.distance = 20.0f;
  camera.height = 6.0f;
  h.run_seconds(3.0);
  expect_near(rig.position(), truck.object().position() + math::Vec3(0.0f, 6.0f, -12.0f), 0.05f);
}

// A camera switched on in the middle of a frame (a cut scene hands over) has its place by the frame's end.
TEST(VehicleCamera, SwitchedOnDuringAFrameIsInPlaceByItsEnd) {
  Harness h;
  Engine& e = h.engine();
  make_road(e);
  CarController& truck = make_truck(e, {5.0f, 0.0f, 20.0f}, 0.0f);
  GameObject& rig = e.create_object("CameraRig");
  rig.add_component<VehicleCamera>();
  rig.set_active(false);
  h.run_frames(2);
  GameObject& switcher = e.create_object("Switcher");
  struct SwitchOn : Behaviour {
    GameObject* target = nullptr;
    void on_frame() override {
      if (target) target->set_active(true);
      target = nullptr;
    }
  };
  switcher.add_component<SwitchOn>().target = &rig;
  h.run_frames(1);
  EXPECT_LT(glm::distance(rig.position(), truck.object().position()), 15.0f) << "not left at the origin";
  EXPECT_GT(rig.position().y, 2.0f);
}

TEST(FootController, WalksTurnsAndSetsOffTriggers) {
  std::vector<ContactNote> j;
  Harness h;
  Engine& e = h.engine();
  make_static_box(e, "Floor", math::Vec3(0.0f), {40.0f, 1.0f, 40.0f});  // top at y = 0.5
  make_static_box(e, "Zone", {0.0f, 1.5f, 6.0f}, math::Vec3(2.0f), true)
      .add_component<ContactRecorder>(j, "zone");
  GameObject& walker = e.create_object("Walker");
  walker.set_position({0.0f, 0.5f, 0.0f});
  auto& feet = walker.add_component<FootController>();
  walker.add_component<ContactRecorder>(j, "walker");
  ASSERT_TRUE(walker.get_component<RigidBody>());
  EXPECT_TRUE(walker.get_component<RigidBody>()->is_kinematic());

  feet.set_move(1.0f);
  h.run_seconds(3.0);
  EXPECT_NEAR(walker.position().y, 0.5f, 1e-4f) << "on the floor it found below, not on ground_height";
  EXPECT_NEAR(walker.position().z, 2.5f * (3.0f - 0.02f), 0.06f)
      << "walk speed; its first step waits a frame";
  const auto enters = notes_of(j, "zone", "trigger_enter");
  ASSERT_EQ(enters.size(), 1u);
  EXPECT_EQ(enters[0].other, "Walker");
  const auto own = notes_of(j, "walker", "trigger_enter");
  ASSERT_EQ(own.size(), 1u) << "not the floor it walks on";
  EXPECT_EQ(own[0].other, "Zone");

  feet.set_move(0.0f);
  feet.set_turn(0.5f);
  h.run_seconds(1.5);
  EXPECT_NEAR(walker.euler_angles().y, 90.0f, 0.01f);
  feet.set_turn(0.0f);
  feet.set_move(1.0f);
  const math::Vec3 before = walker.position();
  h.run_seconds(1.0);
  expect_near(walker.position() - before, {2.5f, 0.0f, 0.0f}, 1e-3f);
  EXPECT_EQ(notes_of(j, "zone", "trigger_exit").size(), 1u) << "walked out sideways";
}

// A wall in the way stops the walker a radius short of it; walking at it at an angle slides along it; a kerb
// below the knee is stepped onto, and a trigger is walked through.
TEST(FootController, WallsStopItOrTurnItAlongThemKerbsAndTriggersDoNot) {
  Harness h;
  Engine& e = h.engine();
  make_static_box(e, "Floor", math::Vec3(0.0f), {40.0f, 1.0f, 40.0f});       // top at y = 0.5
  make_static_box(e, "Wall", {0.0f, 2.0f, 4.0f}, {10.0f, 3.0f, 1.0f});       // near face at z = 3.5
  make_static_box(e, "Kerb", {-8.0f, 0.65f, 2.0f}, {3.0f, 0.3f, 2.0f});      // top at y = 0.8
  make_static_box(e, "Zone", {-8.0f, 1.5f, -3.0f}, math::Vec3(2.0f), true);  // a trigger
  GameObject& walker = e.create_object("Walker");
  walker.set_position({0.0f, 0.5f, 0.0f});
  auto& feet = walker.add_component<FootController>();

  feet.set_move(1.0f);
  h.run_seconds(3.0);
  EXPECT_NEAR(walker.position().z, 3.5f - feet.radius, 0.06f) << "stopped at the wall";

  // Half right, at the wall: along it, no closer.
  walker.set_position({0.0f, 0.5f, 2.0f});
  feet.set_move(0.0f);
  feet.set_turn(0.375f);  // 45 degrees in one second
  h.run_seconds(1.0);
  feet.set_turn(0.0f);
  feet.set_move(1.0f);
  h.run_seconds(1.5);
  EXPECT_LT(walker.position().z, 3.5f - feet.radius + 0.01f);
  EXPECT_GT(walker.position().x, 2.0f) << "slid along the wall";

  // Another walker, facing -z beyond the kerb: the kerb, the zone and open ground lie ahead.
  GameObject& other = e.create_object("Other");
  other.set_position({-8.0f, 0.5f, 4.0f});
  other.set_rotation(math::euler(0.0f, 180.0f, 0.0f));
  auto& other_feet = other.add_component<FootController>();
  other_feet.set_move(1.0f);
  h.run_seconds(1.0);
  EXPECT_NEAR(other.position().y, 0.8f, 1e-3f) << "on the kerb";
  h.run_seconds(3.0);
  EXPECT_LT(other.position().z, -4.0f) << "through the trigger";
  EXPECT_NEAR(other.position().y, 0.5f, 1e-3f);
}
