#pragma once
// A speaker beside a volume slider: sound on while the slider is up, sound off at zero.

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace behaviours {

class VolumeIcon : public engine::Behaviour {
 public:
  engine::Handle<engine::Slider> slider;
  engine::Handle<engine::Image> icon;

  void on_frame() override;
};

}  // namespace behaviours
