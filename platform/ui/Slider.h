#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// A horizontal slider, minimum at the left edge of its UiRect and maximum at the right edge.
class Slider : public Behaviour {
 public:
  // Receives the new value, only when the value actually changes.
  UiEvent<float>& on_value_changed() { return on_value_changed_; }

  float value() const { return value_; }
  // Clamped to the range and, with whole numbers on, rounded to the nearest integer (halves away from zero).
  // A value that is not a number is refused with an error line.
  void set_value(float value) { apply(value, true); }
  void set_value_without_notify(float value) { apply(value, false); }

  float min_value() const { return min_; }
  float max_value() const { return max_; }
  // Changing the range re-clamps the value (and notifies if that changes it). A range given upside down is
  // used the right way round; non-finite bounds are refused with an error line.
  void set_range(float min, float max);
  void set_min_value(float min) { set_range(min, max_); }
  void set_max_value(float max) { set_range(min_, max); }

  bool whole_numbers() const { return whole_numbers_; }
  // Turning it on rounds the current value (and notifies if that changes it).
  void set_whole_numbers(bool on);

  // The value's position in the range, 0 at the minimum and 1 at the maximum (0 for an empty range).
  float normalized_value() const;
  void set_normalized_value(float t);

  bool interactable() const { return interactable_; }
  void set_interactable(bool interactable) { interactable_ = interactable; }

  // Moves the value to a canvas point over the slider's UiRect: the point's x between the rect's left and
  // right edges, clamped to them. Does nothing and returns false unless the slider is interactable, enabled
  // and active in the hierarchy, with a UiRect of some width.
  bool set_from_point(const math::Vec2& canvas_point);

 private:
  void apply(float value, bool notify);
  float constrained(float value) const;

  UiEvent<float> on_value_changed_;
  float value_ = 0.0f;
  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_numbers_ = false;
  bool interactable_ = true;
};

}  // namespace engine
