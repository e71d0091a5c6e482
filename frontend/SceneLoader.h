#pragma once
// Controller of the loading scene: marks the run as a cold start for the menu's profile screens, stops the
// tweens still running from start-up, and opens the menu after five seconds of game time.

#include "platform/core/Behaviour.h"
#include "platform/core/Sequence.h"

class SceneLoader : public engine::Behaviour {
 public:
  void on_first_frame() override;

  const engine::MethodTable& methods() const override;

 private:
  engine::Sequence LoadSceneAfterDelay();
};
