/*
 * Turns a button's interactable and pressed flags into a tint on an image. The setters change a
 * field, then call refresh_tint(), which works the look out afresh through state() and
 * target_image(). Clicking is separate: click() asks clickable() and ignores pressed_, which
 * Canvas::release clears beforehand.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace engine {

void Button::set_interactable(bool interactable) {
  interactable_ = interactable;
  // Without this, a button held while turned off would show Pressed again once turned back on.
  if (!interactable_) pressed_ = false;
  refresh_tint();
}

bool Button::click() {
  if (!clickable()) return false;
  on_click_.invoke(*this, "on_click listener");
  return true;
}

void Button::set_pressed(bool pressed) {
  pressed_ = pressed && clickable();
  refresh_tint();
}

ButtonState Button::state() const {
  if (!interactable_) return ButtonState::Disabled;
  return pressed_ ? ButtonState::Pressed : ButtonState::Normal;
}

Handle<Image> Button::target_image() const {
  if (target_image_) return target_image_;
  return attached() ? object().get_component<Image>() : Handle<Image>();
}

void Button::set_target_image(Handle<Image> image) {
  // The image it leaves no longer shows this button's state.
  if (Handle<Image> previous = target_image(); previous && previous != image.get())
    previous->set_tint(math::Vec4(1.0f));
  target_image_ = image;
  refresh_tint();
}

void Button::set_disabled_badge(Handle<Image> badge) {
  disabled_badge_ = badge;
  refresh_tint();
}

void Button::set_tints(const ButtonTints& tints) {
  tints_ = tints;
  refresh_tint();
}

// state() ignores whether the component is enabled, so an interactable button goes back to the
// normal tint here.
void Button::on_disable() {
  pressed_ = false;
  refresh_tint();
}

void Button::refresh_tint() {
  // Comes before the image check, so a button without an image still updates its badge.
  if (disabled_badge_) disabled_badge_->set_enabled(!interactable_);
  Handle<Image> image = target_image();
  if (!image) return;
  switch (state()) {
    case ButtonState::Normal:
      image->set_tint(tints_.normal);
      break;
    case ButtonState::Pressed:
      image->set_tint(tints_.pressed);
      break;
    case ButtonState::Disabled:
      image->set_tint(tints_.disabled);
      break;
  }
}

}  // namespace engine
