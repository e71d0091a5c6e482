#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/ParticleEmitter.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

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
  EXPECT_NEAR(sparks.particle_count(), 10, 1);
  for (const Particle& p : sparks.particles())
    EXPECT_LT(glm::distance(p.position, math::Vec3(10.0f, 2.0f, 0.0f)), 2.0f) << "spawned at the emitter";

  sparks.stop();
  int live = sparks.particle_count();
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
  EXPECT_FALSE(sparks.is_playing());
  EXPECT_EQ(sparks.particle_count(), 0);
  sparks.play();
  EXPECT_FALSE(sparks.is_playing()) << "play on an inactive object does nothing";
}

TEST(RenderParticles, SameSeedSameParticles) {
  auto run = [] {
    Harness h;
    ParticleEmitter& sparks = make_sparks(h.engine(), true);
    h.run_frames(8);
    std::vector<math::Vec3> out;
    for (const Particle& p : sparks.particles()) out.push_back(p.position);
    return out;
  };
  const auto first = run();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, run());
}
