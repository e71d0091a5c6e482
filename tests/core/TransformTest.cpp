/*
 * Checks that the world position, rotation and scale an object reports agree with its local values
 * and its ancestors after every kind of change. The reference is a recursive composition from the
 * locals that uses no cached world value, and it is compared exactly rather than within a
 * tolerance. Most cases work on a small tree with one branch two levels deep and a sibling beside
 * it, so that effects on descendants and on unrelated objects can be told apart. Other cases cover
 * version numbers, the list of moved objects, re-parenting, and placing an object in world terms
 * under scaled or flattened parents.
 */
#include <functional>

#include <gtest/gtest.h>

#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// The world transform composed afresh from the locals, the way it is defined.
struct Fresh {
  math::Vec3 position;
  math::Quat rotation;
  math::Vec3 scale;
};
// Recurses up to the root and composes on the way back. The parent's scale is applied to the local
// position first, then its rotation, then its position: under a parent scale of 2, a local x of 1
// counts as 2 before it is turned. Scales multiply per axis, so no shear is represented.
Fresh fresh(const GameObject& o) {
  if (!o.parent()) return {o.local_position(), o.local_rotation(), o.local_scale()};
  const Fresh p = fresh(*o.parent());
  return {p.position + p.rotation * (p.scale * o.local_position()), p.rotation * o.local_rotation(),
          p.scale * o.local_scale()};
}

// Compares with EXPECT_EQ, so the engine must do the same float operations in the same order as
// fresh(); an algebraically equal rewrite of either side can fail here.
void expect_fresh(const GameObject& o) {
  SCOPED_TRACE(o.path());
  const Fresh f = fresh(o);
  EXPECT_EQ(o.position(), f.position);
  EXPECT_EQ(o.rotation(), f.rotation);
  EXPECT_EQ(o.lossy_scale(), f.scale);
}

// Members are initialised in the order they are declared: the harness must come first, and each
// parent before its children. The root is turned and the middle object scaled so that both matter
// to the leaf, while the side object shares only the root.
struct Chain {
  Harness h;
  GameObject& root = h.engine().create_object("Root");
  GameObject& mid = root.create_child("Mid");
  GameObject& leaf = mid.create_child("Leaf");
  GameObject& side = root.create_child("Side");
  Chain() {
    root.set_position({1.0f, 2.0f, 3.0f});
    root.set_local_euler_angles({0.0f, 90.0f, 0.0f});
    mid.set_local_position({0.0f, 0.0f, 5.0f});
    mid.set_local_scale({2.0f, 2.0f, 2.0f});
    leaf.set_local_position({1.0f, 0.0f, 0.0f});
    leaf.set_local_euler_angles({30.0f, 0.0f, 0.0f});
  }
};

}  // namespace

// Every way of changing a transform, read after a first read has cached it: the cached values must equal a
// fresh composition to the bit, on the object and all its descendants.
TEST(CoreTransforms, CachedWorldValuesFollowEveryKindOfChange) {
  Chain c;
  // The changes build on each other: each starts from the poses and parents the previous one left.
  // The last four move the leaf to the side and back, then the middle object to the top level and
  // back, so reordering them changes what is tested.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"root local position",
       [&] {
         c.root.set_local_position({4.0f, 0.0f, 0.0f});
       }},
      {"root rotation",
       [&] {
         c.root.rotate_world({0.0f, 15.0f, 0.0f});
       }},
      {"mid scale",
       [&] {
         c.mid.set_local_scale({0.5f, 1.0f, 3.0f});
       }},
      {"mid world position",
       [&] {
         c.mid.set_position({9.0f, 9.0f, 9.0f});
       }},
      {"mid local rotation",
       [&] {
         c.mid.rotate_local({0.0f, 0.0f, 45.0f});
       }},
      {"leaf euler",
       [&] {
         c.leaf.set_euler_angles({10.0f, 20.0f, 30.0f});
       }},
      {"leaf look",
       [&] {
         c.leaf.look_at({0.0f, 0.0f, 0.0f});
       }},
      {"translate",
       [&] {
         c.mid.translate({0.0f, 1.0f, 0.0f});
       }},
      {"re-parent keeping world", [&] { c.leaf.set_parent(&c.side); }},
      {"re-parent keeping local", [&] { c.leaf.set_parent(&c.mid, false); }},
      {"to the root", [&] { c.mid.set_parent(nullptr); }},
      {"back under the root", [&] { c.mid.set_parent(&c.root, false); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Reading first fills the caches. Without it a missed invalidation could go unnoticed, since
    // the values would be worked out anew anyway.
    for (GameObject* o : {&c.root, &c.mid, &c.leaf, &c.side}) (void)o->position();
    change();
    for (GameObject* o : {&c.root, &c.mid, &c.leaf, &c.side}) expect_fresh(*o);
  }
}

