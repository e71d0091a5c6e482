#pragma once
// A cut scene's root: child 0 is its camera; child 1 holds the moving set, whose child 0 has one copy of each
// truck, in truck order. When the cut scene is shown, the copy of the truck chosen in the menu is shown with
// it.

#include "platform/core/Behaviour.h"

namespace behaviours {

class CutScene : public engine::Behaviour {
 public:
  void on_enable() override;
};

}  // namespace behaviours
