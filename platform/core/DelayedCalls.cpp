/*
 * Keeps named calls and makes them once enough scaled time has passed. add() looks the name up at
 * once and stores the callable, which run_due() later runs through Engine::guarded(). Cancelling
 * only marks an entry; prune() frees it and must not run inside run_due()'s walk, which relies on
 * calls_ not shrinking.
 */
#include "platform/core/DelayedCalls.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/Engine.h"

namespace engine {

DelayedCalls::DelayedCalls(Engine& engine, const FrameTime& time, const Clock& clock)
    : engine_(engine), time_(time), clock_(clock) {}

void DelayedCalls::add(Behaviour& target, std::string_view method, float delay, float period) {
  const MethodTable::Call* call = target.methods().find_call(method);
  if (!call)
    throw std::invalid_argument(
        fmt::format("{} has no method \"{}\" to call by name", target.class_name(), method));
  if (period == 0.0f)
    throw std::invalid_argument(fmt::format("repeating call of \"{}\" needs a period above 0", method));
  auto c = std::make_unique<Call>();
  c->target = target.id();
  c->target_ptr = &target;
  c->method = std::string(method);
  c->call = *call;
  c->origin = time_.scaled();
  c->delay = time_.base().ticks(delay);
  c->period = period < 0.0f ? -1.0 : time_.base().ticks(period);
  c->frame = clock_.frame;
  calls_.push_back(std::move(c));
}

void DelayedCalls::cancel(const Behaviour& target, std::string_view method) {
  for (auto& c : calls_)
    if (c->target == target.id() && c->method == method) c->cancelled = true;
}

void DelayedCalls::cancel_all(const Behaviour& target) {
  for (auto& c : calls_)
    if (c->target == target.id()) c->cancelled = true;
}

bool DelayedCalls::pending(const Behaviour& target, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const auto& c) {
    return !c->cancelled && c->target == target.id() && c->method == method;
  });
}

int DelayedCalls::count() const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const auto& c) {
    return !c->cancelled && ObjectRegistry::alive(c->target);
  }));
}

void DelayedCalls::run_due() {
  // Calls asked for during the walk wait for the next frame.
  const std::size_t n = calls_.size();
  // Walks by index because a call may append to calls_ and move its storage; c stays valid, as
  // each Call is allocated separately.
  for (std::size_t i = 0; i < n; ++i) {
    Call* c = calls_[i].get();
    int fired = 0;
    // The n-th call of a repeating call is due at delay + (n - 1) periods from the start, reckoned afresh
    // each time so that it never drifts.
    const double elapsed = time_.scaled().since(c->origin);
    // Catches up after a long frame: with delay 10, period 5 and 21 ticks elapsed, calls fall due
    // at 10, 15 and 20. At most 1000 are made per walk, the rest in later ones. Cancellation and
    // liveness are checked again each round, since the call just made may have ended either.
    while (!c->cancelled && ObjectRegistry::alive(c->target) && clock_.frame > c->frame &&
           TimeBase::reached(elapsed, c->delay + static_cast<double>(c->calls) * std::max(c->period, 0.0)) &&
           fired < 1000) {
      ++fired;
      ++c->calls;
      // A single call is marked before it is made, so inside it pending() no longer counts it, and
      // asking for the same method again adds a fresh entry.
      if (c->period < 0.0) c->cancelled = true;
      Behaviour& target = *c->target_ptr;
      engine_.guarded(target, c->method.c_str(), [&] { c->call(target); });
    }
  }
}

void DelayedCalls::prune() {
  std::erase_if(calls_, [](const auto& c) { return c->cancelled; });
}

}  // namespace engine
