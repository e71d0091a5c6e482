#pragma once
// The vehicle's pedals and wheel and the walking character's stick as the bot works them. Each change is
// reported to the engine's PlayerInputLog with the object it went to, so a replay of the bot's run works
// them the same way.

namespace engine {
class CarController;
class FootController;
}  // namespace engine

namespace haulroute {

class Controls {
 public:
  static void drive(engine::CarController& car, float throttle, float steering, float brake);
  static void walk(engine::FootController& walker, float move, float turn);
};

}  // namespace haulroute
