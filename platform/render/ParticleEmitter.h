#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"

namespace engine {

// One live particle, in world space.
struct Particle {
  math::Vec3 position{0.0f};
  math::Vec3 velocity{0.0f};
  math::Vec4 colour{1.0f};
  float size = 0.1f;
  float age = 0.0f;
  float lifetime = 1.0f;
};

// How an emitter spawns and moves its particles.
struct ParticleSettings {
  float emission_rate = 10.0f;  // particles per second while playing
  float lifetime = 1.0f;        // seconds
  float start_speed = 1.0f;     // metres per second along the object's up axis (negative: down)
  float spread = 0.2f;          // 0 = straight along the axis, 1 = any direction
  float gravity = 0.0f;         // multiple of 9.81 m/s² downwards
  float shape_radius = 0.0f;    // particles start anywhere inside this sphere around the object
  float start_size = 0.1f;
  math::Vec4 start_colour{1.0f};
  int max_particles = 1000;
  bool looping = true;  // otherwise emission stops after `duration`
  float duration = 5.0f;
};

// A particle effect with a small simulation of its own, so the renderer has particles to draw and tests can
// see them. The kind names the look for the renderer; the settings start at the plain defaults. Particles
// live in world space: moving the emitter does not drag live particles along. Spawning draws from the
// engine's seeded random source, so a run is repeatable. Time is the frame's scaled time: a paused game
// freezes its effects.
class ParticleEmitter : public Behaviour {
 public:
  explicit ParticleEmitter(std::string kind = "sparks");

  const std::string& kind() const { return kind_; }
  // Changes the look's name only; settings stay as they are.
  void set_kind(std::string kind) { kind_ = std::move(kind); }
  ParticleSettings& settings() { return settings_; }
  const ParticleSettings& settings() const { return settings_; }

  // Starts emitting. Does nothing on an object that is not active in the hierarchy or while disabled.
  void play();
  // Stops emitting; live particles run out their lifetime.
  void stop();
  // Removes every live particle at once.
  void clear();
  // Spawns `count` particles now (a burst), playing or not.
  void emit(int count);
  bool is_playing() const { return playing_; }
  // Playing, or particles still alive.
  bool is_alive() const { return playing_ || !particles_.empty(); }

  // Plays when enabled (the default).
  bool play_on_awake() const { return play_on_awake_; }
  void set_play_on_awake(bool play) { play_on_awake_ = play; }

  int particle_count() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void on_enable() override;
  void on_disable() override;
  void on_frame() override;

  // One simulation step of `dt` seconds (on_frame runs it with the frame's scaled delta).
  void simulate(float dt);

 private:
  void spawn();

  std::string kind_;
  ParticleSettings settings_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool play_on_awake_ = true;
  float emit_accumulator_ = 0.0f;
  float elapsed_ = 0.0f;
};

}  // namespace engine
