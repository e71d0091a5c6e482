#include "app/autopilot/LevelPilot.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "app/autopilot/Screen.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/Line_Controll.h"
#include "gameplay/excuvator_collision.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FootController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace haulroute {

namespace math = engine::math;
using math::Vec3;

namespace {

// Tags the level gives what the player walks to and what the saw cuts.
constexpr const char* kExcavatorTag = "excuvator";
constexpr const char* kTreeTag = "TREE";
// Route points closer than this to the one before add nothing.
constexpr float kSamePoint = 2.0f;
// A tree this close to the route is one to stop at; the vehicle comes to rest this far short of it.
constexpr float kTreeBeside = 6.0f;
constexpr float kTreeStopShort = 4.0f;

// The object of `objects` nearest to `from`.
engine::Handle<engine::GameObject> nearest(const std::vector<engine::Handle<engine::GameObject>>& objects,
                                           const Vec3& from) {
  engine::Handle<engine::GameObject> best;
  float best_distance = std::numeric_limits<float>::max();
  for (auto& o : objects) {
    const float d = glm::length(o->position() - from);
    if (d < best_distance) {
      best_distance = d;
      best = o;
    }
  }
  return best;
}

}  // namespace

LevelPilot::LevelPilot(engine::Engine& engine, const Screen& screen, bool verbose)
    : engine_(&engine), screen_(&screen), verbose_(verbose) {}

const std::vector<engine::Handle<engine::GameObject>>& LevelPilot::tagged(KeptList<engine::GameObject>& list,
                                                                          const char* tag) {
  return list.get(*engine_, [&] { return engine_->find_all_with_tag(tag); });
}

engine::VehicleRegistry& LevelPilot::vehicles() {
  if (!vehicles_) vehicles_ = &engine_->service<engine::VehicleRegistry>();
  return *vehicles_;
}

const char* LevelPilot::phase_name(Phase phase) {
  switch (phase) {
    case Phase::Waiting:
      return "waiting";
    case Phase::Walking:
      return "walking";
    case Phase::Driving:
      return "driving";
    case Phase::Sawing:
      return "sawing";
    case Phase::Complete:
      return "complete";
    case Phase::Failed:
      return "failed";
  }
  return "?";
}

std::string LevelPilot::describe() const {
  std::string line = fmt::format("{} at {:.1f} s", phase_name(phase_), engine_->clock().time);
  if (phase_ == Phase::Waiting) line += fmt::format(": {}", waiter_.last_reason());
  if (vehicle_) {
    const Vec3 at = vehicle_->object().position();
    line += fmt::format(
        "; {} at ({:.1f}, {:.1f}) {:.1f} km/h, target {:.1f}, route {:.0f}/{:.0f} m, off {:.1f} m",
        vehicle_->object().name(), at.x, at.z, vehicle_->speed(), driver_.target_kmh(), driver_.progress(),
        driver_.total_length(), driver_.cross_track_error());
  }
  if (saw_)
    line += fmt::format("; saw holding '{}', {} changes", saw_->holding_name(), saw_->direction_changes());
  return line;
}

void LevelPilot::set_phase(Phase phase, std::string_view why) {
  if (phase == phase_) return;
  if (verbose_)
    engine::Log::debug(fmt::format("autopilot: {} -> {}{}{} at {:.1f} s{}", phase_name(phase_),
                                   phase_name(phase), why.empty() ? "" : ": ", why, engine_->clock().time,
                                   vehicle_ ? fmt::format(", last seen at {:.1f} km/h", last_kmh_) : ""));
  phase_ = phase;
}

void LevelPilot::release() {
  if (vehicle_) RouteDriver::release(*vehicle_);
  if (auto walker = engine_->find_component<engine::FootController>()) FootWalker::stop(*walker);
  if (saw_) saw_->release();
}

