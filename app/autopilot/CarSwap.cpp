#include "app/autopilot/CarSwap.h"

#include "platform/core/GameObject.h"
#include "platform/vehicle/CarController.h"

namespace haulroute {

std::optional<engine::math::Vec3> CarSwap::approach(const engine::Handle<engine::GameObject>& first_marker,
                                                    const engine::Handle<engine::GameObject>& second_marker) {
  // Asked every tick: each handle is read once.
  const engine::GameObject* first = first_marker.get();
  if (!first || !first->active_in_hierarchy()) return std::nullopt;
  if (const engine::GameObject* second = second_marker.get(); second && second->active_in_hierarchy())
    return std::nullopt;
  engine::math::Vec3 at = first->position();
  at.y = 0.0f;
  return at;
}

bool CarSwap::tick(const engine::Handle<engine::CarController>& vehicle) {
  if (!vehicle) return false;
  // By id: both are alive here, so they are the same car exactly when their ids match.
  const bool changed = last_ && last_.id() != vehicle.id();
  last_ = vehicle;
  if (changed) ++swaps_;
  return changed;
}

}  // namespace haulroute
