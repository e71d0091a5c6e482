#pragma once
// Opens the menu scene at once, without the loading scene's wait and without marking a cold start.

#include "platform/core/Behaviour.h"

class SceneLoad : public engine::Behaviour {
 public:
  void on_first_frame() override;
};
