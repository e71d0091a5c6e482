#pragma once

#include <cstdint>

namespace engine {

// Game code's view of the running engine's clocks.
class Time {
 public:
  // Scaled frame time; inside a fixed step, the fixed step.
  static float delta_time();
  static float unscaled_delta_time();
  static float time_scale();
  static void set_time_scale(float scale);
  static double time_since_start();
  static double real_time_since_start();
  static std::int64_t frame_count();
  static float fixed_delta_time();
};

}  // namespace engine
