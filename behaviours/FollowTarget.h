#pragma once
// Keeps its object at a fixed offset from the driven vehicle, or while none is driven from the first active
// object with a tag (the walking player, by default), after every frame. Used for the weather, the finish
// effects and the minimap camera, which go wherever the player goes.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"

namespace behaviours {

class FollowTarget : public engine::Behaviour {
 public:
  std::string tag = "Player";
  engine::math::Vec3 offset{0.0f};

  void on_after_frame() override;
};

}  // namespace behaviours
