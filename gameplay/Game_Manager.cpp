/*
 * Builds the scene for the saved level in one pass, in on_first_frame: it reads the truck and
 * level indices, hides the levels and vehicles, then shows what the chosen level needs. Levels 3
 * to 7 park the truck again and start a sequence by name; after a fixed wait that sequence hides
 * its cut scene and returns the driving controls. Vehicle_Selected, VEHICOLLISION and the indices
 * are filled in before a sequence starts, because the sequences use them after their wait.
 */
#include "gameplay/Game_Manager.h"

#include <stdexcept>

#include "gameplay/ProgressKeys.h"
#include "gameplay/Vehicle_collision.h"
#include "gameplay/camera_angle.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/vehicle/CarController.h"

engine::Handle<Game_Manager> Game_Manager::_Instance;

namespace {

// A material slot the scene left empty is reported like an empty handle, not dereferenced.
engine::Material& material(const std::shared_ptr<engine::Material>& m, const char* what) {
  if (!m) throw engine::EmptyHandleError(std::string("no material set for ") + what);
  return *m;
}

camera_angle& camera_of(const engine::Handle<engine::GameObject>& truck) {
  return *truck->get_component<camera_angle>();
}

}  // namespace

void Game_Manager::on_first_frame() {
  engine::Time::set_time_scale(1.0f);
  // The first manager to get here keeps the slot; a later one leaves it alone while the handle is
  // still set.
  if (!_Instance) _Instance = this;

  Environmnt->set_active(true);

  auto& prefs = engine::PreferenceStore::current();
  // Both indices are used as stored: Vehicles needs an entry for the truck, and Starting_point and
  // Levels one each for the level.
  Truck_Number = prefs.get_int(ProgressKeys::kVehicle);
  Level_Number = prefs.get_int(ProgressKeys::kLevel);

  for (auto& level : Levels) level->set_active(false);
  for (auto& vehicle : Vehicles) vehicle->set_active(false);

  Vehicle_Selected = Vehicles[Truck_Number];
  const auto& start = Starting_point[Level_Number];
  // The truck is moved while still hidden, so it first appears at the level's start, not where the
  // scene had placed it.
  Vehicle_Selected->set_position(start->position());
  Vehicle_Selected->set_rotation(start->rotation());

  // Levels 0 and 2 begin on foot or in the excavator; their truck stays parked.
  Vehicle_Selected->set_active(Level_Number != 0 && Level_Number != 2);

  // Taken from the truck even when it is inactive; the trailer steps for level 1 and in
  // delay_cut_scenelvl8 depend on it.
  VEHICOLLISION = Vehicles[Truck_Number]->get_component<Vehicle_collision>();

  if (Level_Number == 1) {
    VEHICOLLISION->Trailers->child(1).set_active(true);
    auto& camera = camera_of(Vehicle_Selected);
    // With the trailer shown the camera sits 22 back and 6.5 up; delay_cut_scenelvl8 uses the same
    // figures for its trailer.
    camera.camera_distance = 22.0f;
    camera.camera_height = 6.5f;
  }

  Levels[Level_Number]->set_active(true);

  // Only level 0 gets the on-foot set. Level 2 gets the driving set although its truck was left
  // hidden above.
  const bool on_foot = Level_Number == 0;
  TPS_Components->set_active(on_foot);
  Torq_Components->set_active(!on_foot);

  auto& render = engine::RenderSettings::current();
  if (Level_Number == 3) {
    // Undoes the activation above, which let levels 3 to 7 through; the truck must stay hidden
    // while the cut scene runs.
    Vehicle_Selected->set_active(false);
    render.set_skybox(n8t_skybox);
    Directional_l8t->get_component<engine::Light>()->set_intensity(0.3f);
    // The exposure goes to whichever material is the skybox now, so the night skybox has to be set
    // first.
    material(render.skybox(), "the night skybox").set_float("_Exposure", 1.8f);
    const float grey = 180.0f / 255.0f;
    render.set_ambient_light({grey, grey, grey, 0.0f});
    // Sequence names count levels from one and Level_Number from zero: index 3 starts the lvl4
    // sequence, index 7 the lvl8 one.
    start_sequence("delay_cut_scenelvl4_2");
  } else if (Level_Number == 4) {
    Vehicle_Selected->set_active(false);
    SNOW->set_active(true);
    render.set_skybox(SNOW_SKYBOX);
    render.set_fog(true);
    start_sequence("delay_cut_scenelvl5_2");
  } else if (Level_Number == 5) {
    Vehicle_Selected->set_active(false);
    start_sequence("delay_cut_scenelvl6_2");
  } else if (Level_Number == 6) {
    Vehicle_Selected->set_active(false);
    start_sequence("delay_cut_scenelvl7");
  } else if (Level_Number == 7) {
    Vehicle_Selected->set_active(false);
    start_sequence("delay_cut_scenelvl8");
  }
}

