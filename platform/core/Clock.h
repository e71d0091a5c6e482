#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks for the current frame.
struct Clock {
  double time = 0.0;        // scaled seconds since start
  double real_time = 0.0;   // real seconds since start
  float delta = 0.0f;       // scaled seconds of this frame
  float real_delta = 0.0f;  // real seconds of this frame
  float scale = 1.0f;       // time scale: 0 freezes scaled time and fixed steps
  float fixed_delta = 0.02f;
  double fixed_time = 0.0;  // scaled seconds simulated by fixed steps
  std::int64_t frame = 0;   // frames run so far (the current frame's number during a frame)
  bool in_fixed_step = false;
};

}  // namespace engine
