/*
 * Runs a fixed ladder of checks over the scene's managers, panels and the player's vehicle, where
 * the first one that fails names the reason to wait. CutSceneWaiter::tick keeps that text and adds
 * dt while it is non-empty.
 */
#include "app/autopilot/CutSceneWaiter.h"

#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/Line_Controll.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace haulroute {

namespace {

bool shown(const engine::Handle<engine::GameObject>& o) {
  const engine::GameObject* object = o.get();
  return object && object->active_in_hierarchy();
}

}  // namespace

std::string_view CutSceneWaiter::reason(const engine::VehicleRegistry& vehicles, KeptBody* body) {
  // Asked every frame: each handle is read once.
  Game_Manager* gm = Game_Manager::_Instance.get();
  // LevelPilot::tick dereferences the game manager after an empty reason, so this null test has to
  // come before every empty return.
  if (!gm || !gm->started()) return "the level is being set up";
  if (GP_Manager* gp = GP_Manager::_Instance.get()) {
    if (shown(gp->Complete_Panel) || shown(gp->Failed_Panel)) return "the level is over";
  }
  // On foot: the walking screen is up.
  if (shown(gm->TPS_Components)) return {};
  if (!shown(gm->Torq_Components)) return "a cut scene is showing";
  const auto vehicle = vehicles.player_vehicle();
  const engine::CarController* car = vehicle.get();
  if (!car || !car->object().active_in_hierarchy()) return "there is no vehicle to drive";
  const engine::RigidBody* rigid =
      body ? body->get(car->object()) : car->object().get_component<engine::RigidBody>().get();
  // A vehicle with no rigid body passes; only a kinematic one counts as held.
  if (rigid && rigid->is_kinematic()) return "the vehicle is held by the scene";
  const Line_Controll* line = Line_Controll::_Inst.get();
  // Needed only for driving: on foot the function has already returned above.
  if (!line || line->points.empty()) return "the guide line has no route yet";
  return {};
}

void CutSceneWaiter::tick(const engine::VehicleRegistry& vehicles, float dt) {
  last_ = reason(vehicles, &body_);
  if (!last_.empty()) waited_ += dt;
}

}  // namespace haulroute
