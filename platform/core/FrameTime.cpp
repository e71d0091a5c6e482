/*
 * Turns each frame's seconds into ticks for the real and the scaled clock, and pays the scaled
 * ticks out as whole fixed steps, carrying the remainder into the next frame.
 */
#include "platform/core/FrameTime.h"

#include <algorithm>

namespace engine {

FrameTime::FrameTime(float frame_delta, float fixed_delta) : base_(frame_delta, fixed_delta) {}

void FrameTime::advance(float real_delta, float frame_delta, Clock& clock) {
  // The configured frame is exactly its whole ticks; a host's measured frame is what it measured.
  const double real_ticks = real_delta == frame_delta ? base_.frame_ticks() : base_.ticks(real_delta);
  const double scaled_ticks =
      clock.scale == 1.0f ? real_ticks : real_ticks * static_cast<double>(clock.scale);
  ++clock.frame;
  real_.advance(real_ticks);
  scaled_.advance(scaled_ticks);
  clock.real_delta = real_delta;
  clock.delta = static_cast<float>(base_.seconds(scaled_ticks));
  clock.time = base_.seconds(scaled_);
  clock.real_time = base_.seconds(real_);
  fixed_owed_ += scaled_ticks;
}

bool FrameTime::next_fixed_step(int done, int cap, Clock& clock) {
  const double step = base_.fixed_ticks();
  if (!(step > 0.0) || !TimeBase::reached(fixed_owed_, step)) return false;
  // With 0.25 s owed, 0.02 s steps and a cap of 8, eight steps run and the ninth call drops the
  // 0.09 s left.
  if (done == cap) {
    fixed_owed_ = 0.0;
    return false;
  }
  fixed_owed_ = std::max(0.0, fixed_owed_ - step);
  ++fixed_steps_;
  // Multiplied from the step count rather than summed, so rounding errors do not pile up.
  clock.fixed_time = base_.seconds(static_cast<double>(fixed_steps_) * step);
  return true;
}

}  // namespace engine
