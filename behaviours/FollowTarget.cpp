#include "behaviours/FollowTarget.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace behaviours {

void FollowTarget::on_after_frame() {
  // The driven vehicle when there is one (cheap to ask), else the first object with the tag.
  engine::Handle<engine::GameObject> target;
  if (!vehicles_) vehicles_ = &engine().service<engine::VehicleRegistry>();
  if (auto vehicle = vehicles_->player_vehicle()) target = vehicle->object().handle();
  if (!target) {
    if (!tagged_ || tagged_version_ != engine().scene_version() || tagged_->tag() != tag) {
      tagged_ = engine().find_with_tag(tag);
      tagged_version_ = engine().scene_version();
    }
    target = tagged_;
  }
  if (target) object().set_position(target->position() + offset);
}

}  // namespace behaviours