engine::Sequence Game_Manager::delay_fade_image() {
  Fade_Image->set_active(true);
  co_await engine::WaitSeconds{0.01};
}

void Game_Manager::BARKE_SOUND_CONTROL() {
  const float speed = Vehicles[Truck_Number]->get_component<engine::CarController>()->speed();
  // Both bounds are exclusive: 14.9 plays the sound, while 15, standstill and a negative speed
  // stay silent.
  if (speed > 0.0f && speed < 15.0f) {
    BRAKE_SOUND->play();
    engine::Log::debug(engine::TextFormat::shortest(speed));
  }
}

engine::Sequence Game_Manager::delay_cut_scenelvl4_2() {
  // Hides the controls that on_first_frame has just shown, for the 18 seconds of the cut scene;
  // the truck returns together with them.
  Torq_Components->set_active(false);
  co_await engine::WaitSeconds{18.0};
  cut_scene_lvl4_2->set_active(false);
  Torq_Components->set_active(true);
  Vehicle_Selected->set_active(true);
}

engine::Sequence Game_Manager::delay_cut_scenelvl5_2() {
  Torq_Components->set_active(false);
  co_await engine::WaitSeconds{18.0};
  cut_scene_lvl5_2->set_active(false);
  Torq_Components->set_active(true);
  Vehicle_Selected->set_active(true);
}

engine::Sequence Game_Manager::delay_cut_scenelvl6_2() {
  Torq_Components->set_active(false);
  co_await engine::WaitSeconds{36.0};
  cut_scene_lvl6_2->set_active(false);
  Torq_Components->set_active(true);
  Vehicle_Selected->set_active(true);
}

// Level 7 hands the player a vehicle of its own content, so the chosen truck stays parked.
engine::Sequence Game_Manager::delay_cut_scenelvl7() {
  Torq_Components->set_active(false);
  co_await engine::WaitSeconds{16.0};
  cut_scene_lvl7->set_active(false);
  Torq_Components->set_active(true);
}

engine::Sequence Game_Manager::delay_cut_scenelvl8() {
  Torq_Components->set_active(false);
  co_await engine::WaitSeconds{42.0};
  cut_scene_lvl8->set_active(false);
  Torq_Components->set_active(true);
  // The truck comes back with its trailer, child 5, and the camera is moved out only now, after
  // the 42 second wait.
  Vehicles[Truck_Number]->set_active(true);
  VEHICOLLISION->Trailers->child(5).set_active(true);
  auto& camera = camera_of(Vehicles[Truck_Number]);
  camera.camera_distance = 22.0f;
  camera.camera_height = 6.5f;
}

// Clears the driving view in two steps: the canvas at once, the rest one second later. Nothing is
// shown again here.
engine::Sequence Game_Manager::delay_scenelvl1() {
  Torq_convas->set_active(false);
  co_await engine::WaitSeconds{1.0};
  Torq_Components->set_active(false);
}

const engine::MethodTable& Game_Manager::methods() const {
  // Built on the first call and shared by all managers. The strings must match the names given to
  // start_sequence, so rename both together.
  static const auto table = engine::MethodTable::of<Game_Manager>({
      {"delay_fade_image", &Game_Manager::delay_fade_image},
      {"BARKE_SOUND_CONTROL", &Game_Manager::BARKE_SOUND_CONTROL},
      {"delay_cut_scenelvl4_2", &Game_Manager::delay_cut_scenelvl4_2},
      {"delay_cut_scenelvl5_2", &Game_Manager::delay_cut_scenelvl5_2},
      {"delay_cut_scenelvl6_2", &Game_Manager::delay_cut_scenelvl6_2},
      {"delay_cut_scenelvl7", &Game_Manager::delay_cut_scenelvl7},
      {"delay_cut_scenelvl8", &Game_Manager::delay_cut_scenelvl8},
      {"delay_scenelvl1", &Game_Manager::delay_scenelvl1},
  });
  return table;
}
