/*
 * Checks the two counters that tell callers when the object tree has changed, and the order in
 * which the tree lists its objects. Each version case gets a fresh engine with two roots, runs a
 * frame, notes both counters, applies its change and compares. The second test reshapes one tree
 * by re-parenting and destroying, and reads back the roots and the full order after each stage.
 */
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/Harness.h"
#include "tests/support/Probe.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::Probe;
using ::testing::ElementsAre;

namespace {

class Marker : public Behaviour {};

}  // namespace

// Callers keep what they found until scene_version() moves, and mirrors of the tree re-read it when
// hierarchy_version() does: each change must move exactly the versions it affects.
TEST(CoreSceneGraph, VersionsMoveForExactlyTheChangesThatAffectThem) {
  // The two flags say whether a counter must differ after the change; by how much it moved is not
  // checked.
  struct Case {
    const char* change;
    std::function<void(Engine&, GameObject& a, GameObject& b)> apply;
    bool scene;
    bool hierarchy;
  };
  const Case cases[] = {
      {"create a root", [](Engine& e, GameObject&, GameObject&) { e.create_object("C"); }, true, false},
      {"create a child", [](Engine&, GameObject& a, GameObject&) { a.create_child("C"); }, true, false},
      {"rename", [](Engine&, GameObject& a, GameObject&) { a.set_name("A2"); }, true, false},
      {"re-tag", [](Engine&, GameObject& a, GameObject&) { a.set_tag("Player"); }, true, false},
      {"deactivate", [](Engine&, GameObject& a, GameObject&) { a.set_active(false); }, true, false},
      {"re-parent", [](Engine&, GameObject& a, GameObject& b) { b.set_parent(&a); }, true, true},
      {"destroy",
       [](Engine& e, GameObject&, GameObject& b) {
         e.destroy(b);
         // Destruction completes in a frame, so one has to run here; the "a frame" case shows that
         // a frame alone moves neither counter.
         e.run_frame();
       },
       true, false},
      {"move",
       [](Engine&, GameObject& a, GameObject&) {
         a.set_local_position({1.0f, 2.0f, 3.0f});
       },
       false, false},
      {"add a component", [](Engine&, GameObject& a, GameObject&) { a.add_component<Marker>(); }, false,
       false},
      {"a frame", [](Engine& e, GameObject&, GameObject&) { e.run_frame(); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Harness h;
    Engine& e = h.engine();
    GameObject& a = e.create_object("A");
    GameObject& b = e.create_object("B");
    h.run_frames(1);
    const auto scene = e.scene_version();
    const auto hierarchy = e.hierarchy_version();
    c.apply(e, a, b);
    EXPECT_EQ(e.scene_version() != scene, c.scene);
    EXPECT_EQ(e.hierarchy_version() != hierarchy, c.hierarchy);
  }
}

TEST(CoreSceneGraph, RootsAndObjectsFollowReparentingAndDestroys) {
  Harness h;
  Engine& e = h.engine();
  GameObject& a = e.create_object("A");
  GameObject& b = e.create_object("B");
  GameObject& c = b.create_child("C");
  GameObject& d = e.create_object("D");
  const auto names = [](const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (const GameObject* o : objects) out.push_back(o->name());
    return out;
  };
  // C joins the end of the roots, giving A, B, D, C; A then leaves them for D, giving B, D, C, and
  // comes right after D in the full order.
  c.set_parent(nullptr);
  a.set_parent(&d);
  EXPECT_THAT(names(e.roots()), ElementsAre("B", "D", "C"));
  EXPECT_THAT(names(e.all_objects()), ElementsAre("B", "D", "A", "C"));

  e.destroy(d);
  e.destroy(b);
  h.run_frames(1);
  // C survives because it left B before B was destroyed; A goes with D, so one object of four
  // remains.
  EXPECT_THAT(names(e.roots()), ElementsAre("C"));
  EXPECT_EQ(e.object_count(), 1u) << "a destroyed root takes its children";
}
