#pragma once
// Keeps its object at a fixed offset from the driven vehicle, or while none is driven from the first active
// object with a tag (the walking player, by default), after every frame. Used for the weather, the finish
// effects and the minimap camera, which go wherever the player goes.

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {
class VehicleRegistry;
}  // namespace engine

namespace behaviours {

class FollowTarget : public engine::Behaviour {
 public:
  std::string tag = "Player";
  engine::math::Vec3 offset{0.0f};

  void on_after_frame() override;

 private:
  // The object the tag found, kept until the scene changes in a way that could change what it finds.
  engine::Handle<engine::GameObject> tagged_;
  std::uint64_t tagged_version_ = 0;
  // The engine's vehicle registry, found on the first call: a service outlives every object of its engine.
  engine::VehicleRegistry* vehicles_ = nullptr;
};

}  // namespace behaviours
