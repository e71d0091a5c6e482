/*
 * Advances a kept angle by the frame's time and rewrites the blade's whole local rotation from it.
 */
#include "behaviours/BladeSpin.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/math/MathUtil.h"

namespace behaviours {

void BladeSpin::on_frame() {
  if (!blade || !motor || !motor->is_playing()) return;
  // Wrapped so the float doesn't grow and lose precision: 355 + 15 gives 10.
  angle_ = std::fmod(angle_ + speed * engine::Time::delta_time(), 360.0f);
  blade->set_local_rotation(engine::math::euler(angle_, 0.0f, 0.0f));
}

}  // namespace behaviours
