#pragma once
// The progress animation of a loading screen: a bar that fills (with its percentage) over the time the
// screen waits, and an optional logo that pulses meanwhile. The tweens start on the first frame, after the
// loading scene's controller has stopped the tweens left over from start-up, and end with their objects.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace behaviours {

class LoadingProgress : public engine::Behaviour {
 public:
  // Filled from 0 to 1.
  engine::Handle<engine::Image> fill;
  // Shows the fill as a whole percentage; optional.
  engine::Handle<engine::Text> percent;
  // Pulses in size; optional.
  engine::Handle<engine::GameObject> logo;
  // Game seconds from empty to full.
  float seconds = 5.0f;

  void on_first_frame() override;
};

}  // namespace behaviours
