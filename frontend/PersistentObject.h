#pragma once
// Keeps its scene object alive across scene loads, from its first frame on.

#include "platform/core/Behaviour.h"

class PersistentObject : public engine::Behaviour {
 public:
  void on_first_frame() override;
};
