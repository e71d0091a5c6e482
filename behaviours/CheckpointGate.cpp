/*
 * Filters trigger contacts down to the player's vehicle, then advances the checkpoint manager.
 */
#include "behaviours/CheckpointGate.h"

#include "gameplay/Checkpoint_Manager.h"
#include "platform/core/Contact.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/CarController.h"

namespace behaviours {

void CheckpointGate::on_trigger_enter(const engine::Contact& other) {
  if (passed_ || !other.object) return;
  auto vehicle = other.object->get_component_in_parent<engine::CarController>();
  if (!vehicle || !vehicle->object().compare_tag("Player")) return;
  // Set before the call and not cleared here, so further contacts don't skip a marker.
  passed_ = true;
  if (Checkpoint_Manager::instPath) Checkpoint_Manager::instPath->GotoNextCk();
}

}  // namespace behaviours
