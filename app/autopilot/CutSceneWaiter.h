#pragma once
// Tells when the player has nothing to steer: the level is still being set up, a cut scene or a stage change
// has the screen, the vehicle is held by a scene (a character talking to the driver), or the level is over.
// While it says so the bot keeps its hands off the controls.

#include <string_view>

#include "app/autopilot/KeptBody.h"

namespace engine {
class VehicleRegistry;
}  // namespace engine

namespace haulroute {

class CutSceneWaiter {
 public:
  // Why the player cannot drive or walk now; empty when they can. The texts are the bot's own constants, so
  // asking every frame allocates nothing.
  // With `body` given, the vehicle's body is looked up through it.
  static std::string_view reason(const engine::VehicleRegistry& vehicles, KeptBody* body = nullptr);

  // Counts the game seconds spent waiting, for the log.
  void tick(const engine::VehicleRegistry& vehicles, float dt);
  double waited_seconds() const { return waited_; }
  std::string_view last_reason() const { return last_; }

 private:
  KeptBody body_;
  double waited_ = 0.0;
  std::string_view last_;
};

}  // namespace haulroute
