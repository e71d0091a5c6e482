#pragma once
// The thunderstorm's flashes: while active, every few seconds the storm light flares for a moment and the
// thunder sounds.

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace engine {
class AudioSource;
class Light;
}  // namespace engine

namespace behaviours {

class Lightning : public engine::Behaviour {
 public:
  engine::Handle<engine::Light> flash;
  engine::Handle<engine::AudioSource> thunder;
  float period = 7.0f;
  float flash_intensity = 4.0f;

  void on_enable() override;

 private:
  engine::Sequence Storm();
};

}  // namespace behaviours
