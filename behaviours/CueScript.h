#pragma once
// A short timeline for a scene prop: each time its object becomes active it runs its cues, each at its time
// in seconds of game time after the start. Cut-scene characters and the fade image are driven this way.

#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Sequence.h"

namespace behaviours {

class CueScript : public engine::Behaviour {
 public:
  struct Cue {
    float at = 0.0f;
    std::function<void()> action;
  };
  // In time order.
  std::vector<Cue> cues;

  void on_enable() override;

 private:
  engine::Sequence Play();
};

}  // namespace behaviours
