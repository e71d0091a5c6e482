#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;

math::Vec3 random_unit_vector() {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const math::Vec3 v(Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f));
    const float len = glm::length(v);
    if (len > 1e-3f && len <= 1.0f) return v / len;
  }
  return math::kUp;
}

}  // namespace

ParticleEmitter::ParticleEmitter(std::string kind) : kind_(std::move(kind)) {}

void ParticleEmitter::play() {
  if (!attached() || !is_active_and_enabled()) return;
  playing_ = true;
  elapsed_ = 0.0f;
}

void ParticleEmitter::stop() {
  playing_ = false;
  emit_accumulator_ = 0.0f;
}

void ParticleEmitter::clear() { particles_.clear(); }

void ParticleEmitter::emit(int count) {
  if (!attached()) return;
  for (int i = 0; i < count && particle_count() < settings_.max_particles; ++i) spawn();
}

void ParticleEmitter::on_enable() {
  if (play_on_awake_) play();
}

void ParticleEmitter::on_disable() {
  stop();
  clear();
}

void ParticleEmitter::on_frame() { simulate(engine().clock().delta); }

void ParticleEmitter::spawn() {
  if (static_cast<int>(particles_.size()) >= settings_.max_particles) return;
  const GameObject& o = object();
  const math::Vec3 axis = o.up();
  math::Vec3 dir = axis;
  if (settings_.spread > 0.0f) {
    dir = axis + random_unit_vector() * (settings_.spread * 2.0f);
    const float len = glm::length(dir);
    dir = len > 1e-4f ? dir / len : axis;
  }
  Particle p;
  p.position = o.position() + random_unit_vector() * (settings_.shape_radius * Random::value());
  p.velocity = dir * settings_.start_speed;
  p.colour = settings_.start_colour;
  p.size = settings_.start_size;
  p.lifetime = settings_.lifetime;
  particles_.push_back(p);
}

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0.0f) return;
  const math::Vec3 fall(0.0f, -kGravity * settings_.gravity * dt, 0.0f);
  // Moves every particle on and drops those that have lived out their lifetime, in one pass.
  auto kept = particles_.begin();
  for (auto it = particles_.begin(); it != particles_.end(); ++it) {
    Particle& p = *it;
    p.age += dt;
    p.velocity += fall;
    p.position += p.velocity * dt;
    if (p.age >= p.lifetime) continue;
    if (kept != it) *kept = p;
    ++kept;
  }
  particles_.erase(kept, particles_.end());

  if (!playing_) return;
  if (settings_.emission_rate > 0.0f) {  // also rejects NaN
    // Capped so that a huge rate from scene data stays a representable count.
    const float cap = static_cast<float>(std::max(settings_.max_particles, 0)) + 1.0f;
    emit_accumulator_ = std::min(emit_accumulator_ + settings_.emission_rate * dt, cap);
    const int due = static_cast<int>(std::floor(emit_accumulator_));
    emit_accumulator_ -= static_cast<float>(due);
    for (int i = 0; i < due; ++i) spawn();
  }
  if (!settings_.looping) {
    elapsed_ += dt;
    if (elapsed_ + 1e-4f >= settings_.duration) stop();  // slack for float frame sums
  }
}

}  // namespace engine
