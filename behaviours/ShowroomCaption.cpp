/*
 * Copies the name at the menu's selected index into the label every frame.
 */
#include "behaviours/ShowroomCaption.h"

#include <stdexcept>
#include <string>

namespace behaviours {

void ShowroomCaption::on_frame() {
  const std::int32_t index = menu->Selected_Car_No_Int;
  // With no names, even index 0 throws.
  if (index < 0 || static_cast<std::size_t>(index) >= names.size())
    throw std::out_of_range("showroom truck " + std::to_string(index) + " is not in the truck catalogue");
  label->set_text(names[static_cast<std::size_t>(index)]);
}

}  // namespace behaviours
