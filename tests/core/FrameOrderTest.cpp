// One frame, phase by phase, in the order the engine promises, for objects that exist before it and for
// objects created, activated, disabled and destroyed during it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/Harness.h"
#include "tests/support/Probe.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::Probe;
using ::testing::ElementsAreArray;

namespace {

// A probe that also notes its sequence steps and named calls.
class Timed : public Probe {
 public:
  using Probe::Probe;
  Sequence next_frame(std::vector<std::string>& j) {
    co_await NextFrame{};
    j.push_back("a:sequence");
  }
  void Call() { journal->push_back("a:delayed"); }
  const MethodTable& methods() const override {
    static const auto table = MethodTable::of<Timed>({{"Call", &Timed::Call}});
    return table;
  }
  std::vector<std::string>* journal = nullptr;
};

}  // namespace

TEST(CoreFrameOrder, EveryPhaseOfOneFrameInContractOrder) {
  std::vector<std::string> j;
  Harness h;
  Engine& e = h.engine();
  h.load(0, "First", [&](Engine& en) {
    GameObject& a = en.create_object("A");
    auto& timed = a.add_component<Timed>(j, "a");
    timed.journal = &j;
    en.create_object("D").add_component<Probe>(j, "d");
    en.create_object("E").add_component<Probe>(j, "e");
    GameObject& c = en.create_object("C");
    c.add_component<Probe>(j, "c");
    c.set_active(false);
  });
  e.scenes().add(1, "Second", [&](Engine& en) {
    j.push_back("load Second");
    en.create_object("F").add_component<Probe>(j, "f");
  });
  h.run_frames(2);  // everything started, fixed steps running
  auto& a = *e.find("A")->get_component<Timed>();
  a.start_sequence(a.next_frame(j));
  a.invoke("Call", 0.0f);
  e.queue_gui_event({GuiEventType::PointerPressed, {}, {}});
  e.create_object("B").add_component<Probe>(j, "b");  // created between frames: first frame comes in this one
  GameObject* c = nullptr;
  for (GameObject* root : e.roots())
    if (root->name() == "C") c = root;
  ASSERT_NE(c, nullptr);
  a.on_frame_do = [&] {
    c->set_active(true);  // created and enabled at once; its first frame is in the next frame
    e.find("D")->get_component<Probe>()->set_enabled(false);
    e.create_object("G").add_component<Probe>(j, "g");  // created in the frame: starts in the next one
    e.destroy(*e.find("E"));
    e.load_scene("Second");
    a.on_frame_do = nullptr;
  };
  j.clear();
  h.run_frames(1);
  EXPECT_THAT(j, ElementsAreArray({
                     // fixed step with contacts
                     "a:fixed",
                     "d:fixed",
                     "e:fixed",
                     // first frames
                     "b:first",
                     // per-frame calls; A's changes take effect at once
                     "a:frame",
                     "c:create",
                     "c:enable",
                     "d:disable",
                     "g:create",
                     "g:enable",
                     "e:frame",
                     "b:frame",
                     // due sequences, due delayed calls
                     "a:sequence",
                     "a:delayed",
                     // after-frame calls: not the disabled one; the one being destroyed still takes part
                     // until the end of the frame
                     "a:after",
                     "e:after",
                     "b:after",
                     // GUI events
                     "a:gui-press",
                     "e:gui-press",
                     "b:gui-press",
                     // end of frame: the deferred destroy, then the scene load
                     "e:disable",
                     "e:destroy",
                     "a:disable",
                     "a:destroy",
                     "d:destroy",
                     "c:disable",
                     "c:destroy",
                     "b:disable",
                     "b:destroy",
                     "g:disable",
                     "g:destroy",
                     "load Second",
                     "f:create",
                     "f:enable",
                 }));
}

// A first-frame call that enables a behaviour further on in creation order starts it in the same frame; one
// created during the walk starts in the next.
TEST(CoreFrameOrder, FirstFramesEnabledDuringTheWalkKeepCreationOrder) {
  std::vector<std::string> j;
  Harness h;
  Engine& e = h.engine();
  GameObject& a = e.create_object("A");
  auto& pa = a.add_component<Probe>(j, "a");
  GameObject& b = e.create_object("B");
  b.add_component<Probe>(j, "b");
  b.set_active(false);
  pa.on_first_do = [&] {
    b.set_active(true);
    e.create_object("N").add_component<Probe>(j, "n");
  };
  j.clear();
  h.run_frames(1);
  EXPECT_THAT(j, ElementsAreArray({"a:first", "b:enable", "n:create", "n:enable", "b:first", "a:frame",
                                   "b:frame", "a:after", "b:after"}));
}

// Destroying: only behaviours that were created hear of it, and asking twice (or for a child and its parent
// in one frame) destroys once.
TEST(CoreFrameOrder, DestroyReachesCreatedBehavioursOnceHoweverOftenAsked) {
  std::vector<std::string> j;
  Harness h;
  Engine& e = h.engine();
  GameObject& parent = e.create_object("P");
  parent.add_component<Probe>(j, "p");
  GameObject& sleeping = parent.create_child("S");
  sleeping.set_active(false);
  sleeping.add_component<Probe>(j, "s");  // never active: never created
  GameObject& child = parent.create_child("C");
  child.add_component<Probe>(j, "c");
  h.run_frames(1);
  j.clear();
  Handle<GameObject> kept(child);
  e.destroy(child);
  e.destroy(parent);
  e.destroy(parent);
  e.destroy(child);
  h.run_frames(1);
  EXPECT_THAT(j, ElementsAreArray({"p:fixed", "c:fixed", "p:frame", "c:frame", "p:after", "c:after",
                                   "c:disable", "c:destroy", "p:disable", "p:destroy"}));
  EXPECT_FALSE(kept);
  EXPECT_EQ(e.object_count(), 0u);
  EXPECT_TRUE(e.roots().empty());
  h.run_frames(1);
  EXPECT_EQ(j.size(), 10u);
}
