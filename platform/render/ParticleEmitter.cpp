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

void ParticleEmitter::Groups::push(std::uint64_t step) {
  count.push_back(0);
  age.push_back(0.0f);
  shortest_lifetime.push_back(std::numeric_limits<float>::infinity());
  moved_to.push_back(step);
}

void ParticleEmitter::Groups::erase(std::size_t begin, std::size_t end) {
  const auto from = static_cast<std::ptrdiff_t>(begin), to = static_cast<std::ptrdiff_t>(end);
  count.erase(count.begin() + from, count.begin() + to);
  age.erase(age.begin() + from, age.begin() + to);
  shortest_lifetime.erase(shortest_lifetime.begin() + from, shortest_lifetime.begin() + to);
  moved_to.erase(moved_to.begin() + from, moved_to.begin() + to);
}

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
  if (!open_group_ || first_group_ == groups_.size()) groups_.push(step_count_);
  open_group_ = true;
  ++groups_.count.back();
  float& shortest = groups_.shortest_lifetime.back();
  if (p.lifetime < shortest) shortest = p.lifetime;  // a NaN lifetime never runs out
}

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0.0f) return;
  const math::Vec3 fall(0.0f, -kGravity * settings_.gravity * dt, 0.0f);
  steps_.push_back(Step{dt, fall});
  ++step_count_;
  open_group_ = false;
  // Every group ages first, in one tight pass that also counts the groups with particles that run out; each
  // group's age is its own, so taking the two passes apart changes no figure. Only the groups that count
  // change below, and each of them is met once, so the second pass ends at the last of them.
  std::size_t due = 0;
  {
    float* age = groups_.age.data();
    const float* shortest = groups_.shortest_lifetime.data();
    for (std::size_t i = first_group_, n = groups_.size(); i < n; ++i) {
      const float aged = age[i] + dt;
      age[i] = aged;
      due += aged >= shortest[i] ? 1u : 0u;
    }
  }
  std::size_t first = spent_front_;  // the first particle of group i
  for (std::size_t i = first_group_; due > 0 && i < groups_.size();) {
    if (groups_.age[i] >= groups_.shortest_lifetime[i]) {
      --due;
      if (!run_out(i, first)) {
        if (i < first_group_) ++i;  // dropped from the front; otherwise the next group moved into place i
        continue;
      }
    }
    first += groups_.count[i];
    ++i;
  }
  // Run-out particles and groups at the front are dropped in batches, so that each costs one move.
  if (spent_front_ > 64 && spent_front_ * 2 > particles_.size()) {
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(spent_front_));
    spent_front_ = 0;
  }
  if (first_group_ > 64 && first_group_ * 2 > groups_.size()) {
    groups_.erase(0, first_group_);
    first_group_ = 0;
  }
  // Steps that every group has been moved through are no longer needed.
  const std::uint64_t oldest = first_group_ == groups_.size() ? step_count_ : groups_.moved_to[first_group_];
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
  std::size_t& count = groups_.count[index];
  const float age = groups_.age[index];
  const auto begin = particles_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = begin + static_cast<std::ptrdiff_t>(count);
  const auto ran_out = [&](const Particle& p) { return age >= p.lifetime; };
  if (index == first_group_ && std::all_of(begin, end, ran_out)) {
    // The usual case: the oldest group runs out whole. Its particles are removed later, in a batch.
    spent_front_ += count;
    first = spent_front_;
    ++first_group_;
    return false;
  }
  const auto kept = std::remove_if(begin, end, ran_out);
  const auto left = static_cast<std::size_t>(kept - begin);
  particles_.erase(kept, end);
  count = left;
  float& shortest = groups_.shortest_lifetime[index];
  shortest = std::numeric_limits<float>::infinity();
  for (auto it = begin; it != begin + static_cast<std::ptrdiff_t>(left); ++it)
    if (it->lifetime < shortest) shortest = it->lifetime;
  if (left > 0) return true;
  groups_.erase(index, index + 1);
  return false;
}

void ParticleEmitter::catch_up() const {
  if (spent_front_ > 0) {
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(spent_front_));
    spent_front_ = 0;
  }
  if (first_group_ > 0) {
    groups_.erase(0, first_group_);
    first_group_ = 0;
  }
  std::size_t next = 0;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const std::size_t count = groups_.count[g];
    for (std::size_t k = 0; k < count; ++k) {
      Particle& p = particles_[next + k];
      for (std::uint64_t s = groups_.moved_to[g]; s < step_count_; ++s) {
        const Step& step = steps_[static_cast<std::size_t>(s - first_step_)];
        p.velocity += step.fall;
        p.position += p.velocity * step.dt;
      }
      p.age = groups_.age[g];
    }
    groups_.moved_to[g] = step_count_;
    next += count;
  }
  steps_.clear();
  first_step_ = step_count_;
}

}  // namespace engine
