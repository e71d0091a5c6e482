#pragma once
// Sits on every vehicle the player drives and turns its contacts with tagged volumes and colliders into
// gameplay: the finish, stage changes with their cut scenes and trailers, the night level's rain zone,
// traffic hits, the failure contact, turn sounds, the level 7 car swap, the character stop and the route
// points of the guide line.

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Contact.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

class Vehicle_collision : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

  // The first vehicle handler to run its first frame.
  static engine::Handle<Vehicle_collision> INS;

  // Night level: ambient brightness in 1/255 steps and skybox exposure, both lowered by the rain zone.
  float TIME_WEATHER = 200.0f;
  float time_exposure = 1.8f;
  // The object tagged "Player", looked up every frame; it replaces the route points already passed.
  Object playerp;

 private:
  bool isone = false;  // route-point capture is armed
  std::int32_t count = 0;

 public:
  // Child i is trailer i of this truck.
  Object Trailers;

  void on_first_frame() override;
  void on_enable() override;
  void on_frame() override;
  void on_trigger_enter(const engine::Contact& other) override;
  void on_trigger_stay(const engine::Contact& other) override;
  void on_collision_enter(const engine::Contact& other) override;

  // Replaces route point x of the guide line with the player, then disarms capture for a moment.
  void Add_Into_Arry(std::int32_t x);

  // The vehicle comes back from a stage's cut scene hooked to its next trailer.
  void NXTLVL4();
  void NXTLVL5();
  void NXTLVL6();

  // Rain zone: the light dims step by step.
  void decreaseweather();
  void decreasexposure();

  engine::Sequence delay_finish();
  engine::Sequence delay_l8t();
  engine::Sequence Delay_Line_Draw();
  engine::Sequence delay_cut_scenelvl1();
  engine::Sequence delay_cut_scenelvl5();

  const engine::MethodTable& methods() const override;

 private:
  void stage_change(const Object& cut_scene, const char* comeback);
  void come_back(const Object& cut_scene, int trailer);
  void traffic_hit();
  std::uint64_t player_seen_ = 0;  // the engine's scene version when playerp was looked up
};
