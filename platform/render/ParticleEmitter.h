#pragma once

#include <cstdint>
#include <deque>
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
  bool is_alive() const { return playing_ || particle_count() > 0; }

  // Plays when enabled (the default).
  bool play_on_awake() const { return play_on_awake_; }
  void set_play_on_awake(bool play) { play_on_awake_ = play; }

  int particle_count() const { return static_cast<int>(particles_.size() - spent_front_); }
  // Every live particle, oldest first, moved up to the last step.
  const std::vector<Particle>& particles() const {
    catch_up();
    return particles_;
  }

  void on_enable() override;
  void on_disable() override;
  void on_frame() override;

  // One simulation step of `dt` seconds (on_frame runs it with the frame's scaled delta).
  void simulate(float dt);

 private:
  void spawn();
  // Particles spawned between two steps age alike, so a step ages each such group once and finds the ones
  // that run out by group; the particles themselves are moved through the steps they missed only when
  // someone looks at them (a run that draws nothing never does). The figures are those of moving every
  // particle at every step, to the bit: the same additions in the same order. A group is one entry in each
  // of the four lists below, which are kept apart so that a step ages every group in one tight pass.
  struct Groups {
    std::vector<std::size_t> count;
    std::vector<float> age;
    std::vector<float> shortest_lifetime;  // among its particles that can run out
    std::vector<std::uint64_t> moved_to;   // the particles have been moved through the steps before this one
    std::size_t size() const { return count.size(); }
    void push(std::uint64_t step);
    void erase(std::size_t begin, std::size_t end);
    void clear() { erase(0, size()); }
  };
  struct Step {
    float dt = 0.0f;
    math::Vec3 fall{0.0f};
  };
  // Moves every particle through the steps it missed and drops the run-out ones kept at the front.
  void catch_up() const;
  // Removes the particles of group `index` (starting at particle `first`) that have run out; false when
  // none of the group is left, with `first` then where the next group starts.
  bool run_out(std::size_t index, std::size_t& first);

  std::string kind_;
  ParticleSettings settings_;
  mutable std::vector<Particle> particles_;
  mutable std::size_t spent_front_ = 0;  // run-out particles at the front, not yet removed
  mutable Groups groups_;  // oldest first from first_group_, covering the live particles in order
  mutable std::size_t first_group_ = 0;   // groups before it have run out, not yet removed
  bool open_group_ = false;               // no step since the newest group began: spawns join it
  mutable std::deque<Step> steps_;        // the steps some group has not been moved through
  mutable std::uint64_t first_step_ = 0;  // the number of steps_.front()
  std::uint64_t step_count_ = 0;
  bool playing_ = false;
  bool play_on_awake_ = true;
  float emit_accumulator_ = 0.0f;
  float elapsed_ = 0.0f;
};

}  // namespace engine
