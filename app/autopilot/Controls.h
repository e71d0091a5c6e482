#pragma once
// The vehicle's pedals and wheel and the walking character's stick as the bot works them. Each change is
// reported to the engine's PlayerInputLog with the object it went to, so a replay of the bot's run works
// them the same way (replay(), which also repeats the bot's button taps).

#include "platform/replay/ReplayFile.h"

namespace engine {
class CarController;
class Engine;
class FootController;
}  // namespace engine

namespace haulroute {

class Controls {
 public:
  static void drive(engine::CarController& car, float throttle, float steering, float brake);
  static void walk(engine::FootController& walker, float move, float turn);

  // A replay's "tap", "car" or "walk" event (its address filled in) done again on `engine`; false for
  // another kind. One whose object is not there is logged as an error and skipped.
  static bool replay(engine::Engine& engine, const engine::ReplayJson& event);
};

}  // namespace haulroute
