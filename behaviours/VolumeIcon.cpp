/*
 * Polls the slider each frame, so no change event is needed.
 */
#include "behaviours/VolumeIcon.h"

namespace behaviours {

void VolumeIcon::on_frame() {
  icon->set_icon(slider->value() > 0.0f ? engine::UiIcon::SoundOn : engine::UiIcon::SoundOff);
}

}  // namespace behaviours
