#pragma once
// The looks of the game's particle effects: how fast each kind spawns, how its particles move, their size and
// colour.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/ParticleEmitter.h"

namespace effects {

// Settings that suit a kind of effect ("rain", "snow", "fireworks", "sparks", "chips"); other kinds get the
// emitter's plain defaults.
engine::ParticleSettings particle_preset(const std::string& kind);

// Adds an emitter of the kind to the object, with the kind's settings.
engine::ParticleEmitter& add_particles(engine::GameObject& object, const std::string& kind);

}  // namespace effects
