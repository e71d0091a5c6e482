/*
 * Checks the life of emitted particles: starting, draining after stop, clearing on deactivation,
 * and giving the same result on each run. The tests share make_sparks and advance time only
 * through run_frames, at 0.02 s a frame. The last test compares runs that read the particle list
 * at different frames, which must not change positions, ages or counts.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/ParticleEmitter.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// The object stays inactive while the emitter is added and set up, because activating it is what
// starts play on awake. At 50 particles per second living 0.5 s, about 25 are alive at once.
ParticleEmitter& make_sparks(Engine& e, bool play_on_awake) {
  GameObject& o = e.create_object("Saw");
  o.set_position({10.0f, 2.0f, 0.0f});
  o.set_active(false);
  auto& emitter = o.add_component<ParticleEmitter>("sparks");
  emitter.set_play_on_awake(play_on_awake);
  emitter.settings().emission_rate = 50.0f;
  emitter.settings().lifetime = 0.5f;
  o.set_active(true);
  return emitter;
}

}  // namespace

TEST(RenderParticles, PlayingEmitterHasParticlesNearItAndAStoppedOneDrains) {
  Harness h;
  ParticleEmitter& sparks = make_sparks(h.engine(), false);
  h.run_frames(10);
  EXPECT_FALSE(sparks.is_playing());
  EXPECT_EQ(sparks.particle_count(), 0);

  sparks.play();
  h.run_frames(10);  // 0.2 s at 50 per second
  EXPECT_TRUE(sparks.is_playing());
  // One particle per frame is due, so ten frames give ten. The margin of one allows for a fraction
  // left over at either end.
  EXPECT_NEAR(sparks.particle_count(), 10, 1);
  for (const Particle& p : sparks.particles())
    EXPECT_LT(glm::distance(p.position, math::Vec3(10.0f, 2.0f, 0.0f)), 2.0f) << "spawned at the emitter";

  sparks.stop();
  int live = sparks.particle_count();
  // 26 frames are 0.52 s, just over the 0.5 s lifetime. Since live is updated each time, the count
  // may not rise from any frame to the next.
  for (int frame = 0; frame < 26; ++frame) {  // a little past the lifetime
    h.run_frames(1);
    EXPECT_LE(sparks.particle_count(), live) << "no new particles once stopped";
    live = sparks.particle_count();
  }
  EXPECT_EQ(sparks.particle_count(), 0);
  EXPECT_FALSE(sparks.is_alive());
}

TEST(RenderParticles, PlaysOnAwakeAndDeactivationClears) {
  Harness h;
  ParticleEmitter& sparks = make_sparks(h.engine(), true);
  EXPECT_TRUE(sparks.is_playing());
  h.run_frames(5);
  EXPECT_GT(sparks.particle_count(), 0);

  sparks.object().set_active(false);
  // Deactivating stops and clears at once, without running a frame, whereas stop() lets the live
  // particles age out.
  EXPECT_FALSE(sparks.is_playing());
  EXPECT_EQ(sparks.particle_count(), 0);
  sparks.play();
  EXPECT_FALSE(sparks.is_playing()) << "play on an inactive object does nothing";
}

TEST(RenderParticles, SameSeedSameParticles) {
  auto run = [] {
    // Each run gets a fresh engine, so state carried over from the first would show up as a
    // difference in the second.
    Harness h;
    ParticleEmitter& sparks = make_sparks(h.engine(), true);
    h.run_frames(8);
    std::vector<math::Vec3> out;
    for (const Particle& p : sparks.particles()) out.push_back(p.position);
    return out;
  };
  const auto first = run();
  // Two empty lists would compare equal, so the first run must have particles.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, run());
}

// Particles are moved only when looked at: whenever and however often they are looked at, what is seen must
// be what moving every particle at every frame gives, to the bit, also when the settings change under live
// particles (a later, shorter lifetime runs younger particles out before older ones).
TEST(RenderParticles, WhatIsSeenDoesNotDependOnWhenItIsLookedAt) {
  struct Seen {
    std::vector<int> counts;
    std::vector<Particle> last;
  };
  auto run = [](int look_every) {
    Harness h;
    ParticleEmitter& sparks = make_sparks(h.engine(), true);
    Seen seen;
    for (int frame = 1; frame <= 60; ++frame) {
      // Changed before the frame is run, so it applies from this frame on. A particle born at 0.18
      // s with the old lifetime lasts to 0.68 s, while one born at 0.2 s with the new one is gone
      // by 0.5 s.
      if (frame == 10) {
        sparks.settings().gravity = 0.3f;
        sparks.settings().lifetime = 0.3f;
      }
      if (frame == 20) sparks.emit(5);
      if (frame == 30) sparks.settings().lifetime = 0.8f;
      if (frame == 45) sparks.stop();
      h.run_frames(1);
      seen.counts.push_back(sparks.particle_count());
      if (look_every > 0 && frame % look_every == 0) (void)sparks.particles();
      if (frame == 40) seen.last = sparks.particles();  // mid-run, with groups of both lifetimes alive
    }
    // Appended after the snapshot from frame 40, so last covers the middle and the end of the run.
    for (const Particle& p : sparks.particles()) seen.last.push_back(p);
    return seen;
  };
  const Seen every_frame = run(1);
  ASSERT_GT(every_frame.last.size(), 20u);
  // 0 skips the periodic look. With 7 the looks fall at frames 7, 14, 21 and so on, so the changes
  // at 10, 20, 30 and 45 come between two looks.
  for (int look_every : {0, 3, 7}) {
    SCOPED_TRACE(look_every);
    const Seen other = run(look_every);
    EXPECT_EQ(other.counts, every_frame.counts);
    ASSERT_EQ(other.last.size(), every_frame.last.size());
    for (std::size_t i = 0; i < other.last.size(); ++i) {
      const Particle& a = other.last[i];
      const Particle& b = every_frame.last[i];
      EXPECT_EQ(a.position, b.position) << i;
      EXPECT_EQ(a.velocity, b.velocity) << i;
      EXPECT_EQ(a.age, b.age) << i;
      EXPECT_EQ(a.lifetime, b.lifetime) << i;
    }
  }
}
