#include "effects/offset.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void offset::on_first_frame() { rend = object().get_component<engine::Renderer>(); }

void offset::on_frame() {
  // From the game clock rather than accumulated per frame, so the offset never drifts.
  const float t = static_cast<float>(engine::Time::time_since_start());
  rend->material()->set_main_texture_offset({0.0f, -(t * scrollSpeed)});
}
