/*
 * Checks which contact callbacks arrive, in which step and on which side, and what raycasts find
 * in the same world. Recorders on the objects write each callback into a journal, and the contact
 * tests advance frames and then read it back. A touching pair gives one enter, then a stay per
 * step, then an exit when it separates; a pair ended by disabling or destroying a participant gets
 * no exit. The journal is declared before the Harness so that it outlives the recorders pointing
 * at it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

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

namespace {

std::vector<std::int64_t> steps_of(const std::vector<ContactNote>& notes) {
  std::vector<std::int64_t> out;
  for (const ContactNote& n : notes) out.push_back(n.step);
  return out;
}

}  // namespace

TEST(PhysicsContacts, CrateFallsThroughTriggerThenLands) {
  std::vector<ContactNote> j;
  Harness h;
  Engine& e = h.engine();
  GameObject& ground = make_floor(e);
  ground.add_component<ContactRecorder>(j, "ground");
  GameObject& gate = make_static_box(e, "Gate", {0.0f, 4.0f, 0.0f}, {4.0f, 1.0f, 4.0f}, true);
  gate.add_component<ContactRecorder>(j, "gate");
  // The crate falls from 8 through the gate, which spans 3.5 to 4.5, so the two overlap while its
  // centre is between about 5 and 3.
  GameObject& crate = make_crate(e, "Crate", {0.0f, 8.0f, 0.0f}, 10.0f);
  crate.add_component<ContactRecorder>(j, "crate");
  h.run_seconds(3.0);

  for (const char* who : {"gate", "crate"}) {
    SCOPED_TRACE(who);
    const auto enters = notes_of(j, who, "trigger_enter");
    const auto stays = notes_of(j, who, "trigger_stay");
    const auto exits = notes_of(j, who, "trigger_exit");
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    // A stay in every step between enter and exit, and nowhere else.
    std::vector<std::int64_t> expected;
    // Both ends are left out: with an enter in step 10 and an exit in step 14, stays are due in
    // 11, 12 and 13.
    for (std::int64_t s = enters[0].step + 1; s < exits[0].step; ++s) expected.push_back(s);
    // Without this, two empty lists would compare equal if the crate crossed the gate with no step
    // in between.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(steps_of(stays), expected);
  }
  const auto gate_enter = notes_of(j, "gate", "trigger_enter")[0];
  EXPECT_EQ(gate_enter.other, "Crate");
  EXPECT_EQ(gate_enter.contact.collider.get(), crate.get_component<Collider>().get());
  EXPECT_EQ(notes_of(j, "crate", "trigger_enter")[0].other, "Gate");
  EXPECT_TRUE(notes_of(j, "ground", "trigger_enter").empty()) << "two static colliders never report";

  // Landing: one collision enter on each side, then stays; normals point at the receiver.
  const auto crate_hits = notes_of(j, "crate", "collision_enter");
  const auto ground_hits = notes_of(j, "ground", "collision_enter");
  ASSERT_EQ(crate_hits.size(), 1u);
  ASSERT_EQ(ground_hits.size(), 1u);
  EXPECT_EQ(crate_hits[0].other, "Ground");
  EXPECT_EQ(ground_hits[0].other, "Crate");
  EXPECT_EQ(crate_hits[0].step, ground_hits[0].step);
  EXPECT_GT(crate_hits[0].contact.normal.y, 0.9f);
  EXPECT_LT(ground_hits[0].contact.normal.y, -0.9f);
  EXPECT_GT(crate_hits[0].contact.relative_velocity.y, 5.0f) << "the ground comes up at the falling crate";
  // Three seconds are 150 steps; asking for more than 50 stays leaves time for the fall, and with
  // no exit it shows the crate lands once and stays down.
  EXPECT_GT(notes_of(j, "crate", "collision_stay").size(), 50u);
  EXPECT_TRUE(notes_of(j, "crate", "collision_exit").empty());
  EXPECT_NEAR(crate.position().y, 0.5f, 0.03f);
}

// A crate resting inside a trigger zone; each case takes it out of the simulation and maybe brings it back.
struct EndCase {
  const char* name;
  std::function<void(Engine&, GameObject&)> end;
  std::function<void(GameObject&)> restore;  // empty: gone for good
  int delay = 0;  // frames it still takes part (a destroy waits for the frame's end)
};

class PhysicsContactEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(PhysicsContactEnd, EndsWithoutExitAndComesBackWithEnter) {
  std::vector<ContactNote> j;
  Harness h;
  Engine& e = h.engine();
  make_static_box(e, "Zone", math::Vec3(0.0f), math::Vec3(10.0f), true)
      .add_component<ContactRecorder>(j, "zone");
  GameObject& crate = make_crate(e, "Crate", math::Vec3(0.0f));
  // Kinematic, so gravity cannot carry the crate out of the zone and end the contact by itself.
  crate.get_component<RigidBody>()->set_is_kinematic(true);
  crate.add_component<ContactRecorder>(j, "crate");
  h.run_frames(5);
  ASSERT_EQ(notes_of(j, "zone", "trigger_enter").size(), 1u);
  ASSERT_EQ(notes_of(j, "zone", "trigger_stay").size(), 4u);

  GetParam().end(e, crate);
  h.run_frames(GetParam().delay);
  // Cleared only after the delay, since a destroyed crate still takes part in one more frame and
  // its notes there are allowed.
  j.clear();
  h.run_frames(10);
  EXPECT_TRUE(j.empty()) << "no stay and no exit on either side; first: " << (j.empty() ? "" : j[0].hook);

  // An empty function tests false. Going on would also use a reference to a crate that has been
  // destroyed.
  if (!GetParam().restore) return;
  GetParam().restore(crate);
  h.run_frames(3);
  EXPECT_EQ(notes_of(j, "zone", "trigger_enter").size(), 1u);
  // The restored crate counts as new: three steps give one enter and two stays.
  EXPECT_EQ(notes_of(j, "zone", "trigger_stay").size(), 2u);
  EXPECT_EQ(notes_of(j, "crate", "trigger_enter").size(), 1u);
}

// Case names become part of the test names, so they must be unique and made of letters, digits or
// underscores. The destroyed case has no restore and needs one frame of delay.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsContactEnd,
    ::testing::Values(EndCase{"ColliderDisabled",
                              [](Engine&, GameObject& c) { c.get_component<Collider>()->set_enabled(false); },
                              [](GameObject& c) { c.get_component<Collider>()->set_enabled(true); }},
                      EndCase{"ObjectDeactivated", [](Engine&, GameObject& c) { c.set_active(false); },
                              [](GameObject& c) { c.set_active(true); }},
                      EndCase{
                          "BodyDisabled",
                          [](Engine&, GameObject& c) { c.get_component<RigidBody>()->set_enabled(false); },
                          [](GameObject& c) { c.get_component<RigidBody>()->set_enabled(true); }},
                      EndCase{"ObjectDestroyed", [](Engine& e, GameObject& c) { e.destroy(c); }, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsContacts, CallbacksMayEndContactsWhileTheyAreDelivered) {
  std::vector<ContactNote> j;
  Harness h;
  Engine& e = h.engine();
  GameObject& zone = make_static_box(e, "Zone", math::Vec3(0.0f), math::Vec3(10.0f), true);
  auto& recorder = zone.add_component<ContactRecorder>(j, "zone");
  GameObject& bouncer = make_crate(e, "Bouncer", {-2.0f, 0.0f, 0.0f});
  GameObject& doomed = make_crate(e, "Doomed", {2.0f, 0.0f, 0.0f});
  for (GameObject* o : {&bouncer, &doomed}) {
    o->get_component<RigidBody>()->set_is_kinematic(true);
    o->add_component<ContactRecorder>(j, o->name());
  }
  // Runs inside the delivery of the contact, after the note is written, so the zone's own notes
  // appear even when this throws.
  recorder.then = [&](const std::string& hook, const Contact& c) {
    if (hook != "trigger_enter") return;
    if (c.object->name() == "Bouncer") {
      // Off and on again inside its own enter: a fresh enter next step.
      c.collider->set_enabled(false);
      c.collider->set_enabled(true);
    } else {
      // Destruction waits for the end of the frame, so the object is still alive here and still
      // gets its own enter after the throw.
      e.destroy(*c.object);
      throw std::runtime_error("boom");
    }
  };
  h.run_frames(1);
  std::vector<std::string> first;
  // The order matters below: contacts come pair by pair, with the zone's side told before the
  // crate's.
  for (const ContactNote& n : j) first.push_back(n.receiver + " " + n.hook + " " + n.other);
  // The bouncer's own side of its first enter is dropped: the pair ended before its turn.
  EXPECT_THAT(first, ::testing::ElementsAre("zone trigger_enter Bouncer", "zone trigger_enter Doomed",
                                            "Doomed trigger_enter Zone"));
  // A throwing callback costs one error line; the other side is still told.
  EXPECT_THAT(h.log().error_lines(),
              ::testing::ElementsAre(::testing::AllOf(::testing::HasSubstr("'Zone'"),
                                                      ::testing::HasSubstr("on_trigger_enter"),
                                                      ::testing::HasSubstr("boom"))));

  j.clear();
  // Each of the two steps gives an enter and no stay, because the callback ends the pair again
  // every time.
  h.run_frames(2);
  std::vector<std::string> later;
  for (const ContactNote& n : j) later.push_back(n.receiver + " " + n.hook + " " + n.other);
  EXPECT_THAT(later, ::testing::ElementsAre("zone trigger_enter Bouncer", "zone trigger_enter Bouncer"))
      << "the bouncer enters afresh every step; the destroyed crate leaves no exit";
}

TEST(PhysicsContacts, RaycastFindsNearestColliderAndSkipsTriggersUnlessAsked) {
  Harness h;
  Engine& e = h.engine();
  make_floor(e);
  make_static_box(e, "Cloud", {0.0f, 5.0f, 0.0f}, math::Vec3(2.0f), true);
  GameObject& crate = make_crate(e, "Crate", {0.0f, 2.0f, 0.0f});
  crate.get_component<RigidBody>()->set_is_kinematic(true);
  PhysicsWorld& world = e.service<PhysicsWorld>();

  struct Row {
    math::Vec3 origin;
    bool triggers;
    const RigidBody* ignore;
    const char* hit;
    float y;
  };
  GameObject& tower = make_static_box(e, "Tower", {6.0f, 0.0f, 0.0f}, math::Vec3(1.0f));
  tower.set_local_scale({1.0f, 3.0f, 1.0f});
  const RigidBody* crate_body = crate.get_component<RigidBody>().get();
  // Heights follow from centre plus half size: crate 2 + 0.5, cloud 5 + 1, tower 0 + 3 / 2. At x 3
  // the ray misses all three and reaches the floor. No frame has run yet, so new colliders are
  // found without a step.
  for (const Row& row :
       {Row{{0, 10, 0}, false, nullptr, "Crate", 2.5f}, Row{{0, 10, 0}, true, nullptr, "Cloud", 6.0f},
        Row{{0, 10, 0}, false, crate_body, "Ground", 0.0f}, Row{{3, 10, 0}, false, nullptr, "Ground", 0.0f},
        Row{{6, 10, 0}, false, nullptr, "Tower", 1.5f}}) {
    SCOPED_TRACE(row.hit);
    // The direction has length 2, yet distance is in world units: 10 - 2.5 = 7.5 for the crate.
    auto hit = world.raycast(row.origin, {0.0f, -2.0f, 0.0f}, 20.0f, row.triggers, row.ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), row.hit);
    EXPECT_NEAR(hit->point.y, row.y, 1e-3f);
    EXPECT_NEAR(hit->distance, row.origin.y - row.y, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  }
  EXPECT_FALSE(world.raycast({0, 10, 0}, {0, 1, 0}, 20.0f).has_value());

  // The object's scale applies to its shape, also when it changes.
  tower.set_local_scale({1.0f, 5.0f, 1.0f});
  h.run_frames(1);
  EXPECT_NEAR(world.raycast({6, 10, 0}, {0, -1, 0}, 20.0f)->point.y, 2.5f, 1e-3f);
}

// Static scenery is only looked at when it moves: a box moved by itself, by its parent or by its
// grandparent's scale is found at its new place after the next step, and one that stood still stays put.
TEST(PhysicsContacts, StaticCollidersFollowWhateverMovesThem) {
  Harness h;
  Engine& e = h.engine();
  PhysicsWorld& world = e.service<PhysicsWorld>();
  GameObject& yard = e.create_object("Yard");
  GameObject& shed = yard.create_child("Shed");
  GameObject& box = shed.create_child("Box");
  box.add_component<BoxCollider>(math::Vec3(1.0f));
  GameObject& post = make_static_box(e, "Post", {-5.0f, 0.0f, 0.0f}, math::Vec3(1.0f));
  h.run_frames(2);
  auto top_at = [&](float x) {
    auto hit = world.raycast({x, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 40.0f);
    // There is no floor, so a miss is possible; -100 lies below the ray's reach of -20 and cannot
    // be taken for a real top.
    return hit ? hit->point.y : -100.0f;
  };
  EXPECT_NEAR(top_at(0.0f), 0.5f, 1e-4f);
  struct Row {
    const char* what;
    std::function<void()> move;
    float x;
    float top;
  };
  // The rows build on each other and must keep their order. The box centre rises to y 1, then
  // moves to x 3; the yard's scale doubles offset and half height, 2 + 1 = 3; last, the yard's
  // shift gives 1 + 2 + 1 = 4, back at x 0.
  for (const Row& row : {
           Row{"the box itself",
               [&] {
                 box.set_local_position({0.0f, 1.0f, 0.0f});
               },
               0.0f, 1.5f},
           Row{"its parent",
               [&] {
                 shed.set_local_position({3.0f, 0.0f, 0.0f});
               },
               3.0f, 1.5f},
           Row{"its grandparent's scale",
               [&] {
                 yard.set_local_scale({1.0f, 2.0f, 1.0f});
               },
               3.0f, 3.0f},
           Row{"twice, read in between",
               [&] {
                 yard.set_local_position({0.0f, 1.0f, 0.0f});
                 (void)box.position();
                 // Reading the position in between must not hide this second move: the box has to
                 // end at x 0 and not stay at 3.
                 shed.set_local_position({0.0f, 0.0f, 0.0f});
               },
               0.0f, 4.0f},
       }) {
    SCOPED_TRACE(row.what);
    row.move();
    h.run_frames(1);
    EXPECT_NEAR(top_at(row.x), row.top, 1e-4f);
    EXPECT_NEAR(top_at(-5.0f), 0.5f, 1e-4f) << "the post stood still";
  }
  (void)post;
}
