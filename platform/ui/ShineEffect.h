#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"

namespace engine {

// A highlight band that sweeps across its element (a button that wants attention). Switched on and off with
// the behaviour's enabled flag; a renderer draws the band at phase() while the effect is active and enabled.
// The sweep runs in real time, so it keeps moving when the game's time scale is 0.
class ShineEffect : public Behaviour {
 public:
  // Position of the band's centre across the element, from 0 at the left edge to 1 at the right edge.
  float phase() const { return phase_; }
  // Real seconds per sweep; a sweep of 0 or less (or not a number) holds the band at 0.
  float duration() const { return duration_; }
  void set_duration(float seconds) { duration_ = seconds; }
  // Width of the band as a share of the element's width.
  float band_width() const { return band_width_; }
  void set_band_width(float share) { band_width_ = share; }
  const math::Vec4& color() const { return color_; }
  void set_color(const math::Vec4& color) { color_ = color; }

  // Whether a renderer should draw the band now.
  bool visible() const { return is_active_and_enabled(); }

  // Each time it is switched on, the sweep starts again from the left edge.
  void on_enable() override { phase_ = 0.0f; }
  void on_frame() override;

 private:
  float phase_ = 0.0f;
  float duration_ = 1.0f;
  float band_width_ = 0.25f;
  math::Vec4 color_{1.0f, 1.0f, 1.0f, 0.5f};
};

}  // namespace engine
