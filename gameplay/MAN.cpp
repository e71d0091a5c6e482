#include "gameplay/MAN.h"

#include "gameplay/Game_Manager.h"
#include "platform/physics/RigidBody.h"

void MAN::WALK() {
  ANIM->set_bool("WALK", true);
  ANIM->set_bool("TALK", false);
}

void MAN::TALK() {
  ANIM->set_bool("TALK", true);
  ANIM->set_bool("WALK", true);
  invoke("OFF_MAN", 5.0f);
}

void MAN::OFF_MAN() {
  ALL_SCENE->set_active(false);
  Game_Manager& manager = *Game_Manager::_Instance;
  // The truck was held still (kinematic) for the cut scene; let it drive again.
  manager.Vehicles[manager.Truck_Number]->get_component<engine::RigidBody>()->set_is_kinematic(false);
  manager.Torq_convas->set_active(true);
  manager.Minimap->set_active(true);
}

const engine::MethodTable& MAN::methods() const {
  // WALK and TALK by name too, for the cut scene's animation events and triggers.
  static const auto table =
      engine::MethodTable::of<MAN>({{"WALK", &MAN::WALK}, {"TALK", &MAN::TALK}, {"OFF_MAN", &MAN::OFF_MAN}});
  return table;
}
