#include "behaviours/WheelSync.h"

#include <algorithm>

#include "platform/vehicle/CarController.h"

namespace behaviours {

void WheelSync::on_after_frame() {
  if (!car_ || car_->destroy_requested()) car_ = object().get_component<engine::CarController>();
  engine::CarController* car = car_.get();
  if (!car) return;
  const int n = std::min(car->wheel_count(), wheels.Length());
  for (int i = 0; i < n; ++i) {
    // In range: i is below the list's length.
    engine::GameObject* wheel = wheels.begin()[i].get();
    // A hidden model shows nothing, so it waits where it is: the first after-frame it is shown in places it.
    if (wheel && wheel->active_in_hierarchy())
      wheel->set_position_and_rotation(car->wheel_position(i), car->wheel_rotation(i));
  }
}

}  // namespace behaviours
