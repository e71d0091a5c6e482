#include "platform/vehicle/VehicleCamera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace engine {

void VehicleCamera::on_after_frame() {
  Handle<GameObject> followed = target;
  if (!followed) {
    if (Handle<CarController> vehicle = engine().service<VehicleRegistry>().player_vehicle())
      followed = vehicle->game_object();
  }
  GameObject* t = followed.get();
  if (!t) return;
  if (followed != followed_) {
    followed_ = followed;
    placed_ = false;
  }
  // Behind along the heading only, so the camera does not swing when the vehicle pitches; a vehicle pointing
  // straight up keeps the last heading.
  math::Vec3 heading = t->forward();
  heading.y = 0.0f;
  if (glm::length(heading) > 1e-3f) behind_ = -glm::normalize(heading);

  const math::Vec3 goal = t->position() + behind_ * distance + math::kUp * height;
  GameObject& rig = object();
  if (!placed_ || follow_speed <= 0.0f) {
    rig.set_position(goal);
    placed_ = true;
  } else {
    rig.set_position(math::lerp(rig.position(), goal, 1.0f - std::exp(-follow_speed * Time::delta_time())));
  }
  rig.look_at(t->position() + math::kUp * look_height);
}

}  // namespace engine
