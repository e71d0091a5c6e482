#pragma once
// The name of the showroom truck on show, under the menu's truck selection.

#include <string>
#include <vector>

#include "frontend/Main_Menu.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace behaviours {

class ShowroomCaption : public engine::Behaviour {
 public:
  engine::Handle<Main_Menu> menu;
  engine::Handle<engine::Text> label;
  // The showroom's trucks' names, in the order the menu counts them.
  std::vector<std::string> names;

  void on_frame() override;
};

}  // namespace behaviours
