/*
 * Advances the band's phase by real time each frame, wrapping at 1.
 */
#include "platform/ui/ShineEffect.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace engine {

void ShineEffect::on_frame() {
  // Negated so that NaN also lands here.
  if (!(duration_ > 0.0f)) {
    phase_ = 0.0f;
    return;
  }
  phase_ = std::fmod(phase_ + engine().clock().real_delta / duration_, 1.0f);
}

}  // namespace engine
