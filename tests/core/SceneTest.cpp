/*
 * Follows scenes from registration under an index and a name through loading, replacement and
 * failing builders. A builder function fills the scene, and Probe components write their callbacks
 * into a journal whose exact order the tests compare. A load asked for with load_scene takes
 * effect at the end of the frame, while load_scene_now works at once, so it matters where a test
 * runs its frames. The last test leaves scenes aside and covers destroying a component and a
 * destroy with a delay.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/Harness.h"
#include "tests/support/Probe.h"

using namespace engine;
using engine::testing::Harness;
using engine::testing::Probe;
using ::testing::ElementsAre;

namespace {

// A scene controller that takes a static instance field the way the game's controllers do.
class Director : public Behaviour {
 public:
  static Handle<Director> instance;
  void on_first_frame() override {
    // Taken only while the handle reads empty, so a controller in a reloaded scene can take the
    // field once the previous one is destroyed.
    if (!instance) instance = this;
  }
};
Handle<Director> Director::instance;

}  // namespace

TEST(CoreScenes, LoadByNameAndIndexAtEndOfFrameWithKeepAlive) {
  std::vector<std::string> j;
  Harness h;
  Engine& e = h.engine();
  int builds = 0;
  e.scenes().add(0, "Boot", [&](Engine& en) {
    ++builds;
    GameObject& keeper = en.create_object("Keeper");
    keeper.add_component<Probe>(j, "keeper");
    keeper.keep_alive();
    en.create_object("BootOnly").add_component<Probe>(j, "boot");
  });
  e.scenes().add(1, "Main_Menu",
                 [&](Engine& en) { en.create_object("Menu").add_component<Probe>(j, "menu"); });
  e.load_scene_now(0);
  EXPECT_EQ(e.active_scene_index(), 0);
  h.run_frames(1);
  // Drops the entries from building the scene and from its first frame, so that the journal below
  // holds just the frame in which the load is asked for.
  j.clear();

  auto& boot_probe = *e.find("BootOnly")->get_component<Probe>();
  bool menu_seen_during_frame = false;
  boot_probe.on_frame_do = [&] {
    Engine::current().load_scene("Main_Menu");
    menu_seen_during_frame = static_cast<bool>(Engine::current().find("Menu"));
  };
  h.run_frames(1);
  EXPECT_FALSE(menu_seen_during_frame) << "the load waits for the end of the frame";
  EXPECT_EQ(e.active_scene_name(), "Main_Menu");
  EXPECT_TRUE(e.find("Keeper"));
  EXPECT_FALSE(e.find("BootOnly"));
  // All three phases of the frame finish for both objects, also after the load was asked for in
  // the middle one; then the old scene is taken down and the new one gets its creation calls.
  EXPECT_THAT(j, ElementsAre("keeper:fixed", "boot:fixed", "keeper:frame", "boot:frame", "keeper:after",
                             "boot:after", "boot:disable", "boot:destroy", "menu:create", "menu:enable"))
      << "keep-alive object gets no second creation call";

  j.clear();
  e.load_scene(0);
  h.run_frames(1);
  EXPECT_EQ(builds, 2);
  // The first keeper has outlived both loads, the second Boot build adds another keeper and a
  // BootOnly, and Menu went with its scene: 2 + 1 = 3.
  EXPECT_EQ(e.find_all_with_tag("Untagged").size(), 3u)
      << "two keepers now (the scene built a new one) + boot";
}

TEST(CoreScenes, UnknownSceneIsAnErrorAndNothingLoads) {
  Harness h;
  h.engine().scenes().add(0, "Only", [](Engine& e) { e.create_object("Thing"); });
  h.engine().load_scene_now(0);
  h.engine().load_scene("Nope");
  h.engine().load_scene(7);
  h.run_frames(1);
  EXPECT_EQ(h.engine().active_scene_index(), 0);
  EXPECT_TRUE(h.engine().find("Thing"));
  // One line for the unknown name and one for the unknown index; neither request disturbs the
  // scene already loaded.
  EXPECT_EQ(h.log().error_lines().size(), 2u);
}

TEST(CoreScenes, StaticInstanceReadsEmptyAfterReloadAndIsTakenAgain) {
  Harness h;
  h.engine().scenes().add(2, "Game_Play",
                          [](Engine& e) { e.create_object("Director").add_component<Director>(); });
  h.engine().load_scene_now(2);
  h.run_frames(1);
  Director* first = Director::instance.get();
  ASSERT_NE(first, nullptr);

  h.engine().load_scene("Game_Play");
  h.run_frames(1);  // the load happens at the end of this frame
  // The new controller exists by now but has not had its first frame, so nothing has refilled the
  // field; the next frame does that.
  EXPECT_FALSE(Director::instance) << "refers to the destroyed controller of the previous load";
  h.run_frames(1);
  ASSERT_TRUE(Director::instance);
  EXPECT_EQ(Director::instance->object().name(), "Director");
  // The field is static and outlives this test's engine, so it is emptied before another test can
  // find it set.
  Director::instance.reset();
}

TEST(CoreScenes, BuilderFailureIsReportedAndTheGameGoesOn) {
  Harness h;
  h.engine().scenes().add(0, "Broken", [](Engine& e) {
    // Made before the throw to show that a failed build is not rolled back: the object is still
    // found a frame later.
    e.create_object("Half");
    throw std::runtime_error("missing level root");
  });
  h.engine().load_scene_now(0);
  h.run_frames(1);
  EXPECT_TRUE(h.log().contains("missing level root"));
  EXPECT_TRUE(h.engine().find("Half"));
}

// The builder may reshape what it makes: only what is still in the scene, active and not asked to go when the
// builder returns gets its creation calls, in the final hierarchy's order. The load hooks run first, while
// the old scene still exists.
TEST(CoreScenes, CreationCallsFollowTheSceneAsTheBuilderLeftIt) {
  std::vector<std::string> j;
  Harness h;
  Engine& e = h.engine();
  bool old_scene_seen_by_hook = false;
  // The hook also runs for the first load, when there is no "Old" yet and it stores false; a true
  // value at the end can therefore come only from the second load.
  e.add_scene_load_hook([&] { old_scene_seen_by_hook = static_cast<bool>(e.find("Old")); });
  h.load(0, "Old", [&](Engine& en) { en.create_object("Old").add_component<Probe>(j, "old"); });
  h.run_frames(1);
  j.clear();

  h.load(1, "New", [&](Engine& en) {
    GameObject& late_parent = en.create_object("LateParent");
    late_parent.add_component<Probe>(j, "late-parent");
    GameObject& moved = en.create_object("Moved");
    moved.add_component<Probe>(j, "moved");
    GameObject& dropped = en.create_object("Dropped");
    dropped.add_component<Probe>(j, "dropped");
    GameObject& sleeper = en.create_object("Sleeper");
    sleeper.add_component<Probe>(j, "sleeper");
    // Moved was created as a root after LateParent and now becomes its child, so its creation
    // calls come straight after its parent's.
    moved.set_parent(&late_parent);
    en.destroy(dropped);
    sleeper.set_active(false);
    // Starts out hidden by its inactive parent; moving it to the root makes it active before the
    // builder returns, so it gets its creation calls, last because it is the last root.
    GameObject& freed = sleeper.create_child("Freed");
    freed.add_component<Probe>(j, "freed");
    freed.set_parent(nullptr);
  });
  EXPECT_TRUE(old_scene_seen_by_hook);
  EXPECT_THAT(j, ElementsAre("old:disable", "old:destroy", "late-parent:create", "late-parent:enable",
                             "moved:create", "moved:enable", "freed:create", "freed:enable"));
  j.clear();
  h.run_frames(1);
  EXPECT_FALSE(e.find("Dropped"));
  EXPECT_THAT(j, ::testing::Not(::testing::Contains(::testing::HasSubstr("dropped"))))
      << "never created, so never told of its end";
}

TEST(CoreDestroy, ComponentAndDelayedDestroy) {
  std::vector<std::string> j;
  Harness h;
  GameObject& o = h.engine().create_object("O");
  auto& p = o.add_component<Probe>(j, "p");
  Handle<Probe> hp(p);
  // The request leaves the component alive until a frame has run, so the handle still reads as set
  // right after it.
  h.engine().destroy(p);
  EXPECT_TRUE(hp);
  h.run_frames(1);
  EXPECT_FALSE(hp);
  EXPECT_TRUE(Handle<GameObject>(o)) << "the object stays";

  GameObject& later = h.engine().create_object("Later");
  Handle<GameObject> hl(later);
  // At 0.02 s a frame the delay takes five frames: after four, 0.08 s have passed and the object
  // is still there; the fifth reaches 0.1 s.
  h.engine().destroy(later, 0.1f);
  h.run_frames(4);
  EXPECT_TRUE(hl);
  h.run_frames(1);
  EXPECT_FALSE(hl);
}
