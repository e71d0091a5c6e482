/*
 * Runs the menu's weather as a chain of delayed calls in which each step schedules the next by
 * name. call_fun starts the chain, NEXTCAM swaps the cameras once, and rain_fun, snow_fun and
 * Loop_fun then follow one another in a ring. Each step must set whatever the step before it
 * changed, because they share one set of render settings, scene objects and materials. Separately,
 * on_frame keeps TRUCKNUM in step with the store, and TEXTURES_FUN uses it to choose which
 * material to paint.
 */
#include "frontend/Main_Menu_SEASONS.h"

#include <stdexcept>
#include <string>

#include "gameplay/ProgressKeys.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

engine::Handle<Main_Menu_SEASONS> Main_Menu_SEASONS::ins;

namespace {

// Seconds from one weather step to the next.
constexpr float kStep = 7.0f;

// A material field left empty in the scene becomes one clear error line instead of a null dereference.
engine::Material& material(const Main_Menu_SEASONS::MaterialRef& ref, const char* field) {
  if (!ref) throw std::logic_error(std::string("Main_Menu_SEASONS.") + field + " has no material");
  return *ref;
}

}  // namespace

void Main_Menu_SEASONS::on_first_frame() {
  if (!ins) ins = this;
  CAMERA1->set_active(true);
  CAMERA2->set_active(false);
}

void Main_Menu_SEASONS::on_frame() {
  TRUCKNUM = engine::PreferenceStore::current().get_int(ProgressKeys::kVehicle);
}

// Counted from this call, the second camera comes at 5 s, rain at 12, snow at 19, clear at 26 and
// rain again at 33.
void Main_Menu_SEASONS::call_fun() { invoke("NEXTCAM", 5.0f); }

void Main_Menu_SEASONS::NEXTCAM() {
  CAMERA1->set_active(false);
  CAMERA2->set_active(true);
  invoke("rain_fun", kStep);
}

void Main_Menu_SEASONS::rain_fun() {
  // Fog is left as it is: off after a clear step, as authored on the first rain.
  material(truck_tx, "truck_tx").set_main_texture(trucktx2);
  material(container_tex, "container_tex").set_main_texture(trailertx2);
  engine::RenderSettings::current().set_skybox(cloudy_skybox);
  set_sun_intensity(0.3f);
  rain->set_active(true);
  invoke("snow_fun", kStep);
}

void Main_Menu_SEASONS::snow_fun() {
  auto& render = engine::RenderSettings::current();
  render.set_skybox(white_skybox);
  rain->set_active(false);
  set_sun_intensity(1.0f);
  render.set_fog(true);
  snow->set_active(true);
  // Queued before the textures are set, so an empty material field throws with the next step
  // already scheduled; rain_fun queues its successor last.
  invoke("Loop_fun", kStep);
  material(truck_tx, "truck_tx").set_main_texture(trucktx1);
  material(container_tex, "container_tex").set_main_texture(trailertx1);
}

void Main_Menu_SEASONS::Loop_fun() {
  auto& render = engine::RenderSettings::current();
  render.set_skybox(orgnal_skybox);
  rain->set_active(false);
  render.set_fog(false);
  set_sun_intensity(1.0f);
  snow->set_active(false);
  invoke("rain_fun", kStep);
  material(truck_tx, "truck_tx").set_main_texture(trucktx2);
  material(container_tex, "container_tex").set_main_texture(trailertx2);
}

// NUM indexes the paint list of the truck on show and is not range-checked here: with TRUCKNUM 1,
// NUM 2 puts TRUCK2[2] on TRUCK_M[1].
void Main_Menu_SEASONS::TEXTURES_FUN(int NUM) {
  // Only the first three showroom trucks have paint choices.
  switch (TRUCKNUM) {
    case 0:
      material(TRUCK_M[0], "TRUCK_M[0]").set_main_texture(TRUCK1[NUM]);
      break;
    case 1:
      material(TRUCK_M[1], "TRUCK_M[1]").set_main_texture(TRUCK2[NUM]);
      break;
    case 2:
      material(TRUCK_M[2], "TRUCK_M[2]").set_main_texture(TRUCK3[NUM]);
      break;
    default:
      break;
  }
}

void Main_Menu_SEASONS::set_sun_intensity(float intensity) {
  directionl_l8t->get_component<engine::Light>()->set_intensity(intensity);
}

const engine::MethodTable& Main_Menu_SEASONS::methods() const {
  // These keys must match the strings given to invoke above, so rename a step in both places.
  static const auto table = engine::MethodTable::of<Main_Menu_SEASONS>({
      {"NEXTCAM", &Main_Menu_SEASONS::NEXTCAM},
      {"rain_fun", &Main_Menu_SEASONS::rain_fun},
      {"snow_fun", &Main_Menu_SEASONS::snow_fun},
      {"Loop_fun", &Main_Menu_SEASONS::Loop_fun},
  });
  return table;
}
