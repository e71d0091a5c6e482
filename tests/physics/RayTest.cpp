#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/physics/BulletBridge.h"
#include "platform/physics/NearbyColliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/StaticColliderGrid.h"
#include "tests/physics/Scenery.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::make_static_box;

namespace {

// Whether the segment touches the box at all, by slabs in the box's own frame.
bool segment_meets_box(const btVector3& from, const btVector3& to, const btCollisionObject& box,
                       const btVector3& half) {
  const btTransform inverse = box.getWorldTransform().inverse();
  const btVector3 a = inverse * from;
  const btVector3 d = inverse * to - a;
  float enter = 0.0f;
  float leave = 1.0f;
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0.0f) {
      if (a[k] < -half[k] || a[k] > half[k]) return false;
      continue;
    }
    float t0 = (-half[k] - a[k]) / d[k];
    float t1 = (half[k] - a[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter <= leave;
}

// Turned boxes of every size, some of them long enough to cross many cells, and a ground wider than the
// grid: every box a segment really meets must be offered to it.
TEST(StaticColliderGrid, OffersEveryBoxASegmentMeets) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto within = [&](float low, float high) { return low + (high - low) * unit(random); };
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> boxes;
  auto add_box = [&](const btVector3& half, const btVector3& at, const btQuaternion& turn) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    boxes.push_back(std::make_unique<btCollisionObject>());
    boxes.back()->setCollisionShape(shapes.back().get());
    boxes.back()->setWorldTransform(btTransform(turn, at));
  };
  add_box({2500.0f, 0.5f, 2500.0f}, {0.0f, -0.5f, 0.0f}, btQuaternion::getIdentity());
  for (int i = 0; i < 300; ++i) {
    const bool road = i % 10 == 0;
    const btVector3 half = road ? btVector3(within(40.0f, 200.0f), 0.2f, 3.0f)
                                : btVector3(within(0.1f, 6.0f), within(0.1f, 4.0f), within(0.1f, 6.0f));
    const btQuaternion turn = i % 3 == 0 ? btQuaternion(btVector3(0, 1, 0), within(0.0f, 6.3f))
                                         : btQuaternion(within(-1.0f, 1.0f), within(-1.0f, 1.0f),
                                                        within(-1.0f, 1.0f), within(0.1f, 1.0f))
                                               .normalized();
    add_box(half, {within(-150.0f, 150.0f), within(0.0f, 6.0f), within(-150.0f, 150.0f)}, turn);
  }
  std::vector<const btCollisionObject*> objects;
  for (const auto& b : boxes) objects.push_back(b.get());
  StaticColliderGrid grid;
  grid.build(objects);
  ASSERT_EQ(grid.size(), objects.size());

  int met = 0;
  for (int r = 0; r < 3000; ++r) {
    const btVector3 from(within(-160.0f, 160.0f), within(-1.0f, 8.0f), within(-160.0f, 160.0f));
    // Short wheel rays, long look-ahead rays and everything between, at every heading.
    const float length = r % 2 ? within(0.2f, 2.0f) : within(2.0f, 250.0f);
    const btVector3 to =
        from + btVector3(within(-1.0f, 1.0f), within(-1.0f, 1.0f), within(-1.0f, 1.0f)).normalized() * length;
    std::vector<const btCollisionObject*> offered;
    grid.visit_ray(from, to, 0.0f, [&](const btCollisionObject* o) { offered.push_back(o); });
    for (std::size_t b = 0; b < boxes.size(); ++b) {
      if (!segment_meets_box(from, to, *boxes[b], shapes[b]->getHalfExtentsWithMargin())) continue;
      if (b > 0) ++met;
      EXPECT_EQ(std::count(offered.begin(), offered.end(), boxes[b].get()), 1)
          << "ray " << r << " meets box " << b << " but was offered it "
          << std::count(offered.begin(), offered.end(), boxes[b].get()) << " times";
    }
  }
  EXPECT_GT(met, 300) << "the rays should meet plenty of boxes besides the ground";

  {
    // Two boxes absurdly far apart only make the cells coarse.
    StaticColliderGrid far;
    std::vector<const btCollisionObject*> pair{boxes[1].get(), boxes[2].get()};
    boxes[1]->getWorldTransform().setOrigin({-3e37f, 0.0f, 3e37f});
    boxes[2]->getWorldTransform().setOrigin({3e37f, 0.0f, -3e37f});
    far.build(pair);
    for (const btCollisionObject* box : pair) {
      const btVector3 at = box->getWorldTransform().getOrigin();
      bool seen = false;
      far.visit_ray(at + btVector3(0, 10, 0), at - btVector3(0, 10, 0), 0.0f,
                    [&](const btCollisionObject* o) { seen = seen || o == box; });
      EXPECT_TRUE(seen);
    }
  }

