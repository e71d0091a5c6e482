#include "behaviours/FollowTarget.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace behaviours {

void FollowTarget::on_after_frame() {
  // The driven vehicle when there is one (cheap to ask), else the first object with the tag.
  if (!vehicles_) vehicles_ = &engine().service<engine::VehicleRegistry>();
  const engine::GameObject* target = nullptr;
  if (const engine::CarController* vehicle = vehicles_->player_vehicle().get()) target = &vehicle->object();
  if (!target) {
    if (!tagged_ || tagged_version_ != engine().scene_version() || tagged_->tag() != tag) {
      tagged_ = engine().find_with_tag(tag);
      tagged_version_ = engine().scene_version();
    }
    target = tagged_.get();
  }
  if (target) object().set_position(target->position() + offset);
}

}  // namespace behaviours
