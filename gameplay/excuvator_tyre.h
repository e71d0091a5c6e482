#pragma once
// Scrolls the excavator's track textures while it moves.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

class excuvator_tyre : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> left;
  engine::Handle<engine::GameObject> right;
  // The last speed read.
  float race = 0.0f;

  void on_frame() override;
};
