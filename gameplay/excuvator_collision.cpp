/*
 * Reacts to the excavator entering tagged volumes. Both goal tags brake it, start the celebration
 * and complete the level five seconds later through delay_finish. A tree stop instead parks it at
 * a prepared pose and moves the player from the driving view and controls to the saw's.
 * Game_Manager::_Instance supplies the shared scene objects and must be set before a contact
 * arrives.
 */
#include "gameplay/excuvator_collision.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <system_error>

#include "effects/Rotation.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConvexMeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleRegistry.h"

engine::Handle<excuvator_collision> excuvator_collision::ins;

namespace {

// Tree stops are named 1, 2, 3 ...; anything else in the name is a scene fault worth a clear message.
std::int32_t stop_number(const std::string& name) {
  std::int32_t value = 0;
  const char* end = name.data() + name.size();
  const auto [at, error] = std::from_chars(name.data(), end, value);
  if (error != std::errc() || at != end || name.empty()) {
    throw std::invalid_argument("tree stop \"" + name + "\" is not named by its number");
  }
  return value;
}

}  // namespace

void excuvator_collision::on_first_frame() {
  if (!ins) ins = this;
  tree_count = 0;
}

void excuvator_collision::on_trigger_enter(const engine::Contact& other) {
  engine::GameObject& hit = *other.object;
  auto& vehicles = engine().service<engine::VehicleRegistry>();

  // This goal turns off only its collider, so the object stays in view, and snaps the excavator to
  // a pose; Finish hides its volume and leaves the excavator where it brakes.
  if (hit.compare_tag("excuvator")) {
    hit.get_component<engine::BoxCollider>()->set_enabled(false);
    vehicles.set_external_braking(true);
    stop_at(*position_objct);
    start_sequence(delay_finish(), "delay_finish");
    enable_orbit_camera();
  } else if (hit.compare_tag("Finish")) {
    hit.set_active(false);
    vehicles.set_external_braking(true);
    start_sequence(delay_finish(), "delay_finish");
    enable_orbit_camera();
  } else if (hit.compare_tag("tree_cut")) {
    hit.set_active(false);
    tree_count = stop_number(hit.name());
    vehicles.set_external_braking(true);
    // Stops count from 1 and the array from 0: stop 3 uses element 2, so each stop in the scene
    // needs its pose here.
    stop_at(*position_sets[tree_count - 1]);
    Game_Manager& manager = *Game_Manager::_Instance;
    manager.ALL_Buttons_Torq->set_active(false);
    manager.Minimap->set_active(false);
    manager.torq_camera->set_active(false);
    camera_tree_cut->set_active(true);
    SAW->get_component<engine::ConvexMeshCollider>()->set_enabled(true);
    manager.excuvatr_controller_lvl3->set_active(true);
  } else if (hit.compare_tag("Car")) {
    engine::Log::debug("traffic_collided");
    Game_Manager::_Instance->TRAFFIC_COLLIDE[engine::Random::range(0, 2)]->play();
  }
}

void excuvator_collision::stop_at(const engine::GameObject& pose) {
  engine::RigidBody& body = *object().get_component<engine::RigidBody>();
  // Both velocities are cleared, or leftover motion would carry the body off the pose again.
  body.set_velocity(engine::math::Vec3(0.0f));
  body.set_angular_velocity(engine::math::Vec3(0.0f));
  body.set_position(pose.position());
  body.set_rotation(pose.rotation());
}

void excuvator_collision::enable_orbit_camera() {
  Game_Manager::_Instance->torq_camera->child(0).child(0).get_component<Rotation>()->set_enabled(true);
}

engine::Sequence excuvator_collision::delay_finish() {
  Game_Manager& manager = *Game_Manager::_Instance;
  manager.Finish_Particles->set_active(true);
  manager.fire_crackers_sound->play();
  manager.Torq_convas->set_active(false);
  manager.Minimap->set_active(false);
  co_await engine::WaitSeconds{5.0};
  GP_Manager::_Instance->Complete();
}

const engine::MethodTable& excuvator_collision::methods() const {
  static const auto table = engine::MethodTable::of<excuvator_collision>({
      {"delay_finish", &excuvator_collision::delay_finish},
  });
  return table;
}
