/*
 * Checks how audio sources keep time, mix and end, by stepping a headless engine frame by frame.
 * Each test builds its own Harness, makes sources through a shared helper, calls them directly and
 * then runs frames. Calls such as play and pause show at once in the source's own state, while the
 * voice lists of the audio system and the silent device are read after a frame has mixed them.
 * Expected times follow from the 0.02 s frame, so changing that step means reworking the frame
 * counts.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Play-on-awake is switched off before the object is activated, so a source starts only when a
// test asks it to. The reference belongs to a component inside the engine: it must not be used
// after its object is destroyed or the Harness ends.
AudioSource& make_source(Engine& e, const char* name, std::shared_ptr<const AudioClip> clip,
                         bool loop = false) {
  GameObject& o = e.create_object(name);
  o.set_active(false);  // configured before it wakes, as a scene would have it
  auto& s = o.add_component<AudioSource>(std::move(clip));
  s.set_play_on_awake(false);
  s.set_loop(loop);
  o.set_active(true);
  return s;
}

// The cast is to a reference, so a device of another type throws std::bad_cast and fails the test
// instead of yielding a null pointer.
SilentAudioDevice& silent_device(Engine& e) {
  return dynamic_cast<SilentAudioDevice&>(e.service<AudioSystem>().device());
}

}  // namespace

TEST(AudioSourceTest, PlayPauseUnpauseStop) {
  Harness h;
  AudioSource& music = make_source(h.engine(), "Music", AudioClip::create("theme", 10.0f));
  EXPECT_FALSE(music.is_playing());

  music.play();
  EXPECT_TRUE(music.is_playing());
  // 10 frames x 0.02 s = 0.2 s.
  h.run_frames(10);
  EXPECT_NEAR(music.time(), 0.2, 1e-6);

  music.pause();
  EXPECT_FALSE(music.is_playing());
  h.run_frames(10);
  EXPECT_NEAR(music.time(), 0.2, 1e-6) << "a paused source holds its place";

  music.unpause();
  EXPECT_TRUE(music.is_playing());
  h.run_frames(5);
  EXPECT_NEAR(music.time(), 0.3, 1e-6);

  // Called while the source stands at 0.3 s, so the zero can only come from a restart. It is
  // compared exactly because the position is reset, not summed up.
  music.play();
  EXPECT_EQ(music.time(), 0.0) << "play restarts";
  music.stop();
  EXPECT_FALSE(music.is_playing());
  h.run_frames(1);
  EXPECT_EQ(music.time(), 0.0);

  // Frames still run at scale 0, but each adds no scaled time.
  h.engine().clock().scale = 0.0f;
  music.play();
  h.run_frames(5);
  EXPECT_EQ(music.time(), 0.0) << "sources run on scaled time";
}

TEST(AudioSourceTest, OneShotPlaysOverALoopWithoutStoppingIt) {
  Harness h;
  AudioSource& engine_hum = make_source(h.engine(), "Truck", AudioClip::create("engine", 1.0f), true);
  engine_hum.set_volume(0.8f);
  engine_hum.play();
  h.run_frames(10);

  engine_hum.play_one_shot(AudioClip::create("horn", 0.1f), 0.5f);
  EXPECT_EQ(engine_hum.one_shot_count(), 1);
  EXPECT_NEAR(engine_hum.time(), 0.2, 1e-6) << "the loop keeps its place";
  h.run_frames(1);
  const auto& heard = h.engine().service<AudioSystem>().voices();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].clip->name(), "engine");
  EXPECT_TRUE(heard[0].loop);
  EXPECT_EQ(heard[1].clip->name(), "horn");
  EXPECT_TRUE(heard[1].one_shot);
  EXPECT_FLOAT_EQ(heard[1].volume, 0.4f) << "source volume x one-shot scale";

  // With the frame above, six frames or 0.12 s have passed, just over the horn's 0.1 s.
  h.run_frames(5);
  EXPECT_EQ(engine_hum.one_shot_count(), 0) << "the one-shot ends by itself";
  EXPECT_TRUE(engine_hum.is_playing());
  // 10 + 1 + 5 + 50 = 66 frames, or 1.32 s; less one full loop of 1 s, that leaves 0.32 s.
  h.run_frames(50);  // past the end of the looped clip
  EXPECT_TRUE(engine_hum.is_playing());
  EXPECT_NEAR(engine_hum.time(), 0.32, 1e-4) << "1.32 s into a 1 s loop";
}

TEST(AudioSourceTest, ClipThatDoesNotLoopStopsAfterItsLength) {
  struct Case {
    float length;
    int frames;  // 0.02 s each
  };
  // A length between two frames ends on the later one: 0.03 s still plays after one frame (0.02)
  // and is over after two (0.04). For the exact multiples, rounding in the summed time must not
  // cost an extra frame.
  for (const Case c : {Case{0.1f, 5}, Case{0.5f, 25}, Case{0.03f, 2}}) {
    Harness h;
    AudioSource& s = make_source(h.engine(), "Beep", AudioClip::create("beep", c.length));
    s.play();
    h.run_frames(c.frames - 1);
    EXPECT_TRUE(s.is_playing()) << c.length;
    h.run_frames(1);
    EXPECT_FALSE(s.is_playing()) << c.length;
    EXPECT_EQ(s.time(), 0.0);
  }
}

TEST(AudioSourceTest, VolumeIsClampedAndTheDeviceHearsTheFinalGain) {
  Harness h;
  AudioSource& s = make_source(h.engine(), "Fx", AudioClip::create("brake", 5.0f));
  // Only the first pair names its type, which fixes the element type for the rest. NaN needs a
  // case of its own because it fails every ordered comparison, so a plain min/max clamp can let it
  // through.
  for (auto [in, out] : {std::pair{-1.0f, 0.0f},
                         {0.25f, 0.25f},
                         {2.0f, 1.0f},
                         {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    s.set_volume(in);
    EXPECT_EQ(s.volume(), out) << in;
  }

  // Source volume and master volume multiply: 0.5 x 0.5 = 0.25.
  s.set_volume(0.5f);
  h.engine().service<AudioSystem>().set_master_volume(0.5f);
  s.play();
  h.run_frames(1);
  ASSERT_EQ(silent_device(h.engine()).voices().size(), 1u);
  EXPECT_FLOAT_EQ(silent_device(h.engine()).voices()[0].volume, 0.25f);
  s.set_mute(true);
  h.run_frames(1);
  EXPECT_EQ(silent_device(h.engine()).voices()[0].volume, 0.0f) << "a muted voice keeps playing silently";
}

TEST(AudioSourceTest, SourceOnAnInactiveObjectIsSilent) {
  Harness h;
  auto horn = AudioClip::create("horn", 1.0f);
  AudioSource& s = make_source(h.engine(), "Parked", AudioClip::create("idle", 2.0f), true);
  s.object().set_active(false);
  s.play();
  // One-shots are held to the same rule as the main clip, so both are tried before looking at the
  // device.
  s.play_one_shot(horn);
  EXPECT_FALSE(s.is_playing());
  h.run_frames(2);
  EXPECT_TRUE(silent_device(h.engine()).voices().empty());

  s.object().set_active(true);
  s.play();
  EXPECT_TRUE(s.is_playing());
  s.object().set_active(false);
  EXPECT_FALSE(s.is_playing()) << "leaving the active hierarchy stops the source";

  // The object has been active before, so this covers starting on a return, not just on the first
  // awakening. No frame is needed in between.
  s.set_play_on_awake(true);
  s.object().set_active(true);
  EXPECT_TRUE(s.is_playing()) << "plays on awake when it comes back";
}

TEST(AudioSourceTest, SilentDeviceSeesVoicesStartAndStopInOrder) {
  Harness h;
  Engine& e = h.engine();
  AudioSource& music = make_source(e, "Music", AudioClip::create("theme", 30.0f), true);
  AudioSource& click = make_source(e, "Click", AudioClip::create("click", 0.04f));
  h.run_frames(1);
  SilentAudioDevice& device = silent_device(e);
  EXPECT_TRUE(device.voices().empty());

  // The later-created source is played first, so the order checked below cannot come from the
  // order of the play calls.
  click.play();
  music.play();
  h.run_frames(1);
  ASSERT_EQ(device.voices().size(), 2u);
  EXPECT_EQ(device.voices()[0].clip->name(), "theme") << "sources in creation order";
  EXPECT_EQ(device.voices()[1].clip->name(), "click");
  // Kept now because the entry leaves the device's list once the click ends, after its second
  // frame (0.04 s).
  const std::uint64_t click_voice = device.voices()[1].voice;

  h.run_frames(1);
  ASSERT_EQ(device.voices().size(), 1u) << "the click has ended";
  EXPECT_EQ(device.stopped(), std::vector<std::uint64_t>{click_voice});

  music.pause();
  h.run_frames(1);
  EXPECT_TRUE(device.voices().empty()) << "paused voices are left out";
  music.unpause();
  music.play();
  click.play();
  h.run_frames(1);
  EXPECT_EQ(device.start_count("theme"), 2) << "a restart is a new voice";
  EXPECT_EQ(device.start_count("click"), 2);
  // One mix for each of the five frames run, including those with nothing to hear.
  EXPECT_EQ(device.mix_count(), 5);
}

TEST(AudioSourceTest, EveryWayToStartSoundingIsHeardAndGoneSourcesLeaveTheCount) {
  Harness h;
  Engine& e = h.engine();
  AudioSource& first = make_source(e, "First", AudioClip::create("first", 0.04f));
  AudioSource& second = make_source(e, "Second", AudioClip::create("second", 10.0f), true);
  AudioSystem& audio = e.service<AudioSystem>();
  SilentAudioDevice& device = silent_device(e);
  // Reads the device afresh at each call, so it gives the voices of the latest frame in the
  // device's order.
  auto heard = [&] {
    std::vector<std::string> names;
    for (const VoiceState& v : device.voices()) names.push_back(v.clip->name());
    return names;
  };

  second.play();
  h.run_frames(1);
  // Paused at 0.02 s. The four frames until it is unpaused must add nothing, so one more frame
  // brings it to 0.04 s, not 0.12 s.
  second.pause();
  first.play_one_shot(AudioClip::create("chirp", 0.04f));
  h.run_frames(1);
  EXPECT_THAT(heard(), ::testing::ElementsAre("chirp")) << "a one-shot on a silent source";
  h.run_frames(3);
  EXPECT_TRUE(heard().empty());

  second.unpause();
  first.play();
  h.run_frames(1);
  EXPECT_THAT(heard(), ::testing::ElementsAre("first", "second"))
      << "unpaused, and played again after it ended";
  EXPECT_NEAR(second.time(), 0.04, 1e-6) << "moved on only while it sounded";

  EXPECT_EQ(audio.source_count(), 2);
  e.destroy(first.object());
  // The count is read only after frames have run, so that the destroyed object is gone by then.
  h.run_frames(2);
  EXPECT_EQ(audio.source_count(), 1);
  EXPECT_THAT(heard(), ::testing::ElementsAre("second"));
}
