#include "gameplay/excuvator_tyre.h"

#include <cmath>

#include "effects/offset.h"
#include "platform/vehicle/CarController.h"

void excuvator_tyre::on_frame() {
  race = object().get_component<engine::CarController>()->speed();
  // The controller reports reversing as a negative speed; the tracks turn either way, and only at a visible
  // speed.
  const bool moving = std::abs(race) >= 1.0f;
  for (const auto& track : {left, right})
    for (const auto& scroller : track->get_components<offset>()) scroller->set_enabled(moving);
}