void LevelPilot::tick(float dt) {
  if (over()) return;
  if (GP_Manager* gp = GP_Manager::_Instance.get(); gp && gp->started()) {
    if (Screen::shown(gp->Complete_Panel) || Screen::shown(gp->Failed_Panel)) {
      release();
      set_phase(Screen::shown(gp->Complete_Panel) ? Phase::Complete : Phase::Failed);
      return;
    }
  }

  Game_Manager* gm = Game_Manager::_Instance.get();
  if (gm && gm->started() && Screen::shown(gm->excuvatr_controller_lvl3)) {
    set_phase(Phase::Sawing);
    saw(dt);
    return;
  }
  if (saw_) {
    saw_->release();
    saw_.reset();
  }

  waiter_.tick(vehicles(), dt);
  if (!waiter_.last_reason().empty()) {
    if (phase_ != Phase::Waiting) release();
    set_phase(Phase::Waiting, waiter_.last_reason());
    return;
  }
  if (Screen::shown(gm->TPS_Components)) {
    set_phase(Phase::Walking);
    walk();
  } else {
    set_phase(Phase::Driving);
    drive(dt);
  }
}

void LevelPilot::walk() {
  const auto& walkers = walkers_.get(*engine_, [this] {
    std::vector<engine::Handle<engine::FootController>> found;
    if (auto walker = engine_->find_component<engine::FootController>()) found.push_back(walker);
    return found;
  });
  if (walkers.empty()) return;
  engine::FootController* walker = walkers.front().get();
  // What the character walks to is the excavator standing in the yard: the nearest thing it can climb into.
  auto target = nearest(tagged(excavators_, kExcavatorTag), walker->object().position());
  if (!target) {
    FootWalker::stop(*walker);
    return;
  }
  walker_.walk_to(*walker, target->position(), 0.3f);
}

std::vector<Vec3> LevelPilot::guide_points() const {
  std::vector<Vec3> out;
  if (!Line_Controll::_Inst) return out;
  for (const auto& point : Line_Controll::_Inst->points) {
    // Points the vehicle has passed are the vehicle itself now.
    if (!point || point->compare_tag("Player")) continue;
    Vec3 at = point->position();
    at.y = 0.0f;
    if (!out.empty() && ground_distance(out.back(), at) < kSamePoint) continue;
    out.push_back(at);
  }
  return out;
}

void LevelPilot::refresh_route(engine::CarController& vehicle) {
  if (guide_.empty()) guide_ = guide_points();
  Game_Manager& gm = *Game_Manager::_Instance;
  const auto approach = CarSwap::approach(gm.arrow1, gm.arrow2);
  std::vector<Vec3> route;
  if (approach) {
    // Before the swap the guide line starts where the second car waits: drive there first.
    Vec3 from = vehicle.object().position();
    from.y = 0.0f;
    route.push_back(from);
    route.push_back(*approach);
  }
  for (const Vec3& p : guide_)
    if (route.empty() || ground_distance(route.back(), p) >= kSamePoint) route.push_back(p);
  approaching_swap_ = approach.has_value();
  driver_.set_route(std::move(route));
}

void LevelPilot::drive(float dt) {
  auto vehicle = vehicles().player_vehicle();
  if (!vehicle) return;
  const bool swapped = swap_.tick(vehicle);
  // By id: the player's vehicle is alive, so only a kept handle to that same vehicle matches it.
  if (vehicle.id() != vehicle_.id() || !driver_.has_route() ||
      approaching_swap_ !=
          CarSwap::approach(Game_Manager::_Instance->arrow1, Game_Manager::_Instance->arrow2).has_value()) {
    if (vehicle_ && vehicle_ != vehicle) RouteDriver::release(*vehicle_);
    if (verbose_ && swapped) engine::Log::debug("autopilot: changed cars");
    vehicle_ = vehicle;
    refresh_route(*vehicle);
  }
  count_stops_reached();
  approach_trees();
  if (!physics_) physics_ = engine_->find_service<engine::PhysicsWorld>();
  driver_.drive(*vehicle, dt, {physics_, &vehicles()});
  // Nothing has moved since the driver read the speed, when it did.
  const std::optional<float> read = driver_.speed_read();
  last_kmh_ = read ? *read : vehicle->speed();
  // The first moments after a new route are spent joining it.
  if (driver_.progress() > 10.0f) worst_off_route_ = std::max(worst_off_route_, driver_.cross_track_error());
  if (driver_.traffic_ahead()) traffic_seconds_ += dt;
  if (driver_.hazard_offset() != 0.0f) hazard_seconds_ += dt;
}

