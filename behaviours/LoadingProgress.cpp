/*
 * Sets up one tween for the bar with its percentage and, if there is a logo, a second for its
 * pulse.
 */
#include "behaviours/LoadingProgress.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TextFormat.h"

namespace behaviours {

namespace {

constexpr float kPulseSeconds = 0.8f;
constexpr float kPulseGrowth = 0.06f;

}  // namespace

void LoadingProgress::on_first_frame() {
  auto& tweens = engine().tweens();

  engine::Tween bar;
  bar.target = fill->object();
  bar.duration = seconds;
  bar.apply = [fill = fill, percent = percent](float t) {
    fill->set_fill_amount(t);
    // Rounded to nearest, so a fill of 0.996 already reads 100%.
    if (percent) percent->set_text(engine::TextFormat::integer(std::lround(t * 100.0f)) + "%");
  };
  // Shows the bar empty at once, whatever fill it had before the tween first applies.
  fill->set_fill_amount(0.0f);
  if (percent) percent->set_text("0%");
  tweens.add(std::move(bar));

  if (logo) {
    engine::Tween pulse;
    pulse.target = logo;
    pulse.duration = kPulseSeconds;
    pulse.loops = -1;
    pulse.yoyo = true;
    pulse.ease = engine::Ease::InOutQuad;
    pulse.apply = [logo = logo](float t) {
      // Replaces the logo's own scale: 1 at t = 0, 1.06 at t = 1.
      logo->set_local_scale(engine::math::Vec3(1.0f + kPulseGrowth * t));
    };
    tweens.add(std::move(pulse));
  }
}

}  // namespace behaviours