  // Slots: a removed box is no longer offered, an added one is.
  const btVector3 down_from = boxes[5]->getWorldTransform().getOrigin() + btVector3(0, 20, 0);
  const btVector3 down_to = down_from - btVector3(0, 40, 0);
  auto offers = [&](const btCollisionObject* o) {
    bool seen = false;
    grid.visit_ray(down_from, down_to, 0.0f, [&](const btCollisionObject* v) { seen = seen || v == o; });
    return seen;
  };
  ASSERT_TRUE(offers(boxes[5].get()));
  grid.remove(5);
  EXPECT_FALSE(offers(boxes[5].get()));
  const int slot = grid.add(boxes[5].get());
  EXPECT_TRUE(offers(boxes[5].get()));
  grid.remove(slot);
  EXPECT_FALSE(offers(boxes[5].get()));
}

// A ground 6 km across with `posts` posts 1 m wide standing every 30 m along x from the origin.
void make_ground_and_posts(Engine& e, int posts) {
  make_static_box(e, "Ground", {0.0f, -0.5f, 0.0f}, {6000.0f, 1.0f, 6000.0f});
  for (int i = 0; i < posts; ++i)
    make_static_box(e, "Post" + std::to_string(i), {i * 30.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f});
}

std::string hit_name(PhysicsWorld& world, const math::Vec3& from, const math::Vec3& direction, float reach) {
  auto hit = world.raycast(from, direction, reach);
  return hit && hit->object ? hit->object->name() : "nothing";
}

