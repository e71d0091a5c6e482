/*
 * Passes each call on to the clock of the engine that is current at that moment; nothing is cached
 * here, so a value read twice may differ once the clock has moved on.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace engine {

float Time::delta_time() {
  const Clock& c = Engine::current().clock();
  return c.in_fixed_step ? c.fixed_delta : c.delta;
}
float Time::unscaled_delta_time() { return Engine::current().clock().real_delta; }
float Time::time_scale() { return Engine::current().clock().scale; }
// A negative scale is stored as 0: -0.5 becomes 0, while 2 stays 2.
void Time::set_time_scale(float scale) { Engine::current().clock().scale = scale < 0.0f ? 0.0f : scale; }
double Time::time_since_start() { return Engine::current().clock().time; }
double Time::real_time_since_start() { return Engine::current().clock().real_time; }
std::int64_t Time::frame_count() { return Engine::current().clock().frame; }
float Time::fixed_delta_time() { return Engine::current().clock().fixed_delta; }

}  // namespace engine
