#include "behaviours/WheelSync.h"

#include <algorithm>

#include "platform/vehicle/CarController.h"

namespace behaviours {

void WheelSync::on_after_frame() {
  if (!car_ || car_->destroy_requested()) car_ = object().get_component<engine::CarController>();
  engine::CarController* car = car_.get();
  if (!car) return;
  const int n = std::min(car->wheel_count(), wheels.Length());
  for (int i = 0; i < n; ++i)
    if (engine::GameObject* wheel = wheels[i].get())
      wheel->set_position_and_rotation(car->wheel_position(i), car->wheel_rotation(i));
}

}  // namespace behaviours
