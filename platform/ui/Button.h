#pragma once

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// What a button shows: a non-interactable button is disabled, a held one pressed.
enum class ButtonState { Normal, Pressed, Disabled };

// Tints multiplied into the target image's colour in each state.
struct ButtonTints {
  math::Vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
  math::Vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
  // Darker but opaque, so a disabled button's caption still reads against it.
  math::Vec4 disabled{0.75f, 0.75f, 0.75f, 1.0f};
};

// A push button: runs its click listeners when clicked, if it can be clicked (see click()).
class Button : public Behaviour {
 public:
  UiEvent<>& on_click() { return on_click_; }

  bool interactable() const { return interactable_; }
  // Making a button non-interactable also lets go of a press.
  void set_interactable(bool interactable);

  // Runs the click listeners when the button is interactable, enabled and its object is active in the
  // hierarchy; otherwise does nothing and returns false.
  bool click();
  // Whether it can be clicked now.
  bool clickable() const { return interactable_ && is_active_and_enabled(); }

  // Held down by the pointer. Pointer input sets it; a button that cannot be clicked is never pressed.
  bool pressed() const { return pressed_; }
  void set_pressed(bool pressed);

  ButtonState state() const;

  // The image whose tint shows the state: the one set here, or else the first Image on the button's object.
  Handle<Image> target_image() const;
  void set_target_image(Handle<Image> image);
  // An image (a padlock) enabled only while the button is not interactable.
  Handle<Image> disabled_badge() const { return disabled_badge_; }
  void set_disabled_badge(Handle<Image> badge);
  const ButtonTints& tints() const { return tints_; }
  void set_tints(const ButtonTints& tints);

  void on_create() override { refresh_tint(); }
  void on_disable() override;

 private:
  void refresh_tint();

  UiEvent<> on_click_;
  bool interactable_ = true;
  bool pressed_ = false;
  Handle<Image> target_image_;
  Handle<Image> disabled_badge_;
  ButtonTints tints_;
};

}  // namespace engine
