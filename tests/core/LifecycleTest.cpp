/*
 * Drives the engine through a test harness and checks which lifecycle calls reach behaviours, and
 * in what order. Probe behaviours append lines such as "a:create" to a journal that the test owns,
 * so an expected list pins down both the calls and their order. Some tests hang a lambda on a
 * probe to change the scene from inside a call, then run whole frames and read the journal again.
 * The later tests leave the journal mostly aside and check handles, hierarchy lookups and
 * component searches, including what they see between a destroy request and the end of the frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Array.h"
#include "tests/support/Harness.h"
#include "tests/support/Probe.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(CoreLifecycle, SceneLoadBuildsEverythingThenCreatesInHierarchyOrder) {
  std::vector<std::string> j;  // outlives the harness: behaviours write to it while destroyed
  Harness h;
  bool b_existed_at_a_create = false;
  h.load(0, "Test", [&](Engine& e) {
    GameObject& a = e.create_object("A");
    auto& pa = a.add_component<Probe>(j, "a");
    a.create_child("A1").add_component<Probe>(j, "a1");
    e.create_object("B").add_component<Probe>(j, "b");
    // B is built after A, so A's creation call can find it only if creation calls wait until the
    // whole scene function has returned.
    pa.on_create_do = [&] { b_existed_at_a_create = Engine::current().find("B").get() != nullptr; };
    EXPECT_THAT(j, IsEmpty()) << "no creation calls while the scene is built";
  });
  EXPECT_TRUE(b_existed_at_a_create);
  EXPECT_THAT(j, ElementsAre("a:create", "a:enable", "a1:create", "a1:enable", "b:create", "b:enable"));

  j.clear();
  h.run_frames(1);
  // First frame: nothing has started yet at fixed-step time, so fixed calls begin in frame 2.
  EXPECT_THAT(j, ElementsAre("a:first", "a1:first", "b:first", "a:frame", "a1:frame", "b:frame", "a:after",
                             "a1:after", "b:after"));
  // With the journal emptied, the list below covers the second frame alone: the fixed call now
  // comes ahead of the frame call, and no first-frame call is repeated.
  j.clear();
  h.run_frames(1);
  EXPECT_THAT(j, ElementsAre("a:fixed", "a1:fixed", "b:fixed", "a:frame", "a1:frame", "b:frame", "a:after",
                             "a1:after", "b:after"));
}

// Two switches are kept apart here: being active in the hierarchy decides whether the behaviour is
// created, while its own enabled flag decides whether it hears the enable and first-frame calls.
TEST(CoreLifecycle, InactiveObjectIsCreatedOnlyOnFirstActivationEvenWhenDisabled) {
  std::vector<std::string> j;  // outlives the harness: behaviours write to it while destroyed
  Harness h;
  Probe* p = nullptr;
  GameObject* obj = nullptr;
  h.load(0, "Test", [&](Engine& e) {
    GameObject& parent = e.create_object("Parent");
    // The child is never switched off itself; it counts as inactive only through its parent, and
    // that alone holds back creation.
    parent.set_active(false);
    obj = &parent.create_child("Child");
    p = &obj->add_component<Probe>(j, "c");
    p->set_enabled(false);
  });
  h.run_frames(3);
  EXPECT_THAT(j, IsEmpty());

  // The journal is checked before another frame runs, so the creation call has to come from within
  // set_active.
  obj->parent()->set_active(true);
  EXPECT_THAT(j, ElementsAre("c:create")) << "created although disabled; no enable while disabled";
  h.run_frames(2);
  EXPECT_THAT(j, ElementsAre("c:create")) << "no first frame while disabled";

  p->set_enabled(true);
  h.run_frames(1);
  // No fixed call appears, because the behaviour had not yet started when this frame's fixed step
  // ran.
  EXPECT_THAT(j, ElementsAre("c:create", "c:enable", "c:first", "c:frame", "c:after"));

  j.clear();
  // Off and on again with no frame between still gives one disable and one enable; the two changes
  // do not cancel out.
  obj->parent()->set_active(false);
  obj->parent()->set_active(true);
  EXPECT_THAT(j, ElementsAre("c:disable", "c:enable")) << "no second creation call";
}

TEST(CoreLifecycle, EnableDisablePairsAndDestroyAtEndOfFrame) {
  std::vector<std::string> j;  // outlives the harness: behaviours write to it while destroyed
  Harness h;
  GameObject& o = h.engine().create_object("O");
  auto& p = o.add_component<Probe>(j, "p");
  EXPECT_THAT(j, ElementsAre("p:create", "p:enable")) << "added at run time: created at once";
  // Five switches add only two entries. The first disables; the repeat and the deactivation find
  // the behaviour already disabled; enabling it under an inactive object stays silent;
  // reactivating the object then delivers the single enable.
  p.set_enabled(false);
  p.set_enabled(false);
  o.set_active(false);
  p.set_enabled(true);  // object inactive: no enable yet
  o.set_active(true);
  EXPECT_THAT(j, ElementsAre("p:create", "p:enable", "p:disable", "p:enable"));

  j.clear();
  Handle<GameObject> handle(o);
  // The object asks for its own destruction in the middle of its frame call, so it must stay valid
  // until that call and the after-frame call have finished.
  p.on_frame_do = [&] { Engine::current().destroy(o); };
  h.run_frames(1);
  EXPECT_THAT(j, ElementsAre("p:first", "p:frame", "p:after", "p:disable", "p:destroy"))
      << "the destroyed object still gets the rest of its frame";
  EXPECT_FALSE(handle);
  // An empty handle throws when used through the arrow instead of reaching the destroyed object.
  EXPECT_THROW(handle->name(), EmptyHandleError);
}

// The spawner is created first, so its frame call runs before those of the other three, and its
// changes land while they are still waiting for their turn.
TEST(CoreLifecycle, ChangesDuringAWalkAreSafe) {
  // A behaviour that, on its frame, creates, destroys, activates and deactivates others.
  std::vector<std::string> j;  // outlives the harness: behaviours write to it while destroyed
  Harness h;
  auto& s = h.engine().create_object("Spawner").add_component<Probe>(j, "spawner");
  GameObject& victim = h.engine().create_object("Victim");
  GameObject& sleeper = h.engine().create_object("Sleeper");
  GameObject& later = h.engine().create_object("Later");
  victim.add_component<Probe>(j, "victim");
  sleeper.add_component<Probe>(j, "sleeper");
  later.add_component<Probe>(j, "later");
  sleeper.set_active(false);
  int frame = 0;
  s.on_frame_do = [&] {
    ++frame;
    // Changes are made in the first frame only; the second frame shows their delayed effects, such
    // as the first-frame calls of the new objects.
    if (frame == 1) {
      for (int i = 0; i < 50; ++i) Engine::current().create_object("New").add_component<Probe>(j, "new");
      Engine::current().destroy(victim);
      sleeper.set_active(true);
      later.set_active(false);
    }
  };
  h.run_frames(1);
  h.run_frames(1);
  // The journal is never cleared in this test, so the counts include setup. The sleeper's one
  // creation call dates from add_component, before it was deactivated; waking it must not add a
  // second.
  auto count = [&](const std::string& line) { return std::count(j.begin(), j.end(), line); };
  EXPECT_EQ(count("new:create"), 50);
  EXPECT_EQ(count("new:first"), 50) << "created during the walk: first frame in the next frame only";
  EXPECT_EQ(count("new:frame"), 50);
  EXPECT_EQ(count("victim:frame"), 1) << "runs once more in its frame, then is gone";
  EXPECT_EQ(count("victim:destroy"), 1);
  EXPECT_EQ(count("later:frame"), 0) << "deactivated before its turn in the walk";
  EXPECT_EQ(count("sleeper:create"), 1);
  EXPECT_EQ(count("sleeper:first"), 1);
  EXPECT_EQ(count("spawner:frame"), 2);
}

TEST(CoreLifecycle, ThrowingCallbackIsIsolatedWithOneErrorLine) {
  std::vector<std::string> j;  // outlives the harness: behaviours write to it while destroyed
  Harness h;
  GameObject& root = h.engine().create_object("Level");
  GameObject& o = root.create_child("Truck");
  auto& bad = o.add_component<Probe>(j, "bad");
  h.engine().create_object("Other").add_component<Probe>(j, "good");
  Array<int> three{1, 2, 3};
  // Index 5 in an array of three throws on every frame call, which gives the error log something
  // to report.
  bad.on_frame_do = [&] { (void)three[5]; };
  h.run_frames(2);
  EXPECT_EQ(std::count(j.begin(), j.end(), "good:frame"), 2) << "the frame went on";
  // The failing behaviour is not switched off: it still gets its after-frame call in both frames,
  // and it throws again in the second, hence two error lines.
  EXPECT_EQ(std::count(j.begin(), j.end(), "bad:after"), 2);
  const auto errors = h.log().error_lines();
  ASSERT_EQ(errors.size(), 2u);
  // Each line must let a reader trace the failure: behaviour type, object path, the call that
  // threw and the exception's own message.
  EXPECT_THAT(errors[0], ::testing::HasSubstr("engine::testing::Probe"));
  EXPECT_THAT(errors[0], ::testing::HasSubstr("'Level/Truck'"));
  EXPECT_THAT(errors[0], ::testing::HasSubstr("on_frame"));
  EXPECT_THAT(errors[0], ::testing::HasSubstr("index 5 is outside an array of 3"));
}

TEST(CoreLifecycle, AppPauseAndGuiEventsReachActiveEnabledBehaviours) {
  std::vector<std::string> j;  // outlives the harness: behaviours write to it while destroyed
  Harness h;
  h.engine().create_object("On").add_component<Probe>(j, "on");
  GameObject& off = h.engine().create_object("Off");
  off.add_component<Probe>(j, "off");
  off.set_active(false);
  std::vector<bool> hook;
  h.engine().add_pause_hook([&](bool p) { hook.push_back(p); });
  h.run_frames(1);
  // Drops the creation, enable and first-frame entries, along with those of the object switched
  // off above, so only the pause, resume and the next frame remain.
  j.clear();
  h.pause();
  h.resume();
  // The event is only queued here; it is delivered inside the next frame, after the after-frame
  // calls.
  h.engine().queue_gui_event({GuiEventType::PointerPressed, {1, 2}, {}});
  h.run_frames(1);
  EXPECT_THAT(j, ElementsAre("on:pause", "on:resume", "on:fixed", "on:frame", "on:after", "on:gui-press"));
  EXPECT_THAT(hook, ElementsAre(true, false));
}

TEST(CoreHandles, EmptyAfterDestroyAndStaleIdsNeverMatchNewObjects) {
  Harness h;
  Handle<GameObject> empty;
  EXPECT_FALSE(empty);
  EXPECT_THROW((void)empty->name(), EmptyHandleError);

  GameObject& a = h.engine().create_object("A");
  Handle<GameObject> ha(a);
  h.engine().destroy(a);
  EXPECT_TRUE(ha) << "destroy is deferred to the end of the frame";
  h.run_frames(1);
  EXPECT_FALSE(ha);
  EXPECT_EQ(ha.get(), nullptr);
  // A new object may reuse the slot; the old handle must not see it.
  GameObject& b = h.engine().create_object("B");
  EXPECT_FALSE(ha);
  // The new object gives a live handle, so the old one reads empty because it refers to another
  // object, not because nothing is there.
  EXPECT_TRUE(Handle<GameObject>(b));
}

TEST(CoreHierarchy, LookupsAndBadIndex) {
  Harness h;
  GameObject& root = h.engine().create_object("Root");
  GameObject& c0 = root.create_child("First");
  root.create_child("Second").create_child("Deep");
  c0.set_tag("Finish");
  EXPECT_EQ(&root.child(0), &c0);
  EXPECT_EQ(root.find_child("Second")->name(), "Second");
  // find_child looks at direct children only, so a grandchild is missed; find_descendant on the
  // next line searches all depths.
  EXPECT_FALSE(root.find_child("Deep"));
  EXPECT_EQ(root.find_descendant("Deep")->path(), "Root/Second/Deep");
  EXPECT_EQ(root.descendants().size(), 3u);
  // Two children make 0 and 1 the valid indices; one past the end and a negative index both throw.
  EXPECT_THROW(root.child(2), std::out_of_range);
  EXPECT_THROW(root.child(-1), std::out_of_range);
  EXPECT_EQ(h.engine().find_with_tag("Finish").get(), &c0);
  c0.set_active(false);
  EXPECT_FALSE(h.engine().find_with_tag("Finish")) << "find skips inactive objects";
  EXPECT_FALSE(h.engine().find("First"));
  EXPECT_EQ(h.engine().find("Deep")->name(), "Deep");
  EXPECT_EQ(root.tag(), "Untagged");
}

// The finds go depth first from the roots in creation order and see nothing under an inactive object, also
// after objects move between active and inactive parents.
TEST(CoreHierarchy, FindsSeeActiveObjectsDepthFirst) {
  Harness h;
  GameObject& a = h.engine().create_object("A");
  GameObject& a_child = a.create_child("AChild");
  GameObject& a_grandchild = a_child.create_child("AGrandchild");
  GameObject& b = h.engine().create_object("B");
  // Tags are set in an order unlike the hierarchy's, so a search that returned objects in tagging
  // order would fail the first check.
  for (GameObject* o : {&a_grandchild, &b, &a_child}) o->set_tag("Stop");
  const auto stops = [&] {
    std::vector<std::string> names;
    for (const auto& s : h.engine().find_all_with_tag("Stop")) names.push_back(s->name());
    return names;
  };
  EXPECT_THAT(stops(), ElementsAre("AChild", "AGrandchild", "B"));
  EXPECT_EQ(h.engine().find_with_tag("Stop").get(), &a_child);

  a.set_active(false);
  EXPECT_THAT(stops(), ElementsAre("B"));
  EXPECT_FALSE(h.engine().find("AGrandchild"));
  a_grandchild.set_parent(&b);
  EXPECT_THAT(stops(), ElementsAre("B", "AGrandchild")) << "moved out from under the inactive parent";
  // B brings AGrandchild along under AChild, whose parent A is still inactive, so both vanish from
  // the search although neither was switched off.
  b.set_parent(&a_child);
  EXPECT_THAT(stops(), IsEmpty());
  a.set_active(true);
  // The tree is now A, AChild, B, AGrandchild in one line, and the result follows that depth
  // rather than creation order.
  EXPECT_THAT(stops(), ElementsAre("AChild", "B", "AGrandchild"));
  EXPECT_EQ(h.engine().find("AGrandchild").get(), &a_grandchild);
}

TEST(CoreHierarchy, ComponentLookupSkipsComponentsBeingDestroyed) {
  std::vector<std::string> j;  // outlives the harness: behaviours write to it while destroyed
  Harness h;
  GameObject& o = h.engine().create_object("O");
  auto& first = o.add_component<Probe>(j, "1");
  auto& second = o.add_component<Probe>(j, "2");
  EXPECT_EQ(o.get_component<Probe>().get(), &first);
  h.engine().destroy(first);
  // Checked before any frame runs: a component awaiting destruction is skipped at once, though its
  // removal waits for the end of the frame.
  EXPECT_EQ(o.get_component<Probe>().get(), &second);
  h.run_frames(1);
  EXPECT_EQ(o.component_count(), 1);
  EXPECT_EQ(h.engine().find_component<Probe>().get(), &second);
}
