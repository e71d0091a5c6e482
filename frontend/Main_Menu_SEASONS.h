#pragma once
// The menu's background scenery: once the main panel opens it switches from the opening camera to the second
// one and cycles the weather (rain, snow, clear) every seven seconds, with skybox, fog, sun light and the
// showroom truck's and trailer's textures. Paint buttons repaint the truck on show.

#include <cstdint>
#include <memory>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

class Main_Menu_SEASONS : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;
  using MaterialRef = std::shared_ptr<engine::Material>;

  static engine::Handle<Main_Menu_SEASONS> ins;

  Object CAMERA1;
  Object CAMERA2;
  Object snow;
  Object rain;
  // Carries the sun's light.
  Object directionl_l8t;
  MaterialRef cloudy_skybox;
  MaterialRef white_skybox;
  MaterialRef orgnal_skybox;
  MaterialRef truck_tx;
  MaterialRef container_tex;
  engine::Texture trucktx1;
  engine::Texture trucktx2;
  engine::Texture trailertx1;
  engine::Texture trailertx2;
  // Body materials of the first three showroom trucks, and the paint choices of each.
  engine::Array<MaterialRef> TRUCK_M;
  engine::Array<engine::Texture> TRUCK1;
  engine::Array<engine::Texture> TRUCK2;
  engine::Array<engine::Texture> TRUCK3;
  // Index of the showroom truck on show, copied from the store every frame.
  std::int32_t TRUCKNUM = 0;

  void on_first_frame() override;
  void on_frame() override;

  const engine::MethodTable& methods() const override;

  // Starts one more weather cycle: each call adds its own chain of delayed calls.
  void call_fun();
  void NEXTCAM();
  void rain_fun();
  void snow_fun();
  void Loop_fun();
  void TEXTURES_FUN(int NUM);

 private:
  void set_sun_intensity(float intensity);
};
