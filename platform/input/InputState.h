#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/GuiEvent.h"
#include "platform/math/MathUtil.h"

namespace engine {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger on the screen as this frame sees it.
struct Touch {
  int finger_id = 0;
  math::Vec2 position{0.0f};        // pixels
  math::Vec2 delta_position{0.0f};  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// The input of the frame (engine.service<InputState>()). The window, the automation console and tests feed
// it; game code reads it, through the Input facade.
//
// Screen positions are pixels from the bottom-left corner, y up. Every feed is reported to the engine's
// PlayerInputLog, so a replay can feed the same again.
//
// Timing: whatever is fed between two frames becomes visible at the next frame_begin and stays as it is for
// that whole frame; the following frame_begin replaces it with what was fed since. So a mouse movement or a
// key press fed before frame N shows in the deltas, axes and "this frame" flags of frame N only, and reads
// as 0 / false from frame N + 1 on (unless more is fed). Held buttons, held keys and positions persist.
// Input fed during a frame counts for the next one.
//
// The mouse's left button and the first finger down drive the GUI event stream: pointer pressed, dragged
// and released, queued at the same frame_begin and delivered by the engine in that frame after the
// after-frame calls. Consecutive drags fed between two frames merge into one.
//
// Touches: a finger that begins shows Began in the next frame (also when it ends again before that frame;
// then it shows Ended in the frame after). Then Moved (delta_position since the previous frame) or
// Stationary, and Ended once, after which it is gone.
class InputState : public EngineSystem {
 public:
  // Axis units per pixel of mouse movement: "Mouse X" = pixels moved right x 0.1, "Mouse Y" = pixels moved
  // up x 0.1.
  static constexpr float kMouseSensitivity = 0.1f;
  static constexpr int kMouseButtons = 5;  // 0 left, 1 right, 2 middle, 3 and 4 side buttons

  static constexpr float kDeadZone = 0.08f;
  static constexpr float kSteerRise = 4.0f;    // keyboard steering reaches full lock in a quarter second
  static constexpr float kSteerReturn = 6.0f;  // and comes back to the middle faster

  explicit InputState(Engine& engine);

  // The part of `value` beyond the dead zone, scaled back to the full range (sign kept).
  static float past_dead_zone(float value, float dead_zone = kDeadZone);

  // ---- feeding ----
  void set_mouse_position(const math::Vec2& pixels);
  // Relative motion with no new position (a captured pointer).
  void add_mouse_motion(const math::Vec2& delta_pixels);
  // A bad button throws std::out_of_range.
  void set_mouse_button(int button, bool down);
  // Key names are case-insensitive: "w", "space", "left", "escape"...
  void set_key(std::string_view key, bool down);
  void begin_touch(int finger_id, const math::Vec2& pixels);
  // False (and nothing changes) when no such finger is down.
  bool move_touch(int finger_id, const math::Vec2& pixels);
  bool end_touch(int finger_id, const math::Vec2& pixels);
  // Ends where the finger last was.
  bool end_touch(int finger_id);

  // A gamepad's analog controls as they are now: the left stick (-1 to 1, x right, y up) and the triggers
  // (0 to 1). Out-of-range values are clamped, values that are not numbers read as 0.
  struct Gamepad {
    math::Vec2 stick{0.0f};
    float left_trigger = 0.0f;
    float right_trigger = 0.0f;
    friend bool operator==(const Gamepad&, const Gamepad&) = default;
  };
  void set_gamepad(const Gamepad& pad);
  // The device's tilt as a steering value (-1 full left to 1 full right), from its accelerometer or the
  // desktop's stand-in; 0 when nothing tilts. Clamped like the gamepad.
  void set_tilt(float steer);

  void set_screen_size(int width, int height);
  void set_mobile_platform(bool mobile);

