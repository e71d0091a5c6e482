// The store is flushed when the app is paused, when a scene loads and when the app quits.

#include <gtest/gtest.h>

#include <functional>

#include "platform/prefs/PreferenceStore.h"
#include "tests/support/Harness.h"

namespace {

// Each event runs against a fresh harness with its own prefs.json, so no pass sees values saved by
// another. The tests change a value in a registered store, fire an engine event and then look at
// the dirty flag. A second store opened on the same path shows what really reached the disk, apart
// from the values the first one holds in memory.
struct EngineEvent {
  const char* name;
  std::function<void(engine::testing::Harness&)> trigger;
};

}  // namespace

TEST(PreferenceStoreEngine, FlushedOnPauseSceneLoadAndQuit) {
  const EngineEvent events[] = {
      {"pause", [](engine::testing::Harness& h) { h.pause(); }},
      {"scene load",
       [](engine::testing::Harness& h) {
         h.engine().load_scene(1);
         h.run_frames(1);
       }},
      {"quit", [](engine::testing::Harness& h) { h.engine().quit(); }},
  };
  for (const auto& event : events) {
    SCOPED_TRACE(event.name);
    engine::testing::Harness h;
    h.engine().scenes().add(1, "Next", [](engine::Engine&) {});
    const auto file = h.data_dir() / "prefs.json";
    engine::PreferenceStore store(file);
    engine::PreferenceStore::set_current(&store);
    engine::PreferenceStore::flush_on_engine_events(h.engine());
    store.set_int("level", 4);
    h.run_frames(2);
    // A key that was never saved reads as 0, so 0 here means the 4 is still only in memory.
    EXPECT_EQ(engine::PreferenceStore(file).get_int("level"), 0) << "not flushed by plain frames";
    event.trigger(h);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(engine::PreferenceStore(file).get_int("level"), 4);
    // The registered pointer refers to a local that is destroyed before the harness, so it must be
    // cleared first.
    engine::PreferenceStore::set_current(nullptr);
  }
}

TEST(PreferenceStoreEngine, ResumeDoesNotFlush) {
  engine::testing::Harness h;
  const auto file = h.data_dir() / "prefs.json";
  engine::PreferenceStore store(file);
  engine::PreferenceStore::set_current(&store);
  engine::PreferenceStore::flush_on_engine_events(h.engine());
  store.set_int("Points", 7);
  h.resume();
  EXPECT_TRUE(store.dirty());
  engine::PreferenceStore::set_current(nullptr);
}
