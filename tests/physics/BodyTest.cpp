/*
 * Runs small scenes through the engine and checks how rigid bodies move, take forces, gather
 * colliders and refuse bad settings. A test builds its objects in a fresh Harness, advances it by
 * frames or seconds, and then reads transforms, velocities, raycasts, the contact journal or the
 * error log. At time scale 1 a frame runs one physics step, and the force figures below rest on a
 * step of 0.02 s. Where a journal is used it is declared before the Harness, so it outlives the
 * recorders that hold a pointer to it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>

#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/ConvexMeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "tests/physics/ContactRecorder.h"
#include "tests/physics/Scenery.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::ContactNote;
using engine::testing::ContactRecorder;
using engine::testing::Harness;
using engine::testing::make_crate;
using engine::testing::make_floor;
using engine::testing::make_static_box;
using engine::testing::notes_of;
using ::testing::Contains;
using ::testing::Not;

namespace {

std::vector<std::string> others(const std::vector<ContactNote>& notes) {
  std::vector<std::string> out;
  for (const ContactNote& n : notes) out.push_back(n.other);
  return out;
}

}  // namespace

TEST(PhysicsBodies, KinematicBodyMovesOnlyWithItsTransform) {
  Harness h;
  Engine& e = h.engine();
  make_floor(e);
  GameObject& platform = e.create_object("Platform");
  platform.set_position({0.0f, 5.0f, 0.0f});
  auto& body = platform.add_component<RigidBody>(50.0f);
  body.set_is_kinematic(true);
  platform.add_component<BoxCollider>(math::Vec3(4.0f, 0.5f, 4.0f));
  // Half the platform's height of 0.5 puts its top at 5.25, so a crate of size 1 rests with its
  // centre at 5.75.
  GameObject& crate = make_crate(e, "Crate", {0.0f, 5.75f, 0.0f});
  h.run_seconds(1.0);
  EXPECT_EQ(platform.position(), math::Vec3(0.0f, 5.0f, 0.0f)) << "no gravity for a kinematic body";
  EXPECT_NEAR(crate.position().y, 5.75f, 0.03f) << "and it holds up what stands on it";

  // The crate is left behind at x 0: the move takes the platform from under it, and the frame lets
  // a step take up the new pose before the ray looks for it.
  platform.set_position({10.0f, 5.0f, 0.0f});
  h.run_frames(1);
  auto hit = e.service<PhysicsWorld>().raycast({10.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->name(), "Platform");
  EXPECT_NEAR(hit->point.y, 5.25f, 1e-3f);
  h.run_seconds(1.0);
  EXPECT_LT(crate.position().y, 1.0f) << "the crate lost its support and fell";

  body.set_is_kinematic(false);
  h.run_seconds(0.5);
  EXPECT_LT(platform.position().y, 4.0f) << "dynamic again: it falls";
}

TEST(PhysicsBodies, ChildCollidersJoinTheNearestBody) {
  std::vector<ContactNote> j;
  Harness h;
  Engine& e = h.engine();
  make_floor(e).add_component<ContactRecorder>(j, "ground");
  GameObject& truck = make_crate(e, "Truck", {0.0f, 3.0f, 0.0f}, 5.0f);
  truck.add_component<ContactRecorder>(j, "truck");
  // The trailer gets a collider but no RigidBody, so its shape becomes part of the truck's body
  // and its transform just follows its parent.
  GameObject& trailer = truck.create_child("Trailer");
  trailer.set_local_position({0.0f, 0.0f, -3.0f});
  auto& hitch = trailer.add_component<BoxCollider>();
  trailer.add_component<ContactRecorder>(j, "trailer");
  // The trailer end comes down on a pallet, the truck end on the ground.
  make_crate(e, "Pallet", {0.0f, 0.1f, -3.0f}, 1.0f, {1.5f, 0.2f, 1.5f})
      .add_component<ContactRecorder>(j, "pallet");
  h.run_seconds(2.0);

  EXPECT_EQ(hitch.attached_body().get(), truck.get_component<RigidBody>().get());
  EXPECT_EQ(trailer.local_position(), math::Vec3(0.0f, 0.0f, -3.0f));
  // The two ends stand on different things: the truck on the ground at 0 + 0.5, the trailer on the
  // pallet's top at 0.1 + 0.1 + 0.5 = 0.7. That leaves the body slightly tilted, within the
  // tolerance of 0.05.
  EXPECT_NEAR(truck.position().y, 0.5f, 0.05f);
  EXPECT_NEAR(trailer.position().y, 0.7f, 0.05f) << "held up by its own collider on the pallet";

  // The trailer may bounce on the light pallet before it settles; at the end it rests there.
  const std::int64_t last = e.service<PhysicsWorld>().step_count();
  const auto trailer_stays = notes_of(j, "trailer", "collision_stay");
  ASSERT_FALSE(trailer_stays.empty());
  EXPECT_EQ(trailer_stays.back().other, "Pallet");
  EXPECT_EQ(trailer_stays.back().step, last);
  // A contact names the object of the touching collider, not the one holding the body, so the
  // pallet hears of the trailer and the ground only of the truck.
  EXPECT_THAT(others(notes_of(j, "pallet", "collision_enter")), Contains("Trailer"));
  EXPECT_THAT(others(notes_of(j, "trailer", "collision_enter")), ::testing::Each("Pallet"));
  // The body's object hears about every part of the body.
  EXPECT_THAT(others(notes_of(j, "truck", "collision_stay")), ::testing::IsSupersetOf({"Ground", "Pallet"}));
  const auto ground = others(notes_of(j, "ground", "collision_enter"));
  EXPECT_THAT(ground, Contains("Truck"));
  EXPECT_THAT(ground, Not(Contains("Trailer")));
}

TEST(PhysicsBodies, ColliderParentedAtRunTimeMovesWithItsNewBody) {
  Harness h;
  Engine& e = h.engine();
  PhysicsWorld& world = e.service<PhysicsWorld>();
  world.set_gravity(math::Vec3(0.0f));
  GameObject& truck = make_crate(e, "Truck", math::Vec3(0.0f), 5.0f);
  GameObject& hitch = make_static_box(e, "Hitch", {0.0f, 0.0f, -2.0f}, math::Vec3(1.0f));
  h.run_frames(1);
  truck.get_component<RigidBody>()->set_velocity({2.0f, 0.0f, 0.0f});
  EXPECT_FALSE(hitch.get_component<Collider>()->attached_body());

  // The world position is kept: both objects are still where they were made, so the offset from
  // the truck stays (0, 0, -2) and travels with it.
  hitch.set_parent(&truck);
  h.run_seconds(1.0);
  EXPECT_NEAR(truck.position().x, 2.0f, 1e-3f);
  EXPECT_EQ(hitch.get_component<Collider>()->attached_body().get(), truck.get_component<RigidBody>().get());
  // The ray at z -2 passes clear of the truck itself, which reaches only to z -0.5, so a hit can
  // come only from the hitch.
  auto hit = world.raycast({truck.position().x, 5.0f, -2.0f}, {0.0f, -1.0f, 0.0f}, 10.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->name(), "Hitch");
  // After the move the hitch covers x 1.5 to 2.5, so its old place at x 0 must be empty.
  EXPECT_FALSE(world.raycast({0.0f, 5.0f, -2.0f}, {0.0f, -1.0f, 0.0f}, 10.0f).has_value())
      << "nothing left behind";
}

TEST(PhysicsBodies, ForcesByKind) {
  struct Row {
    const char* name;
    std::function<void(GameObject&, RigidBody&)> push;
    int steps;
    math::Vec3 velocity;
  };
  const Row rows[] = {
      {"force",
       [](GameObject&, RigidBody& b) {
         // Force is divided by mass and spread over the step: 100 / 2 * 0.02 = 1.
         b.add_force({0, 0, 100});
       },
       1,
       {0, 0, 1}},
      {"acceleration",
       [](GameObject&, RigidBody& b) {
         // Mass plays no part here: 50 * 0.02 = 1.
         b.add_force({0, 0, 50}, ForceKind::Acceleration);
       },
       1,
       {0, 0, 1}},
      {"impulse",
       [](GameObject&, RigidBody& b) {
         // Applied at once, still divided by mass: 4 / 2 = 2.
         b.add_force({0, 0, 4}, ForceKind::Impulse);
       },
       1,
       {0, 0, 2}},
      {"velocity change",
       [](GameObject&, RigidBody& b) {
         b.add_force({0, 0, 4}, ForceKind::VelocityChange);
       },
       1,
       {0, 0, 4}},
      // Turned to face +x, so its own forward is world +x.
      {"relative force",
       [](GameObject&, RigidBody& b) {
         b.add_relative_force({0, 0, 100});
       },
       1,
       {1, 0, 0}},
      {"constant force",
       [](GameObject& o, RigidBody&) {
         // Pushes anew in every step: 1 per step as above, 3 after three steps.
         o.add_component<ConstantForce>().relative_force = {0, 0, 100};
       },
       3,
       {3, 0, 0}},
      {"kinematic ignores forces",
       [](GameObject&, RigidBody& b) {
         b.set_is_kinematic(true);
         b.add_force({0, 0, 4}, ForceKind::VelocityChange);
       },
       1,
       {0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    Engine& e = h.engine();
    e.service<PhysicsWorld>().set_gravity(math::Vec3(0.0f));
    GameObject& o = make_crate(e, "Crate", math::Vec3(0.0f), 2.0f);
    // The yaw tells world forces from relative ones: z pushes stay on z, while a relative push
    // along z comes out on x.
    o.set_euler_angles({0.0f, 90.0f, 0.0f});
    auto& body = *o.get_component<RigidBody>();
    h.run_frames(1);
    row.push(o, body);
    h.run_frames(row.steps);
    const math::Vec3 v = body.velocity();
    EXPECT_NEAR(v.x, row.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, row.velocity.y, 1e-4f);
    EXPECT_NEAR(v.z, row.velocity.z, 1e-4f);
  }
}

TEST(PhysicsBodies, SameSceneTwiceGivesTheSamePosesBitForBit) {
  // Each call builds and tears down its own Harness, so the second run does not continue the first
  // one's scene. Only plain values are returned, as the objects die with the Harness.
  auto run = [] {
    Harness h;
    Engine& e = h.engine();
    make_floor(e);
    std::vector<GameObject*> movers;
    for (int i = 0; i < 5; ++i) {
      GameObject& c = make_crate(e, "Crate", {0.3f * i, 1.0f + 1.1f * i, 0.2f * i}, 1.0f + i);
      c.set_euler_angles({7.0f * i, 13.0f * i, 3.0f * i});
      movers.push_back(&c);
    }
    GameObject& ball = e.create_object("Ball");
    ball.set_position({2.0f, 3.0f, 0.0f});
    ball.add_component<RigidBody>(2.0f).set_velocity({-3.0f, 0.0f, 0.5f});
    ball.add_component<SphereCollider>(0.4f);
    GameObject& pill = e.create_object("Pill");
    pill.set_position({-2.0f, 2.0f, 1.0f});
    pill.set_euler_angles({0.0f, 30.0f, 10.0f});
    pill.add_component<RigidBody>(1.5f);
    pill.add_component<CapsuleCollider>(0.3f, 1.6f, CapsuleAxis::X);
    pill.add_component<ConstantForce>().torque = {0.0f, 2.0f, 0.0f};
    GameObject& rock = e.create_object("Rock");
    rock.set_position({0.0f, 4.0f, -2.0f});
    rock.set_local_scale(math::Vec3(1.5f));
    rock.add_component<RigidBody>(3.0f).set_angular_velocity({1.0f, 0.0f, 2.0f});
    rock.add_component<ConvexMeshCollider>(
        std::vector<math::Vec3>{{0, 0.5f, 0}, {0.5f, -0.3f, 0}, {-0.4f, -0.3f, 0.4f}, {0, -0.3f, -0.5f}});
    movers.insert(movers.end(), {&ball, &pill, &rock});
    h.run_frames(150);
    std::vector<std::uint32_t> bits;
    for (GameObject* o : movers) {
      const math::Vec3 p = o->position();
      const math::Quat r = o->rotation();
      // Seven floats for each of the eight movers. Comparing bit patterns is stricter than
      // comparing floats, which would take 0.0 and -0.0 as equal.
      for (float f : {p.x, p.y, p.z, r.w, r.x, r.y, r.z}) bits.push_back(std::bit_cast<std::uint32_t>(f));
    }
    // Index 4 is the top crate, which began at 5.4, so ending below 4 shows the equal results are
    // not those of a scene that stood still. The other bodies must be appended after the crates.
    return std::pair(bits, movers[4]->position());
  };
  const auto [first, top] = run();
  const auto [second, unused] = run();
  EXPECT_LT(top.y, 4.0f) << "things moved";
  EXPECT_EQ(first, second);
}

TEST(PhysicsBodies, TimeScaleZeroRunsNoSteps) {
  Harness h;
  Engine& e = h.engine();
  GameObject& crate = make_crate(e, "Crate", {0.0f, 5.0f, 0.0f});
  PhysicsWorld& world = e.service<PhysicsWorld>();
  h.run_frames(5);
  EXPECT_EQ(world.step_count(), 5);
  const math::Vec3 before = crate.position();

  Time::set_time_scale(0.0f);
  h.run_frames(20);
  EXPECT_EQ(world.step_count(), 5);
  EXPECT_EQ(crate.position(), before);

  Time::set_time_scale(1.0f);
  h.run_frames(1);
  // Six, not 26: paused time is not caught up once the scale returns.
  EXPECT_EQ(world.step_count(), 6);
  EXPECT_LT(crate.position().y, before.y);
}

TEST(PhysicsBodies, UnusableSettingsAreRejectedWithAnErrorLine) {
  struct Row {
    const char* name;
    std::function<void(GameObject&)> set;
    // Compares with the value from before the call; a stored NaN would fail it too, since NaN
    // equals nothing.
    std::function<bool(GameObject&)> unchanged;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Row rows[] = {
      {"negative mass", [](GameObject& o) { o.get_component<RigidBody>()->set_mass(-1.0f); },
       [](GameObject& o) { return o.get_component<RigidBody>()->mass() == 1.0f; }},
      {"nan mass", [&](GameObject& o) { o.get_component<RigidBody>()->set_mass(nan); },
       [](GameObject& o) { return o.get_component<RigidBody>()->mass() == 1.0f; }},
      {"negative drag", [](GameObject& o) { o.get_component<RigidBody>()->set_drag(-2.0f); },
       [](GameObject& o) { return o.get_component<RigidBody>()->drag() == 0.0f; }},
      {"infinite centre of mass",
       [&](GameObject& o) {
         o.get_component<RigidBody>()->set_center_of_mass({0.0f, inf, 0.0f});
       },
       [](GameObject& o) { return o.get_component<RigidBody>()->center_of_mass() == math::Vec3(0.0f); }},
      {"negative box size",
       [](GameObject& o) {
         o.get_component<BoxCollider>()->set_size({1.0f, -1.0f, 1.0f});
       },
       [](GameObject& o) { return o.get_component<BoxCollider>()->size() == math::Vec3(1.0f); }},
      {"nan sphere radius", [&](GameObject& o) { o.add_component<SphereCollider>().set_radius(nan); },
       [](GameObject& o) { return o.get_component<SphereCollider>()->radius() == 0.5f; }},
      {"negative capsule height", [](GameObject& o) { o.add_component<CapsuleCollider>().set_height(-2.0f); },
       [](GameObject& o) { return o.get_component<CapsuleCollider>()->height() == 2.0f; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    GameObject& o = make_crate(h.engine(), "Thing", math::Vec3(0.0f));
    row.set(o);
    EXPECT_TRUE(row.unchanged(o));
    ASSERT_EQ(h.log().error_lines().size(), 1u);
    EXPECT_THAT(h.log().error_lines()[0], ::testing::HasSubstr("'Thing'"));
    // Running on must add no further complaint, so the refusal has to happen in the setter and
    // leave nothing bad for the steps.
    h.run_frames(2);
    EXPECT_EQ(h.log().error_lines().size(), 1u);
  }
}

TEST(PhysicsBodies, HullWithoutPointsStaysOutOfTheWorldWithOneErrorLine) {
  Harness h;
  Engine& e = h.engine();
  make_floor(e);
  GameObject& rock = e.create_object("Rock");
  auto& hull = rock.add_component<ConvexMeshCollider>();
  GameObject& crate = make_crate(e, "Crate", {0.0f, 2.0f, 0.0f});
  h.run_seconds(1.0);
  EXPECT_FALSE(hull.in_world());
  // One second is 50 steps, yet the complaint comes once, not once per step.
  ASSERT_EQ(h.log().error_lines().size(), 1u);
  EXPECT_THAT(h.log().error_lines()[0],
              ::testing::HasSubstr("ConvexMeshCollider on 'Rock' has no usable shape"));
  EXPECT_NEAR(crate.position().y, 0.5f, 0.03f) << "the rest of the world runs on";

  // Four points that do not lie in one plane enclose a volume, so the same component enters the
  // world at the next step without being added again.
  hull.set_points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  h.run_frames(1);
  EXPECT_TRUE(hull.in_world());
}
