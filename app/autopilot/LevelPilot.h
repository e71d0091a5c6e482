#pragma once
// Plays one level of the gameplay scene from its first frame to its outcome panel: waits out cut scenes and
// stage changes, walks to the excavator on foot, drives the guide line's route, works the saw at tree stops
// and changes cars where the level asks for it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/autopilot/CarSwap.h"
#include "app/autopilot/CutSceneWaiter.h"
#include "app/autopilot/FootWalker.h"
#include "app/autopilot/KeptList.h"
#include "app/autopilot/RouteDriver.h"
#include "app/autopilot/SawOperator.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {
class CarController;
class Engine;
class FootController;
class PhysicsWorld;
class VehicleRegistry;
}  // namespace engine

namespace haulroute {

class Screen;

class LevelPilot {
 public:
  enum class Phase { Waiting, Walking, Driving, Sawing, Complete, Failed };

  LevelPilot(engine::Engine& engine, const Screen& screen, bool verbose = false);

  // Looks at the scene and sets the controls for the coming frame.
  void tick(float dt);
  // Lets go of every control.
  void release();

  Phase phase() const { return phase_; }
  bool over() const { return phase_ == Phase::Complete || phase_ == Phase::Failed; }
  static const char* phase_name(Phase phase);
  // One line on what the pilot is doing, for the log.
  std::string describe() const;

  const RouteDriver& driver() const { return driver_; }
  const CutSceneWaiter& waiter() const { return waiter_; }
  const CarSwap& swap() const { return swap_; }
  int tree_stops() const { return tree_stops_; }
  // Over the level: the furthest the vehicle strayed from the route, and the seconds spent behind traffic.
  float worst_off_route() const { return worst_off_route_; }
  double traffic_seconds() const { return traffic_seconds_; }
  double hazard_seconds() const { return hazard_seconds_; }

 private:
  void set_phase(Phase phase, std::string_view why = {});
  // The engine's vehicle registry, looked up once: services live as long as their engine.
  engine::VehicleRegistry& vehicles();
  void walk();
  void drive(float dt);
  void saw(float dt);
  // The guide line's points that still lie ahead, as the line has them.
  std::vector<engine::math::Vec3> guide_points() const;
  void refresh_route(engine::CarController& vehicle);
  // Slows down for the next tree still standing by the route, so the vehicle rolls into its stop.
  void approach_trees();
  // A live tree already cut or counted off.
  bool tree_done(const engine::Handle<engine::GameObject>& tree) const;
  // Counts off the trees of the stops the game has held the excavator at since the last look.
  void count_stops_reached();
  // The active objects tagged `tag`, kept in `list` between frames.
  const std::vector<engine::Handle<engine::GameObject>>& tagged(KeptList<engine::GameObject>& list,
                                                                const char* tag);

  engine::Engine* engine_;
  const Screen* screen_;
  bool verbose_;
  engine::VehicleRegistry* vehicles_ = nullptr;
  engine::PhysicsWorld* physics_ = nullptr;  // once the engine has one
  Phase phase_ = Phase::Waiting;

  RouteDriver driver_;
  FootWalker walker_;
  std::optional<SawOperator> saw_;
  CarSwap swap_;
  CutSceneWaiter waiter_;
  engine::Handle<engine::CarController> vehicle_;
  std::vector<engine::math::Vec3> guide_;
  bool approaching_swap_ = false;
  std::vector<engine::Handle<engine::GameObject>> trees_done_;
  KeptList<engine::GameObject> trees_;
  KeptList<engine::GameObject> excavators_;
  KeptList<engine::FootController> walkers_;  // the first one on an active object
  int tree_stops_ = 0;
  int stops_reached_ = 0;  // the game's count of tree stops reached, as last seen
  float last_kmh_ = 0.0f;
  float worst_off_route_ = 0.0f;
  double traffic_seconds_ = 0.0;
  double hazard_seconds_ = 0.0;
};

}  // namespace haulroute
