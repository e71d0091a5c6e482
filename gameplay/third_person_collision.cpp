#include "gameplay/third_person_collision.h"

#include "gameplay/Game_Manager.h"
#include "platform/core/GameObject.h"

void third_person_collision::on_trigger_enter(const engine::Contact& other) {
  if (!other.object->compare_tag("excuvator")) return;
  other.object->set_active(false);
  Game_Manager& manager = *Game_Manager::_Instance;
  // Runs on the character's object, so it goes on whatever happens to the excavator's trigger.
  start_sequence(manager.delay_fade_image(), "delay_fade_image");
  manager.TPS_Components->set_active(false);
  manager.Torq_Components->set_active(true);
  manager.excuvator_lvl1->set_active(true);
}
