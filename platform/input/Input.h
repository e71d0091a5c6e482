/*
 * Lets game code read input through static calls, without holding an engine or an InputState. Each
 * call goes through state(), which finds the current engine's InputState, and returns that
 * object's answer unchanged. No input is stored here, so the answers follow whichever engine is
 * current.
 */
#pragma once

#include <string_view>

#include "platform/input/InputState.h"

namespace engine {

// Game code's view of the running engine's InputState (see there for units and timing).
class Input {
 public:
  // Hands out the live object, not a copy, so changes made through it are seen by the calls below.
  static InputState& state();

  static float get_axis(std::string_view name) { return state().get_axis(name); }
  static math::Vec2 mouse_position() { return state().mouse_position(); }
  static bool mouse_button(int button) { return state().mouse_button(button); }
  static bool mouse_button_down(int button) { return state().mouse_button_down(button); }
  static bool mouse_button_up(int button) { return state().mouse_button_up(button); }
  static bool key(std::string_view key) { return state().key(key); }
  static bool key_down(std::string_view key) { return state().key_down(key); }
  static bool key_up(std::string_view key) { return state().key_up(key); }
  static int touch_count() { return state().touch_count(); }
  static const Touch& touch(int index) { return state().touch(index); }
  static bool mobile_platform() { return state().mobile_platform(); }
  static int screen_width() { return state().screen_width(); }
  static int screen_height() { return state().screen_height(); }
};

}  // namespace engine
