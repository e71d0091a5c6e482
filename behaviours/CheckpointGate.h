#pragma once
// Sits on a checkpoint marker: when the player's vehicle drives through it, the next marker of the level is
// shown. Only the marker on show is active, so the markers are passed in order.

#include "platform/core/Behaviour.h"

namespace behaviours {

class CheckpointGate : public engine::Behaviour {
 public:
  void on_trigger_enter(const engine::Contact& other) override;

  bool passed() const { return passed_; }

 private:
  bool passed_ = false;
};

}  // namespace behaviours
