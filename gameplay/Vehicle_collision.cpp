/*
 * Turns a vehicle's contacts into level progress, choosing the action by the tag of the object
 * touched. Waiting work goes to the engine by method name, as sequences or as delayed and
 * repeating calls, and methods() maps those names back to members. A stage change has two halves:
 * stage_change shows a cut scene and hides the vehicle, and the NXTLVL call it scheduled lets
 * come_back restore it. Scene objects come from Game_Manager::_Instance, which must be set before
 * a contact or frame is handled.
 */
#include "gameplay/Vehicle_collision.h"

#include "effects/Rotation.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/Line_Controll.h"
#include "gameplay/Timer.h"
#include "gameplay/camera_angle.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

engine::Handle<Vehicle_collision> Vehicle_collision::INS;

namespace {

Game_Manager& scene() { return *Game_Manager::_Instance; }

}  // namespace

void Vehicle_collision::on_first_frame() {
  isone = true;
  // Raised before use, so the first Path volume replaces route point 1, not 0.
  count = 0;
  if (!INS) INS = this;
}

// isone is also false before on_first_frame arms it; started() keeps that case from being taken
// for an interrupted capture.
void Vehicle_collision::on_enable() {
  // Deactivation (a stage change) ends Delay_Line_Draw for good; without this, a stage change within its
  // half second would leave route capture disarmed for the rest of the level.
  if (started() && !isone) start_sequence("Delay_Line_Draw");
}

void Vehicle_collision::on_frame() {
  // The scene is searched again only when the handle reads empty or the scene changed since the last search.
  if (!playerp || engine().scene_version() != player_seen_) {
    playerp = engine().find_with_tag("Player");
    player_seen_ = engine().scene_version();
  }
  // The rain methods only lower two fields; here they reach the renderer. At the starting 200 each
  // channel is about 0.78, at 80 about 0.31.
  if (scene().Level_Number == 3) {
    auto& render = engine::RenderSettings::current();
    const float brightness = TIME_WEATHER / 255.0f;
    render.set_ambient_light({brightness, brightness, brightness, 0.0f});
    if (!render.skybox()) throw engine::EmptyHandleError("no skybox material set for the night level");
    render.skybox()->set_float("_Exposure", time_exposure);
  }
}

void Vehicle_collision::on_trigger_enter(const engine::Contact& other) {
  auto& gm = scene();
  engine::GameObject& volume = *other.object;

  if (volume.compare_tag("Finish")) {
    volume.set_active(false);
    // The level is decided here; the clock must not run out during the finish celebration.
    Timer::TimeTicking = false;
    engine().service<engine::VehicleRegistry>().set_external_braking(true);
    gm.Torq_convas->set_active(false);
    gm.torq_camera->child(0).child(0).get_component<Rotation>()->set_enabled(true);
    start_sequence("delay_finish");
  } else if (volume.compare_tag("woods")) {
    volume.set_active(false);
    gm.Torq_Components->set_active(false);
    stage_change(gm.cut_scene_lvl1, "NXTLVL4");
  } else if (volume.compare_tag("trailer")) {
    volume.set_active(false);
    gm.Torq_Components->set_active(false);
    if (gm.Level_Number == 4) {
      stage_change(gm.cut_scene_lvl5, "NXTLVL5");
    } else if (gm.Level_Number == 5) {
      stage_change(gm.cut_scene_lvl6, "NXTLVL6");
    }
  } else if (volume.compare_tag("rain")) {
    // Counted from entry, thunder comes at 13 s and rain at 23.5 s, while brightness falls each
    // second and exposure every five.
    start_sequence("delay_l8t");
    invoke_repeating("decreaseweather", 1.0f, 1.0f);
    invoke_repeating("decreasexposure", 5.0f, 5.0f);
  } else if (volume.compare_tag("Car")) {
    traffic_hit();
  } else if (volume.compare_tag("car1")) {
    object().get_component<engine::RigidBody>()->set_is_kinematic(true);
    object().get_component<engine::CarController>()->set_enabled(false);
    auto car2 = gm.car2_lvl7->get_component<engine::CarController>();
    car2->set_enabled(true);
    car2->set_engine_running(true);
    gm.arrow1->set_active(false);
    gm.arrow2->set_active(true);
  } else if (volume.compare_tag("H_LVL6")) {
    object().get_component<engine::RigidBody>()->set_is_kinematic(true);
    volume.child(0).set_active(true);
    volume.child(1).set_active(true);
    gm.Minimap->set_active(false);
    gm.Torq_convas->set_active(false);
  } else if (volume.compare_tag("Path")) {
    // Path moves on to the next route point, while path_cycle writes the current one again: Path,
    // path_cycle, Path fill points 1, 1 and 2. The volume is used up even while capture is
    // disarmed, so two Path volumes touched within half a second advance count once.
    if (isone) {
      isone = false;
      ++count;
      Add_Into_Arry(count);
    }
    volume.set_active(false);
  } else if (volume.compare_tag("path_cycle")) {
    if (isone) {
      isone = false;
      Add_Into_Arry(count);
    }
    volume.set_active(false);
  }
}

