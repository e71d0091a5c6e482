// The mixer behind the window's sound: voices at their volumes, stops without clicks, the engine's pitch.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "presenter/Mixer.h"
#include "presenter/Synth.h"

namespace presenter {
namespace {

// At this rate 4800 frames last 0.1 s and 2048 frames about 43 ms.
constexpr int kRate = 48000;

// The id ties a voice to the same one in later updates, so a test that reuses an id changes a
// running voice instead of starting another.
engine::VoiceState voice(std::uint64_t id, std::shared_ptr<const engine::AudioClip> clip, float volume,
                         bool loop = true) {
  engine::VoiceState v;
  v.voice = id;
  v.clip = std::move(clip);
  v.volume = volume;
  v.loop = loop;
  return v;
}

// Left channel of `frames` frames.
std::vector<float> pull(Mixer& mixer, int frames) {
  // The mixer writes left and right interleaved, so the left samples sit at the even indices.
  // Rendering moves the voices on, which lets a test drop a pull to skip time.
  std::vector<float> stereo(static_cast<std::size_t>(frames) * 2);
  mixer.render(stereo.data(), frames);
  std::vector<float> left(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    left[static_cast<std::size_t>(i)] = stereo[static_cast<std::size_t>(2 * i)];
  return left;
}

// Needs at least one sample, since the sum is divided by the count.
float rms(const std::vector<float>& s) {
  double sum = 0.0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Only upward crossings count, so a plain tone gives one per cycle, and one second of samples
// gives its frequency in Hz.
int rising_zero_crossings(const std::vector<float>& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;
  return n;
}

TEST(Mixer, VoicesSoundAtTheirVolumesAndStopWithoutLingering) {
  const auto tone = engine::AudioClip::create("tone", 2.0f, 440.0f);
  Mixer mixer(kRate);
  mixer.update({voice(1, tone, 0.2f)}, 0.0f);
  pull(mixer, 2048);  // past the fade-in
  const float loud = rms(pull(mixer, 4800));
  mixer.update({voice(1, tone, 0.05f)}, 0.0f);
  pull(mixer, 2048);
  const float quiet = rms(pull(mixer, 4800));
  // 0.05 / 0.2 = 0.25; taking the ratio cancels the tone's own level.
  EXPECT_NEAR(quiet / loud, 0.25f, 0.02f);

  mixer.update({}, 0.0f);  // the engine no longer reports it: stopped
  // The fade-out gets these frames; after them the output must be exactly zero and the voice gone.
  pull(mixer, 2048);
  EXPECT_EQ(rms(pull(mixer, 4800)), 0.0f);
  EXPECT_EQ(mixer.active_voices(), 0);
}

TEST(Mixer, OneShotPlaysOnceEvenWhileStillReported) {
  const auto click = engine::AudioClip::create("ui_click", 0.1f);
  Mixer mixer(kRate);
  // The clip lasts 0.1 s, so the first pull of 4800 frames spans all of it.
  mixer.update({voice(7, click, 1.0f, false)}, 0.0f);
  EXPECT_GT(rms(pull(mixer, 4800)), 0.01f);
  pull(mixer, 4800);                                   // past its end
  // The same id is still in the list after its clip has ended, and that must not start it again.
  mixer.update({voice(7, click, 1.0f, false)}, 0.0f);  // reported a frame late
  EXPECT_EQ(rms(pull(mixer, 4800)), 0.0f);
}

TEST(Mixer, EngineToneRisesWithTheVehiclesSpeed) {
  const auto engine_clip = engine::AudioClip::create("truck_engine", 1.0f, 60.0f);
  Mixer mixer(kRate);
  const auto crossings_at = [&](float speed) {
    // Both speeds go to the same voice 3, so its pitch changes while it plays. The first 4800
    // frames are dropped to let it settle, then a full second is counted.
    mixer.update({voice(3, engine_clip, 0.3f)}, speed);
    pull(mixer, 4800);
    return rising_zero_crossings(pull(mixer, kRate));
  };
  const int idle = crossings_at(0.0f);
  const int fast = crossings_at(80.0f);
  EXPECT_GT(fast, idle * 2) << "idle " << idle << ", 80 km/h " << fast;
  EXPECT_FLOAT_EQ(Mixer::engine_pitch(-80.0f), Mixer::engine_pitch(80.0f)) << "reversing revs the same";
}

TEST(Synth, ClipNamesPickTheirSounds) {
  struct Case {
    const char* name;
    float frequency;
    SoundKind kind;
  };
  // With a name that matches no sound, the frequency decides: "something" at 330 Hz is a tone, at
  // 0 a blip.
  const Case cases[] = {
      {"EngineLoop", 0.0f, SoundKind::Engine},  {"brake_squeal", 0.0f, SoundKind::Brake},
      {"turn_beep", 0.0f, SoundKind::Beep},     {"traffic_hit", 0.0f, SoundKind::Hit},
      {"Fireworks", 0.0f, SoundKind::Firework}, {"rain", 0.0f, SoundKind::Rain},
      {"saw_cut", 0.0f, SoundKind::Saw},        {"ui_click", 0.0f, SoundKind::Click},
      {"menu_music", 0.0f, SoundKind::Music},   {"something", 330.0f, SoundKind::Tone},
      {"something", 0.0f, SoundKind::Blip},
  };
  for (const Case& c : cases) EXPECT_EQ(sound_kind(c.name, c.frequency), c.kind) << c.name;

  // Every sound is audible, in range, and as long as its clip.
  for (const Case& c : cases) {
    const auto clip = engine::AudioClip::create(c.name, 0.5f, c.frequency);
    const std::vector<float> samples = synthesize(*clip, kRate);
    // Half a second is 24000 samples, give or take 1440.
    EXPECT_NEAR(static_cast<float>(samples.size()) / kRate, 0.5f, 0.03f) << c.name;
    EXPECT_GT(rms(samples), 0.005f) << c.name;
    // ASSERT ends the test at the first sample out of range, where EXPECT could report thousands.
    for (float s : samples) ASSERT_LE(std::fabs(s), 1.0f) << c.name;
  }
}

}  // namespace
}  // namespace presenter
