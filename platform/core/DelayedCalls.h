#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FrameTime.h"
#include "platform/core/MethodTable.h"
#include "platform/core/ObjectId.h"
#include "platform/core/ObjectRegistry.h"

namespace engine {

class Behaviour;
class Engine;

// Named delayed calls in scaled time: once after a delay, or repeating at a period. They fire whether or not
// the behaviour is enabled or its object active, and end with the behaviour.
class DelayedCalls {
 public:
  DelayedCalls(Engine& engine, const FrameTime& time, const Clock& clock);

  // A `period` below 0 calls once. Throws std::invalid_argument for a name the behaviour's method table
  // lacks, or a period of 0.
  void add(Behaviour& target, std::string_view method, float delay, float period);
  void cancel(const Behaviour& target, std::string_view method);
  void cancel_all(const Behaviour& target);
  // Every call whose target is alive and matches.
  template <class Predicate>
  void cancel_targets_if(Predicate target_matches) {
    for (auto& c : calls_)
      if (!c->cancelled && ObjectRegistry::alive(c->target) && target_matches(*c->target_ptr))
        c->cancelled = true;
  }
  bool pending(const Behaviour& target, std::string_view method) const;
  int count() const;

  // Makes the calls that are due, in the order they were asked for.
  void run_due();
  // Frees the cancelled calls.
  void prune();
  void clear() { calls_.clear(); }

 private:
  struct Call {
    ObjectId target;
    Behaviour* target_ptr = nullptr;
    std::string method;
    MethodTable::Call call;
    TickCount origin;        // scaled clock when the call was asked for
    double delay = 0.0;      // ticks to the first call
    double period = -1.0;    // ticks between calls; < 0: once
    std::int64_t calls = 0;  // calls made so far
    std::int64_t frame = 0;  // frame in which it was asked for: never due in that frame
    bool cancelled = false;
  };

  Engine& engine_;
  const FrameTime& time_;
  const Clock& clock_;
  std::vector<std::unique_ptr<Call>> calls_;
};

}  // namespace engine