TEST(CoreTransforms, VersionChangesForTheObjectAndItsDescendantsOnly) {
  Chain c;
  (void)c.leaf.position();
  (void)c.side.position();
  // Versions are compared only for being equal or different; nothing here relies on how much they
  // grow.
  const auto root = c.root.world_version(), mid = c.mid.world_version(), leaf = c.leaf.world_version(),
             side = c.side.world_version();
  c.mid.set_local_position({0.0f, 1.0f, 0.0f});
  EXPECT_EQ(c.root.world_version(), root);
  EXPECT_NE(c.mid.world_version(), mid);
  EXPECT_NE(c.leaf.world_version(), leaf) << "a descendant sees its ancestor's change";
  EXPECT_EQ(c.side.world_version(), side);
  // Taken after the first change and before the read that follows, so the second change must give
  // a version that differs from the one the first change produced.
  const auto leaf_after = c.leaf.world_version();
  (void)c.leaf.position();
  c.mid.set_local_position({0.0f, 2.0f, 0.0f});
  EXPECT_NE(c.leaf.world_version(), leaf_after) << "every change after a read is seen";
}

TEST(CoreTransforms, WatchedObjectsAreListedOnceAfterEachChange) {
  Chain c;
  Engine& e = c.h.engine();
  c.leaf.watch_transform();
  c.side.watch_transform();
  std::vector<Handle<GameObject>> moved;
  // Watching alone lists nothing; only a later change does.
  e.take_moved_objects(moved);
  EXPECT_TRUE(moved.empty());

  c.root.set_local_position({0.0f, 0.0f, 1.0f});  // both are under the root
  // Two changes before one take still give one entry for each watched object, two in all rather
  // than four.
  c.root.set_local_position({0.0f, 0.0f, 2.0f});
  e.take_moved_objects(moved);
  ASSERT_EQ(moved.size(), 2u);
  // Read in between, changed again: listed again.
  expect_fresh(c.leaf);
  // The middle object is above the leaf but not above the side, so only the leaf is listed. A size
  // of one, after the vector held two, also shows that a take replaces the old contents.
  c.mid.set_local_position({1.0f, 0.0f, 0.0f});
  e.take_moved_objects(moved);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].get(), &c.leaf);
  // Listed without being read since the last take: still listed after the next change.
  c.mid.set_local_position({2.0f, 0.0f, 0.0f});
  e.take_moved_objects(moved);
  ASSERT_EQ(moved.size(), 1u);
  (void)moved[0]->position();
  c.leaf.set_local_scale({3.0f, 3.0f, 3.0f});
  // The leaf is listed by the scale change and destroyed before the take. Its entry stays in the
  // list, so whoever reads the list must test each handle before using it.
  e.destroy(c.leaf);
  c.h.run_frames(1);
  e.take_moved_objects(moved);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_FALSE(moved[0]) << "a destroyed object reads as empty";
}

TEST(CoreTransforms, ReparentingKeepsTheWorldPoseAndRefusesADescendant) {
  Chain c;
  const math::Vec3 where = c.leaf.position();
  c.leaf.set_parent(&c.side);
  // A tolerance is needed here because the new locals are worked out from the old world pose,
  // which rounds.
  EXPECT_LT(glm::distance(c.leaf.position(), where), 1e-5f);
  // Hanging the root under its own leaf would close a loop, and walks up the parents, such as
  // fresh(), would never end. An object as its own parent is the shortest such loop.
  EXPECT_THROW(c.root.set_parent(&c.leaf), std::invalid_argument);
  EXPECT_THROW(c.mid.set_parent(&c.mid), std::invalid_argument);
  EXPECT_EQ(c.root.parent(), nullptr);
  EXPECT_EQ(c.leaf.parent(), &c.side) << "the refused calls changed nothing";
  // A child that is kept alive moves to the root where it stands.
  const math::Vec3 at = c.leaf.position();
  const math::Quat facing = c.leaf.rotation();
  c.leaf.keep_alive();
  EXPECT_EQ(c.leaf.parent(), nullptr);
  EXPECT_TRUE(c.leaf.kept_alive());
  EXPECT_LT(glm::distance(c.leaf.position(), at), 1e-5f);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_GT(std::abs(glm::dot(c.leaf.rotation(), facing)), 1.0f - 1e-6f);
}

