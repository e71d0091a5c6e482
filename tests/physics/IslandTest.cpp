#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <fmt/format.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/BulletBridge.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/physics/Scenery.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::make_crate;
using engine::testing::make_floor;
using engine::testing::make_static_box;

namespace {

struct IslandState {
  int island = 0;
  int companion = 0;
  float hit_fraction = 0.0f;
  bool operator==(const IslandState&) const = default;
};

struct Islands {
  std::vector<IslandState> objects;           // in the world's order
  std::vector<std::pair<int, int>> elements;  // the union-find's (island, world index), sorted
  bool operator==(const Islands&) const = default;
};

void PrintTo(const Islands& islands, std::ostream* out) {
  *out << "objects (island, companion, hit fraction):";
  for (const IslandState& o : islands.objects)
    *out << fmt::format(" ({}, {}, {})", o.island, o.companion, o.hit_fraction);
  *out << "; union-find (island, world index):";
  for (const auto& [island, index] : islands.elements) *out << fmt::format(" ({}, {})", island, index);
}

std::vector<IslandState> object_states(btDiscreteDynamicsWorld& world) {
  std::vector<IslandState> out;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
    const btCollisionObject* o = world.getCollisionObjectArray()[i];
    out.push_back({o->getIslandTag(), o->getCompanionId(), o->getHitFraction()});
  }
  return out;
}

std::vector<std::pair<int, int>> elements(btUnionFind& islands) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < islands.getNumElements(); ++i)
    out.emplace_back(islands.getElement(i).m_id, islands.getElement(i).m_sz);
  return out;
}

// What the world's last step left, and what Bullet's own island passes over every object make of the same
// world (they find the same islands from the same pairs, so they leave the same state when all is well).
std::pair<Islands, Islands> ours_and_bullets(btDiscreteDynamicsWorld& world) {
  Islands ours{object_states(world), elements(world.getSimulationIslandManager()->getUnionFind())};
  btSimulationIslandManager plain;
  plain.updateActivationState(&world, world.getDispatcher());
  plain.storeIslandActivationState(&world);
  plain.getUnionFind().sortIslands();  // as the step's solver does before it reads them
  Islands bullets{object_states(world), elements(plain.getUnionFind())};
  return {ours, bullets};
}

}  // namespace

// The step works out islands for the moving bodies only; the state it leaves on every object, static
// scenery included, must be what Bullet's passes over the whole world leave, also right after colliders and
// bodies join and leave the world (which shifts the others' places in it).
TEST(PhysicsIslands, StepLeavesBulletsOwnIslandState) {
  Harness h;
  Engine& e = h.engine();
  make_floor(e);
  make_static_box(e, "Wall", {8.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 6.0f});
  make_static_box(e, "Zone", {-8.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 3.0f}, true);
  GameObject& bottom = make_crate(e, "Bottom", {0.0f, 0.5f, 0.0f});
  make_crate(e, "Top", {0.0f, 1.55f, 0.0f});  // one island with the bottom crate
  GameObject& apart = make_crate(e, "Apart", {4.0f, 0.5f, 0.0f});
  apart.create_child("Sensor").add_component<BoxCollider>(math::Vec3(2.0f), math::Vec3(0.0f), true);
  GameObject& lift = e.create_object("Lift");
  lift.set_position({-4.0f, 0.25f, 4.0f});
  lift.add_component<RigidBody>(10.0f).set_is_kinematic(true);
  lift.add_component<BoxCollider>(math::Vec3(2.0f, 0.5f, 2.0f));

  // A frame lets the scene's changes reach the world; the steps after it are checked as they end (before a
  // frame's end removes anything the islands were worked out with).
  PhysicsWorld& physics = e.service<PhysicsWorld>();
  btDiscreteDynamicsWorld& world = physics.bullet_world();
  const auto check = [&](const std::string& when) {
    h.run_frames(1);
    for (int step = 0; step < 5; ++step) {
      physics.fixed_step(e.clock().fixed_delta);
      const auto [ours, bullets] = ours_and_bullets(world);
      ASSERT_EQ(ours, bullets) << when << ", step " << step;
    }
  };
  check("at the start");
  make_static_box(e, "Late wall", {0.0f, 1.0f, 8.0f}, {6.0f, 2.0f, 1.0f});
  make_crate(e, "Late crate", {-4.0f, 1.5f, 4.0f});  // lands on the lift
  check("after scenery and a body joined");
  e.destroy(bottom);
  check("after a body left");
  lift.set_position({-4.0f, 0.25f, -4.0f});
  check("after the lift moved away from the late crate");
}
