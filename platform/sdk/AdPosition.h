#pragma once

#include <string_view>

namespace engine {

// Where a banner view sits on the screen. The values are the ones the game stores in its slot records.
enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6,
};

inline std::string_view name(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "top";
    case AdPosition::Bottom:
      return "bottom";
    case AdPosition::TopLeft:
      return "top_left";
    case AdPosition::TopRight:
      return "top_right";
    case AdPosition::BottomLeft:
      return "bottom_left";
    case AdPosition::BottomRight:
      return "bottom_right";
    case AdPosition::Center:
      return "center";
  }
  return "unknown";
}

}  // namespace engine
