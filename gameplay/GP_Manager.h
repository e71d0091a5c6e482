#pragma once
// Ends a level and runs the gameplay panels: awards points and unlocks the next level on completion, shows
// the completion, failure and pause panels, serves the panel buttons and cycles the driving control mode.

#include <cstdint>
#include <string>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace engine {
class Text;
}  // namespace engine

class GP_Manager : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

  static engine::Handle<GP_Manager> _Instance;

  Object Complete_Panel;
  Object Failed_Panel;
  Object Pause_Panel;
  Object victroy_effects;
  std::int32_t levelno_gp = 0;
  std::int32_t Controler_GP = 3;
  engine::Array<std::int32_t> Total_Points;
  engine::Handle<engine::Text> points_text;
  engine::Handle<engine::Text> Total_Points_text;

  void on_first_frame() override;

  void Complete();
  void Faild();
  void Paused();
  void GP_Buttons_Fun(const std::string& BTN);
  void control_change_GP();
};