// Moving and turning in one call must leave the same locals, to the bit, as the two calls it stands for,
// under any parent: a root, a turned and scaled one, and one flattened to zero along an axis.
TEST(CoreTransforms, PositionAndRotationTogetherEqualTheTwoCalls) {
  Harness h;
  Engine& e = h.engine();
  GameObject& turned = e.create_object("Turned");
  turned.set_local_position({3.0f, -1.5f, 7.25f});
  turned.set_local_euler_angles({10.0f, 35.0f, -20.0f});
  turned.set_local_scale({1.5f, 0.75f, 2.0f});
  GameObject& flat = turned.create_child("Flat");
  // A zero scale on y cannot be undone by dividing, so this parent exercises that special case.
  flat.set_local_scale({1.0f, 0.0f, 1.0f});
  flat.set_local_euler_angles({0.0f, -70.0f, 5.0f});
  const math::Vec3 where(4.2f, 1.1f, -9.3f);
  const math::Quat turn = math::euler({33.0f, -12.0f, 81.0f}) * 1.0001f;  // not quite of unit length
  // The cast gives the list one element type; a bare nullptr beside the pointers would not
  // compile.
  for (GameObject* parent : {static_cast<GameObject*>(nullptr), &turned, &flat}) {
    GameObject& one = parent ? parent->create_child("One") : e.create_object("One");
    GameObject& two = parent ? parent->create_child("Two") : e.create_object("Two");
    one.set_position(where);
    one.set_rotation(turn);
    two.set_position_and_rotation(where, turn);
    SCOPED_TRACE(two.path());
    EXPECT_EQ(two.local_position(), one.local_position());
    // The rotation passed in is slightly too long, so normalising it in only one of the two paths
    // would show up here.
    EXPECT_EQ(two.local_rotation(), one.local_rotation());
    expect_fresh(two);
  }
}

TEST(CoreTransforms, PlacingInWorldTermsFollowsEveryNewPoseOfTheAncestors) {
  Harness h;
  Engine& e = h.engine();
  GameObject& top = e.create_object("Top");
  GameObject& parent = top.create_child("Parent");
  GameObject& child = parent.create_child("Child");
  const math::Vec3 where(4.2f, 1.1f, -9.3f);
  const math::Quat turn = math::euler({33.0f, -12.0f, 81.0f});
  // Each change leaves the parent's world pose new, some while it is stale already.
  const std::function<void()> changes[] = {
      [] {},
      [&] {
        parent.set_local_euler_angles({0.0f, 40.0f, 0.0f});
      },
      [&] {
        top.set_local_euler_angles({15.0f, 0.0f, -5.0f});
      },
      [&] {
        // Two changes without a read in between: the second arrives while the world values are
        // already out of date.
        top.set_local_position({1.0f, 2.0f, 3.0f});
        top.set_local_euler_angles({-30.0f, 10.0f, 0.0f});
      },
      [&] {
        parent.set_local_scale({2.0f, 1.0f, 0.5f});
      },
      [&] {
        parent.set_local_scale({1.0f, 1.0f, 1.0f});
      },
      [&] {
        // Flattens the parent's world scale to zero on y, which leads to the zero branch below.
        top.set_local_scale({1.0f, 0.0f, 1.0f});
      },
  };
  int step = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(step++);
    change();
    // The target pose is the same in every step, so the locals must differ whenever the parent's
    // pose does. An inverse kept from an earlier step would give wrong locals here.
    child.set_position_and_rotation(where, turn);
    const Fresh p = fresh(parent);
    const math::Quat inverse = glm::inverse(p.rotation);
    const math::Vec3 unrotated = inverse * (where - p.position);
    // An offset of 6 under a scale of 2 is a local 3. Under a scale of 0 it becomes 0, where a
    // division would give infinity or NaN.
    const auto over = [](float x, float s) { return s == 0.0f ? 0.0f : x / s; };
    EXPECT_EQ(child.local_position(), math::Vec3(over(unrotated.x, p.scale.x), over(unrotated.y, p.scale.y),
                                                 over(unrotated.z, p.scale.z)));
    EXPECT_EQ(child.local_rotation(), glm::normalize(inverse * turn));
    // A new sibling placed by position alone must get the same local position as the child placed
    // by the combined call.
    GameObject& other = parent.create_child("Other");
    other.set_position(where);
    EXPECT_EQ(other.local_position(), child.local_position());
    expect_fresh(child);
  }
}
