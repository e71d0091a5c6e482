#pragma once
// Keeps its scene object alive across scene loads from the moment it is created.

#include "platform/core/Behaviour.h"

class PluginManager : public engine::Behaviour {
 public:
  void on_create() override;
};
