// Recording a run and playing it back on a fresh engine: the same inputs reach the same states, and an input
// changed in the file is caught at the first digest after it, naming the object that went astray.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Random.h"
#include "platform/input/InputState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/ui/UiInput.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

// Pushes its crate while "w" is held (harder with a random kick), and counts the UI presses in the store.
class Pusher : public Behaviour {
 public:
  void on_fixed_step() override {
    if (!input_) input_ = &engine().service<InputState>();
    if (input_->key("w"))
      object().get_component<RigidBody>()->add_force({Random::range(1.0f, 3.0f), 0.0f, 0.0f});
  }
  void on_frame() override {
    if (input_ && input_->mouse_button_down(0))
      PreferenceStore::current().set_int("clicks", PreferenceStore::current().get_int("clicks") + 1);
  }

 private:
  Engine& engine() { return Engine::current(); }
  InputState* input_ = nullptr;
};

void build(Engine& e) {
  GameObject& ground = e.create_object("Ground");
  ground.set_position({0.0f, -0.5f, 0.0f});
  ground.add_component<BoxCollider>(math::Vec3(400.0f, 1.0f, 40.0f));
  GameObject& crate = e.create_object("Crate");
  crate.set_position({0.0f, 0.5f, 0.0f});
  crate.add_component<RigidBody>(1.0f);
  crate.add_component<BoxCollider>(math::Vec3(1.0f));
  crate.add_component<Pusher>();
  e.create_object("Sign").set_position({5.0f, 2.0f, 0.0f});
}

// The inputs of the recorded run, fed between frames as the window would feed them.
void play_inputs(testing::Harness& h) {
  auto& input = h.engine().service<InputState>();
  h.run_frames(10);
  input.set_key("W", true);
  h.run_frames(60);
  input.set_mouse_position({100.0f, 100.0f});
  input.set_mouse_button(0, true);
  h.run_frames(1);
  input.set_mouse_button(0, false);
  h.run_frames(49);
  input.set_key("w", false);
  h.engine().service<UiInput>().press({10.0f, 10.0f});  // nothing under it; still an input
  h.run_frames(80);
}

ReplayFile record() {
  testing::Harness h(EngineConfig{.seed = 11});
  ReplayHeader header;
  header.build = "test";
  header.fps = 50;
  header.mode = "headless";
  header.window_width = 1280;
  header.window_height = 720;
  h.engine().service<ReplayRecorder>().start(header);
  h.load(0, "Yard", build);
  play_inputs(h);
  return h.engine().service<ReplayRecorder>().replay();
}

struct Played {
  std::optional<ReplayPlayer::Mismatch> mismatch;
  std::size_t checked = 0;
  std::int64_t frames = 0;
};

Played replay(ReplayFile file) {
  testing::Harness h(EngineConfig{.seed = 11});
  auto& player = h.engine().service<ReplayPlayer>();
  player.play(std::move(file), nullptr);
  h.load(0, "Yard", build);
  while (player.step()) {
  }
  return {player.mismatch(), player.digests_checked(), player.frames_run()};
}

TEST(RecordAndReplayTest, TheSameInputsReachTheSameStates) {
  const ReplayFile file = record();
  EXPECT_EQ(file.end_frame, 200);
  ASSERT_EQ(file.digests.size(), 4u);
  EXPECT_FALSE(file.digests[1].changed.empty()) << "the crate moved between the first two digests";

  // Through the file's text, as a replay travels.
  const Played played = replay(ReplayFile::parse(file.format(), "test"));
  EXPECT_FALSE(played.mismatch) << played.mismatch->frame << ": " << played.mismatch->what;
  EXPECT_EQ(played.checked, 4u);
  EXPECT_EQ(played.frames, 200);
}

TEST(RecordAndReplayTest, AChangedInputIsReportedAtTheFirstDigestAfterIt) {
  const ReplayFile file = record();
  // Each case moves one recorded input, and names the frame and what the replay must blame.
  struct Case {
    const char* name;
    std::function<void(ReplayFile&)> change;
    std::int64_t frame;
    const char* blamed;
  };
  const Case cases[] = {
      {"the key let go later",
       [](ReplayFile& f) {
         for (ReplayFrame& fr : f.frames)
           if (fr.frame == 121) fr.frame = 131, fr.events[0] = ReplayJson::array({"k", "w", false});
       },
       150, "/Crate"},
      {"a click that never happened",
       [](ReplayFile& f) {
         for (ReplayFrame& fr : f.frames)
           for (ReplayJson& e : fr.events)
             if (e[0] == "mb" && e[2] == true) e[2] = false;
       },
       100, "store"},
      {"the key pressed before the first digest",
       [](ReplayFile& f) {
         for (ReplayFrame& fr : f.frames)
           if (fr.frame == 11) fr.frame = 5;
       },
       50, "/Crate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayFile changed = file;
    c.change(changed);
    std::stable_sort(changed.frames.begin(), changed.frames.end(),
                     [](const ReplayFrame& a, const ReplayFrame& b) { return a.frame < b.frame; });
    const Played played = replay(ReplayFile::parse(changed.format(), "test"));
    ASSERT_TRUE(played.mismatch);
    EXPECT_EQ(played.mismatch->frame, c.frame);
    EXPECT_NE(played.mismatch->what.find(c.blamed), std::string::npos) << played.mismatch->what;
    EXPECT_EQ(played.frames, c.frame) << "it stops at the mismatch";
  }
}

}  // namespace
}  // namespace engine