// Rays keep seeing static colliders as they are added, switched off and on, moved (also far outside where
// the others stand), destroyed, and added by the dozen after the first ray.
TEST(PhysicsRays, FollowStaticCollidersThatComeGoAndMove) {
  Harness h;
  Engine& e = h.engine();
  PhysicsWorld& world = e.service<PhysicsWorld>();
  make_ground_and_posts(e, 20);
  h.run_frames(1);
  const math::Vec3 down(0.0f, -1.0f, 0.0f);
  auto above = [](float x, float z) { return math::Vec3(x, 10.0f, z); };
  ASSERT_EQ(hit_name(world, above(60.0f, 0.0f), down, 20.0f), "Post2");
  ASSERT_EQ(hit_name(world, above(15.0f, 0.0f), down, 20.0f), "Ground");

  GameObject& crate = make_static_box(e, "Crate", {15.0f, 0.5f, 0.0f}, math::Vec3(1.0f));
  EXPECT_EQ(hit_name(world, above(15.0f, 0.0f), down, 20.0f), "Crate") << "added";
  crate.get_component<BoxCollider>()->set_enabled(false);
  h.run_frames(1);
  EXPECT_EQ(hit_name(world, above(15.0f, 0.0f), down, 20.0f), "Ground") << "switched off";
  crate.get_component<BoxCollider>()->set_enabled(true);
  h.run_frames(1);
  EXPECT_EQ(hit_name(world, above(15.0f, 0.0f), down, 20.0f), "Crate") << "switched on";
  crate.set_position({2500.0f, 0.5f, -2500.0f});
  h.run_frames(1);
  EXPECT_EQ(hit_name(world, above(15.0f, 0.0f), down, 20.0f), "Ground") << "moved away";
  EXPECT_EQ(hit_name(world, above(2500.0f, -2500.0f), down, 20.0f), "Crate") << "moved far out";
  EXPECT_EQ(hit_name(world, {2600.0f, 0.5f, -2500.0f}, {-1.0f, 0.0f, 0.0f}, 200.0f), "Crate")
      << "a long ray from farther out";
  e.destroy(crate);
  h.run_frames(1);
  EXPECT_EQ(hit_name(world, above(2500.0f, -2500.0f), down, 20.0f), "Ground") << "destroyed";

  for (int i = 0; i < 50; ++i)
    make_static_box(e, "Late" + std::to_string(i), {i * 30.0f + 10.0f, 0.5f, 40.0f}, math::Vec3(1.0f));
  h.run_frames(1);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(hit_name(world, above(i * 30.0f + 10.0f, 40.0f), down, 20.0f), "Late" + std::to_string(i));
  // Along the row of posts from either end: the nearest one.
  EXPECT_EQ(hit_name(world, {-100.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1000.0f), "Post0");
  EXPECT_EQ(hit_name(world, {1000.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 1000.0f), "Post19");
}

// A long road piece turned across the cells is met all along its top and nowhere beside it.
TEST(PhysicsRays, MeetTurnedLongBoxesAlongTheirWholeLength) {
  Harness h;
  Engine& e = h.engine();
  PhysicsWorld& world = e.service<PhysicsWorld>();
  make_static_box(e, "Ground", {0.0f, -0.5f, 0.0f}, {6000.0f, 1.0f, 6000.0f});
  GameObject& road = make_static_box(e, "Road", {0.0f, 0.2f, 0.0f}, {8.0f, 0.4f, 600.0f});
  const float heading = 0.6f;
  road.set_rotation(glm::angleAxis(heading, math::Vec3(0.0f, 1.0f, 0.0f)));
  make_static_box(e, "Hut", {200.0f, 1.0f, 200.0f}, math::Vec3(2.0f));
  h.run_frames(1);
  const math::Vec3 along = road.rotation() * math::Vec3(0.0f, 0.0f, 1.0f);
  const math::Vec3 side = road.rotation() * math::Vec3(1.0f, 0.0f, 0.0f);
  for (float s = -295.0f; s <= 295.0f; s += 7.3f) {
    const math::Vec3 on = along * s;
    SCOPED_TRACE(s);
    auto hit = world.raycast(on + math::Vec3(0.0f, 2.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 1.8f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), "Road");
    EXPECT_NEAR(hit->point.y, 0.4f, 1e-3f);
    EXPECT_EQ(hit_name(world, on + side * 5.0f + math::Vec3(0.0f, 2.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 3.0f),
              "Ground");
  }
}

// Spheres swept and dropped into the scene meet static colliders wherever they stand now, and bodies by
// their bounds; colliders that tie at the same distance still give one hit.
TEST(PhysicsRays, SpheresSweepAndOverlapStaticCollidersAndBodies) {
  Harness h;
  Engine& e = h.engine();
  PhysicsWorld& world = e.service<PhysicsWorld>();
  make_ground_and_posts(e, 10);
  GameObject& crate = engine::testing::make_crate(e, "Crate", {45.0f, 1.0f, 0.0f});
  crate.get_component<RigidBody>()->set_is_kinematic(true);
  h.run_frames(1);
  auto swept = [&](const math::Vec3& from, const math::Vec3& direction, float reach,
                   const GameObject* ignore = nullptr) {
    auto hit = world.sphere_cast(from, direction, 0.25f, reach, ignore);
    return hit && hit->object
               ? hit->object->name() + "@" + std::to_string(std::lround(hit->distance * 100.0f))
               : std::string("nothing");
  };
  const math::Vec3 east(1.0f, 0.0f, 0.0f);
  // Post 1 stands at x 29.5 .. 30.5: the sphere's centre stops a radius short of it.
  EXPECT_EQ(swept({10.0f, 1.0f, 0.0f}, east, 100.0f), "Post1@1925");
  EXPECT_EQ(swept({40.0f, 1.0f, 0.0f}, east, 100.0f), "Crate@425") << "a body";
  EXPECT_EQ(swept({40.0f, 1.0f, 0.0f}, east, 100.0f, &crate), "Post2@1925") << "the body left out";
  EXPECT_EQ(swept({10.0f, 1.0f, 0.7f}, east, 25.0f).substr(0, 6), "Post1@") << "passing within a radius";
  EXPECT_EQ(swept({10.0f, 1.0f, 0.8f}, east, 15.0f), "nothing");
  // Spheres of other sizes, one after the other: each meets a body by its own reach.
  for (float radius : {1.0f, 0.25f, 1.0f}) {
    SCOPED_TRACE(radius);
    auto hit = world.sphere_cast({40.0f, 1.5f, 1.2f}, east, radius, 10.0f);
    EXPECT_EQ(hit && hit->object ? hit->object->name() : "nothing", radius > 0.5f ? "Crate" : "nothing");
  }

  EXPECT_TRUE(world.overlaps_solid({30.0f, 1.0f, 0.7f}, 0.25f)) << "grazing a post";
  EXPECT_FALSE(world.overlaps_solid({30.0f, 1.0f, 0.9f}, 0.25f));
  EXPECT_TRUE(world.overlaps_solid({45.0f, 1.0f, 0.6f}, 0.25f)) << "the crate";
  EXPECT_FALSE(world.overlaps_solid({45.0f, 1.0f, 0.6f}, 0.25f, &crate));

  // Moved far out of where everything else stands, and a twin standing in the same place.
  GameObject& post = *e.find("Post1").get();
  post.set_position({3000.0f, 1.0f, 3000.0f});
  make_static_box(e, "Twin", {3000.0f, 1.0f, 3000.0f}, {1.0f, 2.0f, 1.0f});
  h.run_frames(1);
  EXPECT_EQ(swept({10.0f, 1.0f, 0.0f}, east, 100.0f), "Crate@3425");
  const std::string far = swept({2980.0f, 1.0f, 3000.0f}, east, 100.0f);
  EXPECT_TRUE(far == "Post1@1925" || far == "Twin@1925") << far;
  EXPECT_TRUE(world.overlaps_solid({3000.0f, 1.0f, 3000.0f}, 0.25f));
  EXPECT_FALSE(world.overlaps_solid({30.0f, 1.0f, 0.7f}, 0.25f)) << "where the post was";
}

}  // namespace

namespace {

// A Bullet action on a body that casts a few short rays around it every step, as a vehicle's wheels do:
// through the colliders gathered for them at the step's first ray, and through the whole world.
struct RayProbe : btActionInterface {
  RayProbe(PhysicsWorld& world, RigidBody& body) : world(world), body(body) {}

  void updateAction(btCollisionWorld*, btScalar) override {
    const math::Vec3 at = from_bullet(body.bullet_body()->getWorldTransform().getOrigin());
    std::vector<std::pair<math::Vec3, math::Vec3>> rays;  // from, to
    for (float x : {-1.5f, 0.0f, 1.5f})
      for (float z : {-1.0f, 1.0f})
        rays.emplace_back(at + math::Vec3(x, 1.0f, z), at + math::Vec3(x, -2.0f, z));
    if (!world.near_current(near)) {
      math::Vec3 low = rays.front().first;
      math::Vec3 high = low;
      for (const auto& [from, to] : rays) {
        low = glm::min(low, glm::min(from, to));
        high = glm::max(high, glm::max(from, to));
      }
      world.gather_near(near, low - 0.05f, high + 0.05f, &body);
      gathered_in_step += world.near_current(near) ? 1 : 0;
    }
    rays.emplace_back(far_from, far_to);  // outside the gathered box: cast through the whole world
    for (const auto& [from, to] : rays) {
      const float length = glm::length(to - from);
      const auto near_hit = world.raycast_near(near, from, to - from, length);
      const auto hit = world.raycast(from, to - from, length, false, &body);
      ++rays_cast;
      if (near_hit.has_value() != hit.has_value() ||
          (hit && (near_hit->point != hit->point || near_hit->normal != hit->normal ||
                   near_hit->distance != hit->distance || near_hit->collider != hit->collider)))
        mismatches.push_back(fmt::format("step {}: ray from ({}, {}, {}) hits {} nearby, {} in the world",
                                         world.step_count(), from.x, from.y, from.z,
                                         near_hit && near_hit->object ? near_hit->object->name() : "nothing",
                                         hit && hit->object ? hit->object->name() : "nothing"));
    }
  }
  void debugDraw(btIDebugDraw*) override {}

  PhysicsWorld& world;
  RigidBody& body;
  NearbyColliders near;
  math::Vec3 far_from{15.0f, 5.0f, 15.0f};
  math::Vec3 far_to{15.0f, -5.0f, 15.0f};
  int gathered_in_step = 0;
  int rays_cast = 0;
  std::vector<std::string> mismatches;
};

}  // namespace

// Rays cast through colliders gathered once a step find what rays through the whole world find, while
// scenery slides under them, a body falls through them and a trigger stands in them; a ray outside the
// gathered box is cast as any other.
TEST(PhysicsRays, GatheredOncePerStepHitWhatTheWholeWorldHits) {
  Harness h;
  Engine& e = h.engine();
  PhysicsWorld& world = e.service<PhysicsWorld>();
  engine::testing::make_floor(e);
  make_static_box(e, "Far block", {15.0f, 0.5f, 15.0f}, math::Vec3(2.0f));
  make_static_box(e, "Zone", {0.0f, 0.5f, 1.0f}, math::Vec3(4.0f, 1.0f, 1.0f), true);
  GameObject& plank = make_static_box(e, "Plank", {-4.0f, 0.1f, 1.0f}, math::Vec3(1.0f, 0.2f, 1.0f));
  GameObject& probe = engine::testing::make_crate(e, "Probe", {0.0f, 0.5f, 0.0f}, 10.0f);
  engine::testing::make_crate(e, "Passer", {1.5f, 6.0f, -1.0f}, 1.0f, math::Vec3(0.5f));
  h.run_frames(1);
  RayProbe rays(world, *probe.get_component<RigidBody>());
  world.add_action(rays, *probe.get_component<RigidBody>());
  for (int frame = 0; frame < 80; ++frame) {
    plank.set_position({-4.0f + 0.1f * static_cast<float>(frame), 0.1f, 1.0f});
    h.run_frames(1);
  }
  world.remove_action(rays);
  EXPECT_GE(rays.gathered_in_step, 80) << "the colliders are gathered anew in every step";
  EXPECT_GE(rays.rays_cast, 80 * 7);
  EXPECT_TRUE(rays.mismatches.empty()) << ::testing::PrintToString(rays.mismatches);
}
