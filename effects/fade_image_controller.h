#pragma once
// A fade image that hides itself when its animation (or a control) says it is done.

#include "platform/core/Behaviour.h"

class fade_image_controller : public engine::Behaviour {
 public:
  void fade();

  const engine::MethodTable& methods() const override;
};
