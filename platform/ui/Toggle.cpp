/*
 * Sends each state change through apply(), which ignores repeats, stores the state, switches the
 * image and only then tells the listeners.
 */
#include "platform/ui/Toggle.h"

namespace engine {

bool Toggle::click() {
  if (!interactable_ || !is_active_and_enabled()) return false;
  set_is_on(!is_on_);
  return true;
}

void Toggle::set_graphic(Handle<Image> graphic) {
  graphic_ = graphic;
  if (graphic_) graphic_->set_enabled(is_on_);
}

void Toggle::apply(bool on, bool notify) {
  if (on == is_on_) return;
  // Stored before the listeners run, so one that reads is_on() gets the new state.
  is_on_ = on;
  if (graphic_) graphic_->set_enabled(is_on_);
  if (notify && attached()) on_value_changed_.invoke(*this, "on_value_changed listener", is_on_);
}

}  // namespace engine
