#include "effects/fade_image_controller.h"

#include "platform/core/GameObject.h"

void fade_image_controller::fade() { object().set_active(false); }

const engine::MethodTable& fade_image_controller::methods() const {
  // By name, for animation events and delayed calls.
  static const auto table =
      engine::MethodTable::of<fade_image_controller>({{"fade", &fade_image_controller::fade}});
  return table;
}
