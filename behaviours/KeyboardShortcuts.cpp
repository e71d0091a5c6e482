#include "behaviours/KeyboardShortcuts.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"

namespace behaviours {

void KeyboardShortcuts::add_tap(std::string key, engine::Handle<engine::GameObject> button) {
  taps_.push_back({std::move(key), std::move(button)});
}

void KeyboardShortcuts::add_hold(std::string key, engine::Handle<engine::GameObject> control) {
  holds_.push_back({std::move(key), std::move(control), false});
}

void KeyboardShortcuts::send(Hold& hold, bool down) {
  hold.down = down;
  if (!hold.control) return;
  if (auto trigger = hold.control->get_component<engine::EventTrigger>())
    trigger->dispatch(down ? engine::PointerEventType::PointerDown : engine::PointerEventType::PointerUp);
}

void KeyboardShortcuts::on_frame() {
  // Looked up once: the running engine's input stays the same object for the whole call.
  engine::InputState& input = engine::Input::state();
  if (!input.any_key()) {
    // The usual frame: no tap is due and no hold is wanted, so only the held controls are let go.
    for (Hold& hold : holds_)
      if (hold.down) send(hold, false);
    return;
  }
  // One click a key a frame: the Esc that just paused the level must not also resume it.
  std::vector<std::string> clicked;
  for (Tap& tap : taps_) {
    if (!input.key_down(tap.key) || std::find(clicked.begin(), clicked.end(), tap.key) != clicked.end())
      continue;
    if (!tap.button || !tap.button->active_in_hierarchy()) continue;
    auto button = tap.button->get_component<engine::Button>();
    if (button && button->clickable() && button->click()) clicked.push_back(tap.key);
  }
  for (Hold& hold : holds_) {
    const bool shown = hold.control && hold.control->active_in_hierarchy();
    const bool want = shown && input.key(hold.key);
    // A control hidden while its key is held gets no release, as under a finger; the key is pressed anew
    // once the control shows again.
    if (hold.down && !want)
      send(hold, false);
    else if (!hold.down && want && input.key_down(hold.key))
      send(hold, true);
  }
}

void KeyboardShortcuts::on_disable() {
  for (Hold& hold : holds_)
    if (hold.down) send(hold, false);
}

}  // namespace behaviours
