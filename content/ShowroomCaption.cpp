#include "content/ShowroomCaption.h"

#include <stdexcept>
#include <string>

#include "content/TruckCatalog.h"

namespace content {

void ShowroomCaption::on_frame() {
  // The showroom lists the catalogue's trucks in catalogue order.
  const auto trucks = truck_catalog();
  const std::int32_t index = menu->Selected_Car_No_Int;
  if (index < 0 || static_cast<std::size_t>(index) >= trucks.size())
    throw std::out_of_range("showroom truck " + std::to_string(index) + " is not in the truck catalogue");
  label->set_text(trucks[static_cast<std::size_t>(index)].display_name);
}

}  // namespace content
