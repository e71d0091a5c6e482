/*
 * Holds a value inside a range and tells listeners when it changes. Direct sets, range changes and
 * pointer positions all end in apply(), which constrains the value, drops it if nothing changed
 * and only then notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/UiRect.h"

namespace engine {

namespace {

std::string where(const Slider& slider) {
  return slider.attached() ? slider.object().path() : std::string("(detached)");
}

}  // namespace

float Slider::constrained(float value) const {
  value = std::clamp(value, min_, max_);
  if (!whole_numbers_) return value;
  // Nearest whole number inside the range; a range with no whole number in it keeps the clamped value.
  const float low = std::ceil(min_);
  const float high = std::floor(max_);
  return low <= high ? std::clamp(std::round(value), low, high) : value;
}

void Slider::apply(float value, bool notify) {
  if (std::isnan(value)) {
    Log::error(fmt::format("Slider on '{}' refused a value that is not a number", where(*this)));
    return;
  }
  const float next = constrained(value);
  if (next == value_) return;
  // Stored before the listeners run, so one that reads value() sees the new number.
  value_ = next;
  if (notify && attached()) on_value_changed_.invoke(*this, "on_value_changed listener", value_);
}

void Slider::set_range(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max)) {
    Log::error(fmt::format("Slider on '{}' refused the range {} to {}", where(*this), min, max));
    return;
  }
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  // Reapplying the current value pulls it into the new range.
  apply(value_, true);
}

void Slider::set_whole_numbers(bool on) {
  whole_numbers_ = on;
  apply(value_, true);
}

float Slider::normalized_value() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::set_normalized_value(float t) {
  if (std::isnan(t)) {
    apply(t, true);  // refused with the error line
    return;
  }
  apply(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

bool Slider::set_from_point(const math::Vec2& canvas_point) {
  if (!interactable_ || !is_active_and_enabled()) return false;
  auto rect = object().get_component<UiRect>();
  if (!rect) return false;
  const CanvasRect area = rect->canvas_rect();
  // Guards the division below.
  if (area.width() <= 0.0f) return false;
  // For a rect from x 100 to 300, a point at 150 gives 0.25, which a range of 0 to 8 turns into 2.
  set_normalized_value((canvas_point.x - area.min.x) / area.width());
  return true;
}

}  // namespace engine
