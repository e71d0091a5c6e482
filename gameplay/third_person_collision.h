#pragma once
// The on-foot character's trigger: walking into the excavator switches the player to driving it.

#include "platform/core/Behaviour.h"
#include "platform/core/Contact.h"

class third_person_collision : public engine::Behaviour {
 public:
  void on_trigger_enter(const engine::Contact& other) override;
};
