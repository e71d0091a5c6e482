#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/UiIcon.h"

namespace engine {

// A coloured, optionally textured rectangle filling its object's UiRect. A renderer draws it in
// display_color(); a disabled image is not drawn and takes no pointer input.
class Image : public Behaviour {
 public:
  // RGBA in [0, 1].
  const math::Vec4& color() const { return color_; }
  void set_color(const math::Vec4& color) { color_ = color; }

  // Name of the sprite or texture to draw; empty draws a plain rectangle.
  const std::string& sprite() const { return sprite_; }
  void set_sprite(std::string name) { sprite_ = std::move(name); }

  // A drawn icon in place of the plain rectangle (see UiIcon); None by default.
  UiIcon icon() const { return icon_; }
  void set_icon(UiIcon icon) { icon_ = icon; }

  // Whether the image catches pointer input (and so blocks elements drawn under it).
  bool raycast_target() const { return raycast_target_; }
  void set_raycast_target(bool value) { raycast_target_ = value; }

  // Share of the image drawn, from the left; clamped to [0, 1], a value that is not a number reads as 0.
  float fill_amount() const { return fill_amount_; }
  void set_fill_amount(float amount);

  // Multiplied into the colour by controls that show a state (a button's pressed tint); white by default.
  const math::Vec4& tint() const { return tint_; }
  void set_tint(const math::Vec4& tint) { tint_ = tint; }
  math::Vec4 display_color() const { return color_ * tint_; }

 private:
  math::Vec4 color_{1.0f};
  math::Vec4 tint_{1.0f};
  std::string sprite_;
  UiIcon icon_ = UiIcon::None;
  bool raycast_target_ = true;
  float fill_amount_ = 1.0f;
};

}  // namespace engine