void Vehicle_collision::on_trigger_stay(const engine::Contact& other) {
  // Repeated on every physics step, so the sound restarts while the truck stays in the volume.
  if (other.object->compare_tag("Left")) {
    scene().Turn_Left->play();
  } else if (other.object->compare_tag("Right")) {
    scene().Turn_Right->play();
  }
}

void Vehicle_collision::on_collision_enter(const engine::Contact& other) {
  if (other.object->compare_tag("Failed")) {
    GP_Manager::_Instance->Faild();
  } else if (other.object->compare_tag("Car")) {
    traffic_hit();
  }
}

void Vehicle_collision::traffic_hit() {
  engine::Log::debug("traffic_collided");
  scene().TRAFFIC_COLLIDE[engine::Random::range(0, 2)]->play();
}

// x must be an existing index of points. The caller clears isone first; the sequence started here
// sets it again.
void Vehicle_collision::Add_Into_Arry(std::int32_t x) {
  Line_Controll::_Inst->points[x] = playerp;
  start_sequence("Delay_Line_Draw");
}

// The cut scene must keep its layout: under child 1, child 0 holds one child per truck number, and
// only the player's truck is switched on here. comeback must be a name listed in methods().
void Vehicle_collision::stage_change(const Object& cut_scene, const char* comeback) {
  cut_scene->set_active(true);
  cut_scene->child(1).child(0).child(scene().Truck_Number).set_active(true);
  // A delayed call, not a sequence: it still comes while this vehicle is hidden, and brings it back.
  invoke(comeback, 4.5f);
  object().set_active(false);
}

void Vehicle_collision::come_back(const Object& cut_scene, int trailer) {
  auto& gm = scene();
  cut_scene->set_active(false);
  gm.Torq_Components->set_active(true);
  object().set_active(true);
  Trailers->child(trailer).set_active(true);
  auto& camera = *object().get_component<camera_angle>();
  camera.camera_distance = 25.0f;
  camera.camera_height = 9.0f;
  // The current level needs a child named POSITION; the vehicle takes its pose, so it does not
  // reappear where it touched the volume.
  auto marker = gm.Levels[gm.Level_Number]->find_child("POSITION");
  object().set_position(marker->position());
  object().set_rotation(marker->rotation());
}

void Vehicle_collision::NXTLVL4() { come_back(scene().cut_scene_lvl1, 0); }

void Vehicle_collision::NXTLVL5() {
  come_back(scene().cut_scene_lvl5, 3);
  auto& music = scene().BG_Musics;
  // Pausing the whole list first leaves track 1 as the one heard; play() then lifts its pause and
  // starts it from the beginning.
  for (auto& track : music) track->pause();
  music[1]->play();
}

void Vehicle_collision::NXTLVL6() { come_back(scene().cut_scene_lvl6, 4); }

