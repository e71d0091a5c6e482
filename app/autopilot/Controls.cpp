/*
 * Turns pedal, wheel and walk settings into input events, and turns such events back into calls on
 * the controls. drive() and walk() set a controller, read it back and report an event only if a
 * value differs from before. replay() finds the object by the event's address and sets the values
 * directly, without going through drive() or walk(), so it reports no car or walk event of its
 * own.
 */
#include "app/autopilot/Controls.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerInputLog.h"
#include "platform/replay/ObjectAddress.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FootController.h"

namespace haulroute {

namespace {

// Null when there is no current engine, no log service or nobody listening; callers then skip
// building the event and its address.
engine::PlayerInputLog* listening_log() {
  if (!engine::Engine::has_current()) return nullptr;
  auto* log = engine::Engine::current().find_service<engine::PlayerInputLog>();
  return log && log->listening() ? log : nullptr;
}

}  // namespace

void Controls::drive(engine::CarController& car, float throttle, float steering, float brake) {
  // Must be read before the setters run, or no change would ever show.
  const float before[] = {car.throttle(), car.steering(), car.brake()};
  car.set_throttle(throttle);
  car.set_steering(steering);
  car.set_brake(brake);
  // The controller keeps what it was given: only a change is an input.
  if (before[0] == car.throttle() && before[1] == car.steering() && before[2] == car.brake()) return;
  if (auto* log = listening_log())
    log->report(
        {"car", {engine::ObjectAddress::of(car.object()), car.throttle(), car.steering(), car.brake()}});
}

void Controls::walk(engine::FootController& walker, float move, float turn) {
  const float before[] = {walker.move(), walker.turn()};
  walker.set_move(move);
  walker.set_turn(turn);
  if (before[0] == walker.move() && before[1] == walker.turn()) return;
  if (auto* log = listening_log())
    log->report({"walk", {engine::ObjectAddress::of(walker.object()), walker.move(), walker.turn()}});
}

bool Controls::replay(engine::Engine& engine, const engine::ReplayJson& event) {
  const auto& kind = event[0].get_ref<const std::string&>();
  // Checked before the address is read, so an event of another kind may hold anything after its
  // first element.
  if (kind != "tap" && kind != "car" && kind != "walk") return false;
  const auto& address = event[1].get_ref<const std::string&>();
  engine::GameObject* object = engine::ObjectAddress::find(engine, address);
  if (kind == "tap") {
    if (auto button = object ? object->get_component<engine::Button>() : engine::Handle<engine::Button>())
      button->click();
    else
      engine::Log::error(fmt::format("replay: no button at {}", address));
  } else if (auto car = object && kind == "car" ? object->get_component<engine::CarController>()
                                                : engine::Handle<engine::CarController>()) {
    // Same order as drive() reports: ["car", address, 1, -0.5, 0] gives throttle 1, steering -0.5,
    // brake 0.
    car->set_throttle(event[2].get<float>());
    car->set_steering(event[3].get<float>());
    car->set_brake(event[4].get<float>());
  } else if (auto walker = object && kind == "walk" ? object->get_component<engine::FootController>()
                                                    : engine::Handle<engine::FootController>()) {
    walker->set_move(event[2].get<float>());
    walker->set_turn(event[3].get<float>());
  } else {
    // Reached both when no object has the address and when it lacks the matching controller.
    engine::Log::error(fmt::format("replay: nothing to {} at {}", kind, address));
  }
  // True means the kind was recognised, even if nothing was found to act on.
  return true;
}

}  // namespace haulroute