bool LevelPilot::tree_done(const engine::Handle<engine::GameObject>& tree) const {
  // By id: a live object's id is its own, and an id kept from a destroyed one never matches a live object.
  return std::any_of(trees_done_.begin(), trees_done_.end(),
                     [&](const engine::Handle<engine::GameObject>& done) { return done.id() == tree.id(); });
}

void LevelPilot::approach_trees() {
  float nearest = std::numeric_limits<float>::max();
  for (auto& tree : tagged(trees_, kTreeTag)) {
    if (tree_done(tree)) continue;
    float aside = 0.0f;
    const float along = driver_.distance_along(tree->position(), &aside);
    if (aside < kTreeBeside && along > driver_.progress()) nearest = std::min(nearest, along);
  }
  if (nearest < std::numeric_limits<float>::max())
    driver_.set_stop(driver_.point_at(nearest - kTreeStopShort));
  else
    driver_.clear_stop();
}

void LevelPilot::count_stops_reached() {
  // A stop can begin and end within one long frame: the blade still stands where the last cut left it, so
  // the next tree is in its reach as soon as the excavator is held there, and it falls before the pilot
  // looks again. Without counting that tree off, the pilot would wait for ever at a stop already done.
  const excuvator_collision* handler = excuvator_collision::ins.get();
  if (!handler || handler->tree_count <= stops_reached_) return;
  stops_reached_ = handler->tree_count;
  if (stops_reached_ > handler->position_sets.Length() || !handler->position_sets[stops_reached_ - 1]) return;
  const Vec3 pose = handler->position_sets[stops_reached_ - 1]->position();
  engine::Handle<engine::GameObject> tree;
  float best = std::numeric_limits<float>::max();
  for (auto& candidate : tagged(trees_, kTreeTag)) {
    const float d = ground_distance(candidate->position(), pose);
    if (d < best) {
      best = d;
      tree = candidate;
    }
  }
  if (tree && !tree_done(tree)) trees_done_.push_back(tree);
}

void LevelPilot::saw(float dt) {
  Game_Manager& gm = *Game_Manager::_Instance;
  if (!saw_) {
    if (vehicle_) RouteDriver::release(*vehicle_);
    saw_.emplace(*screen_);
    ++tree_stops_;
    // The tree of this stop is the one being cut; the drive goes on to the next.
    if (excuvator_collision::ins && excuvator_collision::ins->SAW)
      if (auto tree = nearest(tagged(trees_, kTreeTag), excuvator_collision::ins->SAW->position()))
        trees_done_.push_back(tree);
  }
  SawControls controls;
  controls.panel = gm.excuvatr_controller_lvl3;
  controls.forward = gm.excuvatr_controller_lvl3->find_child("Arm_Forward");
  controls.back = gm.excuvatr_controller_lvl3->find_child("Arm_Back");
  controls.cut = gm.excuvatr_controller_lvl3->find_child("Cut");
  if (excuvator_collision::ins) controls.blade = excuvator_collision::ins->SAW;
  if (!controls.blade) return;
  auto tree = nearest(tagged(trees_, kTreeTag), controls.blade->position());
  if (!tree) return;
  saw_->tick(controls, tree->position(), dt);
}

}  // namespace haulroute
