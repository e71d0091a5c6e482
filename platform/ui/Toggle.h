#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// An on/off switch; a click flips it.
class Toggle : public Behaviour {
 public:
  // Receives the new state, only when it actually changes.
  UiEvent<bool>& on_value_changed() { return on_value_changed_; }

  bool is_on() const { return is_on_; }
  void set_is_on(bool on) { apply(on, true); }
  void set_is_on_without_notify(bool on) { apply(on, false); }

  bool interactable() const { return interactable_; }
  void set_interactable(bool interactable) { interactable_ = interactable; }

  // Flips the state when interactable, enabled and active in the hierarchy; otherwise returns false.
  bool click();

  // An image (a check mark) enabled exactly while the toggle is on.
  Handle<Image> graphic() const { return graphic_; }
  void set_graphic(Handle<Image> graphic);

 private:
  void apply(bool on, bool notify);

  UiEvent<bool> on_value_changed_;
  bool is_on_ = false;
  bool interactable_ = true;
  Handle<Image> graphic_;
};

}  // namespace engine
