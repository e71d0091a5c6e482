/*
 * Boots a loading scene in the test harness and follows it frame by frame into the menu scene. The
 * helpers register the menu as scene 1 and load scene 0 with its four components; each test then
 * steps frames and reads the preferences, the tweens and the active scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/PersistentObject.h"
#include "frontend/PluginManager.h"
#include "frontend/SceneLoad.h"
#include "frontend/SceneLoader.h"
#include "frontend/splash.h"
#include "platform/core/Engine.h"
#include "tests/support/Harness.h"

namespace {

constexpr int kFramesPerSecond = 50;

void add_menu_scene(engine::testing::Harness& h) {
  h.engine().scenes().add(1, "Main_Menu", [](engine::Engine& e) { e.create_object("Menu"); });
}

void load_loading_scene(engine::testing::Harness& h) {
  h.load(0, "Loading", [](engine::Engine& e) {
    e.create_object("Loader").add_component<SceneLoader>();
    e.create_object("Logo").add_component<splash>();
    e.create_object("Plugins").add_component<PluginManager>();
    e.create_object("Keeper").add_component<PersistentObject>();
  });
}

TEST(BootFlow, ColdStartMarksTheMenuEntryAndOpensTheMenuAfterFiveSecondsOfGameTime) {
  struct Case {
    float time_scale;
    int frames_to_menu;  // after the loading scene's first frame
  };
  for (const Case& c : {Case{1.0f, 5 * kFramesPerSecond}, Case{0.5f, 10 * kFramesPerSecond}}) {
    SCOPED_TRACE(c.time_scale);
    // A static flag outlives the harness, so a value left by the previous case would let the check
    // below pass by itself.
    splash::ISFROMSLPASH = false;
    engine::testing::Harness h;
    add_menu_scene(h);
    load_loading_scene(h);
    // At scale 0.5 a frame adds half as much game time, so the same five seconds take 500 frames
    // instead of 250.
    h.engine().clock().scale = c.time_scale;
    EXPECT_FALSE(h.prefs().has_key("IsFromSplash"));

    h.run_frames(1);
    EXPECT_EQ(h.prefs().get_int("IsFromSplash"), 1);
    EXPECT_TRUE(splash::ISFROMSLPASH);

    // Stops one frame short, so the switch is pinned to an exact frame.
    h.run_frames(c.frames_to_menu - 1);
    EXPECT_EQ(h.engine().active_scene_index(), 0);
    h.run_frames(1);
    EXPECT_EQ(h.engine().active_scene_name(), "Main_Menu");
    EXPECT_TRUE(h.engine().find("Menu"));
    EXPECT_TRUE(h.engine().find("Plugins")) << "kept alive from creation";
    EXPECT_TRUE(h.engine().find("Keeper")) << "kept alive from its first frame";
    EXPECT_FALSE(h.engine().find("Loader"));
    EXPECT_FALSE(h.engine().find("Logo"));
    EXPECT_TRUE(h.log().error_lines().empty());
  }
}

TEST(BootFlow, StopsOnlyTheTweensRunningAtItsFirstFrameWithoutCompletingThem) {
  // Declared before the harness and so destroyed after it, because the tween callbacks hold
  // references to these locals.
  float early = -1.0f, late = -1.0f;
  bool early_completed = false;
  engine::testing::Harness h;
  add_menu_scene(h);
  load_loading_scene(h);
  auto& tweens = h.engine().tweens();
  engine::Tween start_up;
  start_up.duration = 2.0f;
  start_up.apply = [&](float t) { early = t; };
  start_up.on_complete = [&] { early_completed = true; };
  const auto early_id = tweens.add(start_up);

  h.run_frames(1);
  EXPECT_FALSE(tweens.running(early_id));
  const auto late_id = tweens.value(0.0f, 1.0f, 2.0f, [&](float v) { late = v; });
  // One second is half of the late tween's duration, and well before the loading scene gives way
  // to the menu.
  h.run_frames(kFramesPerSecond);

  EXPECT_FALSE(early_completed);
  EXPECT_LT(early, 1.0f);
  EXPECT_TRUE(tweens.running(late_id));
  EXPECT_GT(late, 0.4f);
}

TEST(BootFlow, SceneLoadOpensTheMenuAtOnceWithoutMarkingAColdStart) {
  engine::testing::Harness h;
  add_menu_scene(h);
  h.load(0, "Loading", [](engine::Engine& e) { e.create_object("Quick").add_component<SceneLoad>(); });

  h.run_frames(1);
  EXPECT_EQ(h.engine().active_scene_index(), 1);
  EXPECT_FALSE(h.prefs().has_key("IsFromSplash"));
}

}  // namespace
