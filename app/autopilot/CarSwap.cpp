#include "app/autopilot/CarSwap.h"

#include "platform/core/GameObject.h"
#include "platform/vehicle/CarController.h"

namespace haulroute {

std::optional<engine::math::Vec3> CarSwap::approach(const engine::Handle<engine::GameObject>& first_marker,
                                                    const engine::Handle<engine::GameObject>& second_marker) {
  if (!first_marker || !first_marker->active_in_hierarchy()) return std::nullopt;
  if (second_marker && second_marker->active_in_hierarchy()) return std::nullopt;
  engine::math::Vec3 at = first_marker->position();
  at.y = 0.0f;
  return at;
}

bool CarSwap::tick(const engine::Handle<engine::CarController>& vehicle) {
  if (!vehicle) return false;
  const bool changed = last_ && last_ != vehicle;
  last_ = vehicle;
  if (changed) ++swaps_;
  return changed;
}

}  // namespace haulroute
