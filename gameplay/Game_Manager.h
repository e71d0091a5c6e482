#pragma once
// The gameplay scene's controller and directory of shared objects: on its first frame it sets up the level
// and truck chosen in the menu, the weather and the opening cut scene; the other gameplay classes reach the
// scene's cameras, canvases, effects, sounds and cut scenes through its static instance.

#include <cstdint>
#include <memory>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace engine {
class AudioSource;
class CarController;
class Material;
}  // namespace engine

class Vehicle_collision;

class Game_Manager : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

  static engine::Handle<Game_Manager> _Instance;

  Object Vehicle_Selected;
  Object torq_camera;
  Object Torq_convas;
  Object excuvator_lvl1;
  Object Fade_Image;
  Object excuvatr_controller_lvl3;
  Object Minimap;
  Object Finish_Particles;
  Object ALL_Buttons_Torq;
  engine::Array<Object> Levels;
  engine::Array<Object> Vehicles;
  engine::Array<Object> Starting_point;
  std::int32_t Truck_Number = 0;
  std::int32_t Level_Number = 0;
  Object Torq_Components;
  Object TPS_Components;
  Object cut_scene_lvl1;
  Object Directional_l8t;
  Object thunder_strom;
  Object thundr_scrpt;
  Object Rain;
  Object SNOW;
  Object cut_scene_lvl5;
  Object cut_scene_lvl5_2;
  Object cut_scene_lvl6;
  Object cut_scene_lvl6_2;
  Object cut_scene_lvl4_2;
  Object cut_scene_lvl7;
  Object cut_scene_lvl8;
  std::shared_ptr<engine::Material> n8t_skybox;
  std::shared_ptr<engine::Material> SNOW_SKYBOX;
  engine::Array<engine::Handle<engine::CarController>> Trucks_Enginestarted;
  engine::Handle<engine::AudioSource> Turn_Left;
  engine::Handle<engine::AudioSource> Turn_Right;
  engine::Handle<engine::AudioSource> BRAKE_SOUND;
  engine::Handle<engine::AudioSource> fire_crackers_sound;
  engine::Array<engine::Handle<engine::AudioSource>> TRAFFIC_COLLIDE;
  engine::Array<engine::Handle<engine::AudioSource>> BG_Musics;
  engine::Handle<Vehicle_collision> VEHICOLLISION;
  Object Environmnt;
  Object car1_lvl7;
  Object car2_lvl7;
  Object arrow1;
  Object arrow2;

  void on_first_frame() override;

  // Shows the fade image; the caller starts it on its own object.
  engine::Sequence delay_fade_image();
  // For the brake control of the on-screen controls.
  void BARKE_SOUND_CONTROL();

  engine::Sequence delay_cut_scenelvl4_2();
  engine::Sequence delay_cut_scenelvl5_2();
  engine::Sequence delay_cut_scenelvl6_2();
  engine::Sequence delay_cut_scenelvl7();
  engine::Sequence delay_cut_scenelvl8();
  engine::Sequence delay_scenelvl1();

  const engine::MethodTable& methods() const override;
};
