#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

void ParticleEmitter::clear() {
  particles_.clear();
  spent_front_ = 0;
  groups_.clear();
  first_group_ = 0;
  open_group_ = false;
  steps_.clear();
  first_step_ = step_count_;
}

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
  if (particle_count() >= settings_.max_particles) return;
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
  if (!open_group_ || first_group_ == groups_.size())
    groups_.push_back(Group{0, 0.0f, std::numeric_limits<float>::infinity(), step_count_});
  open_group_ = true;
  Group& g = groups_.back();
  ++g.count;
  if (p.lifetime < g.shortest_lifetime) g.shortest_lifetime = p.lifetime;  // a NaN lifetime never runs out
}

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0.0f) return;
  const math::Vec3 fall(0.0f, -kGravity * settings_.gravity * dt, 0.0f);
  steps_.push_back(Step{dt, fall});
  ++step_count_;
  open_group_ = false;
  std::size_t first = spent_front_;  // the first particle of group i
  for (std::size_t i = first_group_; i < groups_.size();) {
    Group& g = groups_[i];
    g.age += dt;
    if (g.age >= g.shortest_lifetime && !run_out(i, first)) {
      if (i < first_group_) ++i;  // dropped from the front; otherwise the next group moved into place i
      continue;
    }
    first += g.count;
    ++i;
  }
  // Run-out particles and groups at the front are dropped in batches, so that each costs one move.
  if (spent_front_ > 64 && spent_front_ * 2 > particles_.size()) {
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(spent_front_));
    spent_front_ = 0;
  }
  if (first_group_ > 64 && first_group_ * 2 > groups_.size()) {
    groups_.erase(groups_.begin(), groups_.begin() + static_cast<std::ptrdiff_t>(first_group_));
    first_group_ = 0;
  }
  // Steps that every group has been moved through are no longer needed.
  const std::uint64_t oldest = first_group_ == groups_.size() ? step_count_ : groups_[first_group_].moved_to;
  while (first_step_ < oldest && !steps_.empty()) {
    steps_.pop_front();
    ++first_step_;
  }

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

bool ParticleEmitter::run_out(std::size_t index, std::size_t& first) {
  Group& g = groups_[index];
  const auto begin = particles_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = begin + static_cast<std::ptrdiff_t>(g.count);
  const auto ran_out = [&](const Particle& p) { return g.age >= p.lifetime; };
  if (index == first_group_ && std::all_of(begin, end, ran_out)) {
    // The usual case: the oldest group runs out whole. Its particles are removed later, in a batch.
    spent_front_ += g.count;
    first = spent_front_;
    ++first_group_;
    return false;
  }
  const auto kept = std::remove_if(begin, end, ran_out);
  const auto left = static_cast<std::size_t>(kept - begin);
  particles_.erase(kept, end);
  g.count = left;
  g.shortest_lifetime = std::numeric_limits<float>::infinity();
  for (auto it = begin; it != begin + static_cast<std::ptrdiff_t>(left); ++it)
    if (it->lifetime < g.shortest_lifetime) g.shortest_lifetime = it->lifetime;
  if (left > 0) return true;
  groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(index));
  return false;
}

void ParticleEmitter::catch_up() const {
  if (spent_front_ > 0) {
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(spent_front_));
    spent_front_ = 0;
  }
  if (first_group_ > 0) {
    groups_.erase(groups_.begin(), groups_.begin() + static_cast<std::ptrdiff_t>(first_group_));
    first_group_ = 0;
  }
  std::size_t next = 0;
  for (Group& g : groups_) {
    for (std::size_t k = 0; k < g.count; ++k) {
      Particle& p = particles_[next + k];
      for (std::uint64_t s = g.moved_to; s < step_count_; ++s) {
        const Step& step = steps_[static_cast<std::size_t>(s - first_step_)];
        p.velocity += step.fall;
        p.position += p.velocity * step.dt;
      }
      p.age = g.age;
    }
    g.moved_to = step_count_;
    next += g.count;
  }
  steps_.clear();
  first_step_ = step_count_;
}

}  // namespace engine
