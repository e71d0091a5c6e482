/*
 * Resolves a banner size against a screen; fixed sizes pass through unchanged.
 */
#include "platform/sdk/AdSize.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

int AdSize::width_on(int screen_width) const {
  if (!adaptive()) return width_;
  if (width_ == kFullWidth) return screen_width;
  return std::min(width_, screen_width);
}

int AdSize::height_on(int screen_width, int screen_height) const {
  if (!adaptive()) return height_;
  // A screen 410 high gives 61, so a 500 wide banner, proportionally 78 high, is cut to 61. The
  // outer max keeps the clamp's bounds in order on low screens.
  const int cap = std::max(50, std::min(90, static_cast<int>(std::floor(screen_height * 0.15))));
  const int proportional = static_cast<int>(std::lround(width_on(screen_width) * 50.0 / 320.0));
  return std::clamp(proportional, 50, cap);
}

std::string AdSize::to_string() const {
  if (!adaptive()) return fmt::format("{}x{}", width_, height_);
  if (width_ == kFullWidth) return "adaptive(full_width)";
  return fmt::format("adaptive({})", width_);
}

}  // namespace engine
