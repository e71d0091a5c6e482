#pragma once

#include "platform/math/MathUtil.h"

namespace engine {

enum class GuiEventType { PointerPressed, PointerDragged, PointerReleased, Other };

// One pointer event of the GUI event stream; positions are screen pixels.
struct GuiEvent {
  GuiEventType type = GuiEventType::Other;
  math::Vec2 position{0.0f, 0.0f};
  math::Vec2 delta{0.0f, 0.0f};
};

}  // namespace engine
