/*
 * Loops a wait, a flare with thunder, and a return to dark.
 */
#include "behaviours/Lightning.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/Light.h"

namespace behaviours {

void Lightning::on_enable() { start_sequence(Storm(), "Storm"); }

engine::Sequence Lightning::Storm() {
  for (;;) {
    // The wait comes first, so the first flash is a full period after enabling.
    co_await engine::WaitSeconds{static_cast<double>(period)};
    if (flash) flash->set_intensity(flash_intensity);
    if (thunder) thunder->play();
    co_await engine::WaitSeconds{0.15};
    if (flash) flash->set_intensity(0.0f);
  }
}

}  // namespace behaviours
