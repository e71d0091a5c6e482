#pragma once
// Sits on each showroom truck of the menu and carries its price.

#include <cstdint>

#include "platform/core/Behaviour.h"

class VehicleProperty : public engine::Behaviour {
 public:
  // Points the truck costs in the menu's showroom.
  std::int32_t Price = 0;
};
