/*
 * Turns a kind name into emitter settings and attaches emitters that use them. The emitter is
 * created on the object first, then takes the settings looked up for the same kind.
 */
#include "effects/ParticlePresets.h"

namespace effects {

// Starts from default settings and overrides just the fields a kind names, so the others follow
// the engine's defaults: snow, for example, leaves gravity and start_size alone. The match is
// exact, so "Rain" gets plain defaults.
engine::ParticleSettings particle_preset(const std::string& kind) {
  engine::ParticleSettings s;
  if (kind == "rain") {
    s.emission_rate = 200.0f;
    s.lifetime = 1.5f;
    s.start_speed = -12.0f;
    s.spread = 0.02f;
    s.shape_radius = 20.0f;
    s.start_size = 0.05f;
    s.start_colour = {0.7f, 0.75f, 0.85f, 0.6f};
  } else if (kind == "snow") {
    s.emission_rate = 100.0f;
    s.lifetime = 6.0f;
    s.start_speed = -1.5f;
    s.spread = 0.3f;
    s.shape_radius = 20.0f;
    s.start_colour = {1.0f, 1.0f, 1.0f, 0.9f};
  } else if (kind == "fireworks") {
    s.emission_rate = 30.0f;
    s.lifetime = 2.0f;
    s.start_speed = 12.0f;
    s.spread = 0.6f;
    s.gravity = 0.5f;
    s.shape_radius = 0.5f;
    s.start_size = 0.2f;
    s.start_colour = {1.0f, 0.8f, 0.3f, 1.0f};
  } else if (kind == "sparks") {
    s.emission_rate = 50.0f;
    s.lifetime = 0.5f;
    s.start_speed = 4.0f;
    s.spread = 1.0f;
    s.gravity = 1.0f;
    s.shape_radius = 0.1f;
    s.start_size = 0.03f;
    s.start_colour = {1.0f, 0.6f, 0.1f, 1.0f};
  } else if (kind == "chips") {
    s.emission_rate = 40.0f;
    s.lifetime = 1.0f;
    s.start_speed = 3.0f;
    s.spread = 0.8f;
    s.gravity = 1.0f;
    s.shape_radius = 0.2f;
    s.start_size = 0.05f;
    s.start_colour = {0.55f, 0.4f, 0.2f, 1.0f};
  }
  return s;
}

engine::ParticleEmitter& add_particles(engine::GameObject& object, const std::string& kind) {
  auto& emitter = object.add_component<engine::ParticleEmitter>(kind);
  // Assigns the whole settings object, not just the fields the kind names.
  emitter.settings() = particle_preset(kind);
  return emitter;
}

}  // namespace effects