  // ---- reading: the current frame ----
  math::Vec2 mouse_position() const { return frame_.mouse_position; }
  math::Vec2 mouse_delta() const { return frame_.mouse_delta; }
  // Held this frame; pressed / released since the previous frame. A bad button throws std::out_of_range.
  bool mouse_button(int button) const;
  bool mouse_button_down(int button) const;
  bool mouse_button_up(int button) const;
  bool key(std::string_view key) const;
  bool key_down(std::string_view key) const;
  bool key_up(std::string_view key) const;
  // Some key is held or went down in this frame: while none is, key() and key_down() are false for every key.
  bool any_key() const { return !frame_.keys.held.empty() || !frame_.keys.down.empty(); }

  // "Mouse X" and "Mouse Y" (mouse delta x kMouseSensitivity); "Horizontal" and "Vertical" from the arrow
  // keys and W A S D (-1, 0 or 1).
  // The driving axes, -1 to 1, every device summed: "Steer" is the keyboard's steering eased in and out
  // (kSteerRise / kSteerReturn per second) plus the gamepad's stick x and the tilt; "Throttle" is the
  // keyboard's up and down plus the stick's y, the right trigger forward and the left trigger back. Stick and
  // triggers have a dead zone (kDeadZone) and grow in proportion beyond it.
  // Another name throws std::invalid_argument naming it.
  float get_axis(std::string_view name) const;
  // get_axis("Steer") and get_axis("Throttle"), for callers that read them every frame.
  float steer_axis() const;
  float throttle_axis() const;

  int touch_count() const { return static_cast<int>(frame_.touches.size()); }
  // A bad index throws std::out_of_range.
  const Touch& touch(int index) const;
  const std::vector<Touch>& touches() const { return frame_.touches; }

  const Gamepad& gamepad() const { return frame_.gamepad; }
  float tilt() const { return frame_.tilt; }

  bool mobile_platform() const { return mobile_; }
  int screen_width() const { return screen_width_; }
  int screen_height() const { return screen_height_; }

  void frame_begin() override;

 private:
  // 1 while either key is held, else 0.
  float held_either(std::string_view a, std::string_view b) const;
  struct Buttons {
    std::array<bool, kMouseButtons> held{};
    std::array<bool, kMouseButtons> down{};
    std::array<bool, kMouseButtons> up{};
  };
  struct Keys {
    std::set<std::string, std::less<>> held, down, up;
  };
  struct Frame {
    math::Vec2 mouse_position{0.0f};
    math::Vec2 mouse_delta{0.0f};
    Buttons buttons;
    Keys keys;
    std::vector<Touch> touches;
    Gamepad gamepad;
    float tilt = 0.0f;
    float keyboard_steer = 0.0f;  // eased
  };
  // A finger as fed, until its Ended phase has been shown.
  struct Finger {
    int id = 0;
    math::Vec2 position{0.0f};
    math::Vec2 shown_position{0.0f};  // where the last frame saw it
    bool began_shown = false;
    bool ended = false;
    bool end_shown = false;
  };

  // Reports the feed it is made in to the engine's PlayerInputLog, unless it is part of another feed.
  class Reported {
   public:
    template <typename MakeEntry>
    Reported(InputState& state, MakeEntry&& make);
    ~Reported();
    Reported(const Reported&) = delete;
    Reported& operator=(const Reported&) = delete;

   private:
    InputState& state_;
  };

  static std::size_t checked_button(int button);
  Finger* live_finger(int finger_id);
  void pointer_event(GuiEventType type, const math::Vec2& position, const math::Vec2& delta);
  bool primary(int finger_id) const { return has_primary_ && primary_finger_ == finger_id; }

  Engine& engine_;
  Frame frame_;  // what this frame reads

  // Fed since the last frame_begin.
  math::Vec2 mouse_position_{0.0f};
  math::Vec2 mouse_delta_{0.0f};
  Buttons buttons_;
  Keys keys_;
  std::vector<Finger> fingers_;
  std::vector<GuiEvent> gui_events_;
  Gamepad gamepad_;
  float tilt_ = 0.0f;
  bool has_primary_ = false;
  int primary_finger_ = 0;

  int feed_depth_ = 0;
  bool mobile_ = false;
  int screen_width_ = 1280;
  int screen_height_ = 720;
};

}  // namespace engine
