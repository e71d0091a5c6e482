#pragma once
// The name of the showroom truck on show, under the menu's truck selection.

#include "frontend/Main_Menu.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace content {

class ShowroomCaption : public engine::Behaviour {
 public:
  engine::Handle<Main_Menu> menu;
  engine::Handle<engine::Text> label;

  void on_frame() override;
};

}  // namespace content