// One step per call: from 200 it takes 120 calls, two minutes at one a second, to reach 80. Only
// then does the repeat cancel itself and the directional light drop.
void Vehicle_collision::decreaseweather() {
  TIME_WEATHER -= 1.0f;
  // At or below, not only exactly at 80: a second pass through the zone starts from 80 and must still end.
  if (TIME_WEATHER <= 80.0f) {
    cancel_invoke("decreaseweather");
    scene().Directional_l8t->get_component<engine::Light>()->set_intensity(0.3f);
  }
}

void Vehicle_collision::decreasexposure() {
  // From 1.8 the floor is reached after about five calls, and later calls are held there.
  time_exposure -= 0.1f;
  if (time_exposure < 1.3f) time_exposure = 1.3f;
}

// Completion waits for the celebration. The vehicle has to stay active for those five seconds,
// since deactivation ends its sequences.
engine::Sequence Vehicle_collision::delay_finish() {
  auto& gm = scene();
  gm.fire_crackers_sound->play();
  gm.Finish_Particles->set_active(true);
  gm.Torq_convas->set_active(false);
  gm.Minimap->set_active(false);
  co_await engine::WaitSeconds{5.0};
  GP_Manager::_Instance->Complete();
}

engine::Sequence Vehicle_collision::delay_l8t() {
  co_await engine::WaitSeconds{13.0};
  scene().thunder_strom->set_active(true);
  scene().thundr_scrpt->set_active(true);
  co_await engine::WaitSeconds{10.5};
  scene().Rain->set_active(true);
}

engine::Sequence Vehicle_collision::Delay_Line_Draw() {
  co_await engine::WaitSeconds{0.5};
  isone = true;
}

// Swaps vehicles instead of adding a trailer: this one is hidden and the truck under Levels[3]
// takes over. No wait may follow the hiding, as deactivation would end the sequence there.
engine::Sequence Vehicle_collision::delay_cut_scenelvl1() {
  co_await engine::WaitSeconds{5.0};
  auto& gm = scene();
  gm.cut_scene_lvl1->set_active(false);
  gm.Torq_Components->set_active(true);
  object().set_active(false);
  gm.Levels[3]->find_descendant("Truck_WITH_TRAILER")->set_active(true);
  for (auto& truck : gm.Trucks_Enginestarted) truck->set_engine_running(true);
}

engine::Sequence Vehicle_collision::delay_cut_scenelvl5() {
  co_await engine::WaitSeconds{4.0};
  auto& gm = scene();
  gm.cut_scene_lvl5->set_active(false);
  gm.Torq_Components->set_active(true);
  object().set_active(false);
  gm.Levels[4]->find_descendant("Truck_WITH_TRAILER")->set_active(true);
  for (auto& truck : gm.Trucks_Enginestarted) truck->set_engine_running(true);
}

// The strings given to start_sequence, invoke, invoke_repeating and cancel_invoke must match these
// names, so a renamed method needs both changed. The table is built once and shared by all
// instances.
const engine::MethodTable& Vehicle_collision::methods() const {
  static const auto table = engine::MethodTable::of<Vehicle_collision>({
      {"NXTLVL4", &Vehicle_collision::NXTLVL4},
      {"NXTLVL5", &Vehicle_collision::NXTLVL5},
      {"NXTLVL6", &Vehicle_collision::NXTLVL6},
      {"decreaseweather", &Vehicle_collision::decreaseweather},
      {"decreasexposure", &Vehicle_collision::decreasexposure},
      {"delay_finish", &Vehicle_collision::delay_finish},
      {"delay_l8t", &Vehicle_collision::delay_l8t},
      {"Delay_Line_Draw", &Vehicle_collision::Delay_Line_Draw},
      {"delay_cut_scenelvl1", &Vehicle_collision::delay_cut_scenelvl1},
      {"delay_cut_scenelvl5", &Vehicle_collision::delay_cut_scenelvl5},
  });
  return table;
}
