#pragma once

#include <cstdint>

namespace engine {

// A position on one of the engine's clocks, in ticks: the whole ticks, and the fraction of the next one that
// only a time scale other than 1 (or a host frame of odd length) produces.
struct TickCount {
  std::int64_t whole = 0;
  double part = 0.0;  // in [0, 1)

  void advance(double ticks);
  // Ticks from `since` to this position.
  double since(const TickCount& earlier) const;
};

// The unit the engine counts time in. A tick is 1 / rate() seconds, where the rate is the least common
// multiple of the frame rate and the physics step rate (300 at 60 frames and 50 steps a second), so every
// frame and every step is a whole number of ticks and time never drifts, however long the game runs. Rates
// that are not whole numbers fall back to microsecond ticks.
class TimeBase {
 public:
  TimeBase(float frame_delta, float fixed_delta);

  std::int64_t rate() const { return rate_; }
  // Ticks of one headless frame and of one physics step.
  double frame_ticks() const { return frame_ticks_; }
  double fixed_ticks() const { return fixed_ticks_; }

  // A duration in ticks. A duration that is exactly a float (what game code passes) means the shortest
  // decimal that float prints as, so 0.1f is the 30 ticks of 0.1 s at rate 300, not a hair more, and 0.025f
  // repeated a hundred thousand times does not creep; within a float's precision of a whole tick it is that
  // tick.
  double ticks(double seconds) const;
  double seconds(const TickCount& t) const;
  double seconds(double ticks) const { return ticks / static_cast<double>(rate_); }

  // Whether `elapsed` ticks have covered a duration of `needed` ticks (a wait ends on the first frame where
  // it has).
  static bool reached(double elapsed, double needed) { return elapsed + 1e-9 >= needed; }

 private:
  std::int64_t rate_;
  double frame_ticks_;
  double fixed_ticks_;
};

}  // namespace engine
