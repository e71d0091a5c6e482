#pragma once

#include <cstdint>

#include "platform/core/Clock.h"
#include "platform/core/TimeBase.h"

namespace engine {

// The engine's two clocks in whole ticks, and the fixed steps they owe.
class FrameTime {
 public:
  FrameTime(float frame_delta, float fixed_delta);

  const TimeBase& base() const { return base_; }
  const TickCount& scaled() const { return scaled_; }
  const TickCount& real() const { return real_; }

  // One frame of `real_delta` seconds (already clamped): both clocks move on and `clock` shows the new
  // figures.
  void advance(float real_delta, float frame_delta, Clock& clock);
  // Whether another fixed step is due in this frame, `done` steps in; at `cap` steps the rest of the backlog
  // is dropped. When it is, `clock` shows the step's time.
  bool next_fixed_step(int done, int cap, Clock& clock);

 private:
  TimeBase base_;
  TickCount scaled_;
  TickCount real_;
  double fixed_owed_ = 0.0;  // scaled ticks not yet simulated
  std::int64_t fixed_steps_ = 0;
};

}  // namespace engine
