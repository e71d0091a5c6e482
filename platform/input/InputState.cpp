/*
 * Collects input as it is fed and turns it into one steady picture per frame. The feeding calls
 * write to pending members such as buttons_, keys_ and fingers_ and append to gui_events_.
 * frame_begin brings these into frame_ and queues the events with the engine; the mouse, key,
 * touch and axis readers look at frame_ alone. Each feed opens with a Reported guard, so nested
 * feeds make one log entry. Screen size and the mobile flag bypass frame_ and show as soon as they
 * are set.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/PlayerInputLog.h"

namespace engine {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

// Key names are kept in lower case. Game code asks every frame, nearly always in lower case already and
// often with no key held at all, so neither case makes a lower-case copy of the name.
bool has_key(const std::set<std::string, std::less<>>& keys, std::string_view key) {
  if (keys.empty()) return false;
  // The sets compare with std::less<>, so a string_view is looked up without building a
  // std::string.
  if (std::none_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
    return keys.contains(key);
  return keys.contains(lower(key));
}

bool nonzero(const math::Vec2& v) { return v.x != 0.0f || v.y != 0.0f; }

}  // namespace

InputState::InputState(Engine& engine) : engine_(engine) {}

// Checks the signed value before the cast, as -1 would otherwise turn into a huge index.
std::size_t InputState::checked_button(int button) {
  if (button < 0 || button >= kMouseButtons)
    throw std::out_of_range(fmt::format("mouse button {} is not one of 0..{}", button, kMouseButtons - 1));
  return static_cast<std::size_t>(button);
}

// Merges only with the newest event, so a press or release in between keeps its place in the
// order. Drags of (3, 0) and (2, 1) in a row become one of (5, 1) at the later position.
void InputState::pointer_event(GuiEventType type, const math::Vec2& position, const math::Vec2& delta) {
  if (type == GuiEventType::PointerDragged && !gui_events_.empty() &&
      gui_events_.back().type == GuiEventType::PointerDragged) {
    gui_events_.back().position = position;
    gui_events_.back().delta += delta;
    return;
  }
  gui_events_.push_back(GuiEvent{type, position, delta});
}

// ---------------------------------------------------------------- feeding

// Reports a feed to the player input log once: the feeds one feed makes itself are part of it.
template <typename MakeEntry>
InputState::Reported::Reported(InputState& state, MakeEntry&& make) : state_(state) {
  // The depth rises even when nothing is reported, because the destructor lowers it regardless.
  // end_touch(id) calls the longer end_touch, which calls move_touch, yet only the outer "tx"
  // entry is logged.
  if (state_.feed_depth_++ > 0) return;
  if (auto* log = state_.engine_.find_service<PlayerInputLog>(); log && log->listening()) log->report(make());
}

// Runs on early returns and throws as well, so a bad button cannot leave the depth raised.
InputState::Reported::~Reported() { --state_.feed_depth_; }

using Entry = PlayerInputLog::Entry;

void InputState::set_mouse_position(const math::Vec2& pixels) {
  const Reported reported(*this, [&] { return Entry{"mp", {pixels.x, pixels.y}}; });
  const math::Vec2 delta = pixels - mouse_position_;
  mouse_position_ = pixels;
  mouse_delta_ += delta;
  if (buttons_.held[0] && nonzero(delta)) pointer_event(GuiEventType::PointerDragged, pixels, delta);
}

void InputState::add_mouse_motion(const math::Vec2& delta_pixels) {
  const Reported reported(*this, [&] { return Entry{"mm", {delta_pixels.x, delta_pixels.y}}; });
  mouse_delta_ += delta_pixels;
  if (buttons_.held[0] && nonzero(delta_pixels))
    pointer_event(GuiEventType::PointerDragged, mouse_position_, delta_pixels);
}

void InputState::set_mouse_button(int button, bool down) {
  const Reported reported(*this, [&] { return Entry{"mb", {std::int64_t{button}, down}}; });
  const std::size_t b = checked_button(button);
  // Feeding the state a button already has sets no flag. A press and release between two frames
  // leaves held false with down and up both true, so a quick click is still seen.
  if (buttons_.held[b] == down) return;
  buttons_.held[b] = down;
  (down ? buttons_.down : buttons_.up)[b] = true;
  if (b == 0)
    pointer_event(down ? GuiEventType::PointerPressed : GuiEventType::PointerReleased, mouse_position_,
                  math::Vec2(0.0f));
}

void InputState::set_key(std::string_view key, bool down) {
  const Reported reported(*this, [&] { return Entry{"k", {std::string(key), down}}; });
  std::string name = lower(key);
  if (down) {
    // insert reports true only for a key not yet held, so key repeat does not count as a new
    // press.
    if (keys_.held.insert(name).second) keys_.down.insert(std::move(name));
  } else if (keys_.held.erase(name) > 0) {
    keys_.up.insert(std::move(name));
  }
}

// Skips ended fingers, which stay listed until their end is shown, so an id can be used again at
// once. The pointer is into fingers_ and may not survive a push_back.
InputState::Finger* InputState::live_finger(int finger_id) {
  for (Finger& f : fingers_)
    if (f.id == finger_id && !f.ended) return &f;
  return nullptr;
}

void InputState::begin_touch(int finger_id, const math::Vec2& pixels) {
  const Reported reported(*this, [&] { return Entry{"tb", {std::int64_t{finger_id}, pixels.x, pixels.y}}; });
  // A second begin without an end means the end was lost; close the old touch first.
  if (live_finger(finger_id)) end_touch(finger_id);
  fingers_.push_back(Finger{finger_id, pixels, pixels});
  // Only a finger that begins while there is no primary becomes one; a finger already down is not
  // promoted when the primary lifts.
  if (!has_primary_) {
    has_primary_ = true;
    primary_finger_ = finger_id;
    pointer_event(GuiEventType::PointerPressed, pixels, math::Vec2(0.0f));
  }
}

bool InputState::move_touch(int finger_id, const math::Vec2& pixels) {
  const Reported reported(*this, [&] { return Entry{"tm", {std::int64_t{finger_id}, pixels.x, pixels.y}}; });
  Finger* f = live_finger(finger_id);
  if (!f) return false;
  const math::Vec2 delta = pixels - f->position;
  f->position = pixels;
  if (primary(finger_id) && nonzero(delta)) pointer_event(GuiEventType::PointerDragged, pixels, delta);
  return true;
}

bool InputState::end_touch(int finger_id, const math::Vec2& pixels) {
  const Reported reported(*this, [&] { return Entry{"te", {std::int64_t{finger_id}, pixels.x, pixels.y}}; });
  // Moving first gives the primary finger a last drag before its release. False here means no live
  // finger, so the lookup below cannot return null.
  if (!move_touch(finger_id, pixels)) return false;
  live_finger(finger_id)->ended = true;
  if (primary(finger_id)) {
    has_primary_ = false;
    pointer_event(GuiEventType::PointerReleased, pixels, math::Vec2(0.0f));
  }
  return true;
}

bool InputState::end_touch(int finger_id) {
  const Reported reported(*this, [&] { return Entry{"tx", {std::int64_t{finger_id}}}; });
  const Finger* f = live_finger(finger_id);
  // pixels then refers to the finger's own position: the delta is zero, no drag is made, and
  // fingers_ does not change size meanwhile.
  return f && end_touch(finger_id, f->position);
}

void InputState::set_screen_size(int width, int height) {
  const Reported reported(*this, [&] { return Entry{"ss", {std::int64_t{width}, std::int64_t{height}}}; });
  screen_width_ = std::max(width, 1);
  screen_height_ = std::max(height, 1);
}

void InputState::set_mobile_platform(bool mobile) {
  const Reported reported(*this, [&] { return Entry{"mob", {mobile}}; });
  mobile_ = mobile;
}

// ---------------------------------------------------------------- the frame

namespace {

// The finite test comes first because std::clamp would let a NaN through; infinities also give 0
// rather than an end of the range.
float unit(float value, float lo) { return std::isfinite(value) ? std::clamp(value, lo, 1.0f) : 0.0f; }

}  // namespace

// Subtracting the dead zone before scaling makes the result grow from 0 at its edge instead of
// jumping. With 0.08, an input of 0.54 gives 0.46 / 0.92 = 0.5. The negated comparison also sends
// NaN to 0.
float InputState::past_dead_zone(float value, float dead_zone) {
  const float size = std::abs(value);
  if (!(size > dead_zone)) return 0.0f;
  return std::copysign(std::min((size - dead_zone) / (1.0f - dead_zone), 1.0f), value);
}

void InputState::set_gamepad(const Gamepad& pad) {
  const Reported reported(*this, [&] {
    return Entry{"gp", {pad.stick.x, pad.stick.y, pad.left_trigger, pad.right_trigger}};
  });
  gamepad_.stick = {unit(pad.stick.x, -1.0f), unit(pad.stick.y, -1.0f)};
  gamepad_.left_trigger = unit(pad.left_trigger, 0.0f);
  gamepad_.right_trigger = unit(pad.right_trigger, 0.0f);
}

void InputState::set_tilt(float steer) {
  const Reported reported(*this, [&] { return Entry{"tl", {steer}}; });
  tilt_ = unit(steer, -1.0f);
}

void InputState::frame_begin() {
  frame_.gamepad = gamepad_;
  frame_.tilt = tilt_;
  {
    // The keyboard's steering moves towards the held direction, and back faster when let go or reversed.
    const auto held = [&](const char* a, const char* b) {
      if (keys_.held.empty()) return 0.0f;  // the usual frame: no lookups
      return keys_.held.count(a) != 0 || keys_.held.count(b) != 0 ? 1.0f : 0.0f;
    };
    const float target = held("right", "d") - held("left", "a");
    float& steer = frame_.keyboard_steer;
    // Going from 0.5 towards -1 makes the product negative, so the faster rate applies until the
    // middle is passed. At dt 0.02 a step is 0.12 returning and 0.08 rising.
    const bool returning = target == 0.0f || target * steer < 0.0f;
    const float dt = std::max(static_cast<float>(engine_.clock().real_delta), 0.0f);
    const float step = (returning ? kSteerReturn : kSteerRise) * dt;
    steer = steer < target ? std::min(steer + step, target) : std::max(steer - step, target);
  }
  frame_.mouse_position = mouse_position_;
  frame_.mouse_delta = mouse_delta_;
  mouse_delta_ = math::Vec2(0.0f);

  frame_.buttons = buttons_;
  buttons_.down.fill(false);
  buttons_.up.fill(false);

  // The usual frame has no keys at all: nothing to copy, hand over or clear.
  if (!keys_.held.empty() || !frame_.keys.held.empty()) frame_.keys.held = keys_.held;
  // Swapping hands the fed keys over without copying strings; next then holds the previous frame's
  // keys, hence the clear.
  const auto hand_over = [](auto& now, auto& next) {
    if (now.empty() && next.empty()) return;
    now.swap(next);
    next.clear();
  };
  hand_over(frame_.keys.down, keys_.down);
  hand_over(frame_.keys.up, keys_.up);

  frame_.touches.clear();
  for (Finger& f : fingers_) {
    Touch t{f.id, f.position, f.position - f.shown_position, TouchPhase::Stationary};
    // Tested before ended, so a finger that did both leaves end_shown false and stays for another
    // frame. Movement before its first frame shows in position only.
    if (!f.began_shown) {
      t.phase = TouchPhase::Began;
      t.delta_position = math::Vec2(0.0f);
      f.began_shown = true;
    } else if (f.ended) {
      t.phase = TouchPhase::Ended;
      f.end_shown = true;
    } else if (nonzero(t.delta_position)) {
      t.phase = TouchPhase::Moved;
    }
    f.shown_position = f.position;
    frame_.touches.push_back(t);
  }
  // Gone once their end has been shown; a finger that began and ended in one gap shows Ended next frame.
  std::erase_if(fingers_, [](const Finger& f) { return f.end_shown; });

  for (const GuiEvent& e : gui_events_) engine_.queue_gui_event(e);
  gui_events_.clear();
}

// ---------------------------------------------------------------- reading

bool InputState::mouse_button(int button) const { return frame_.buttons.held[checked_button(button)]; }
bool InputState::mouse_button_down(int button) const { return frame_.buttons.down[checked_button(button)]; }
bool InputState::mouse_button_up(int button) const { return frame_.buttons.up[checked_button(button)]; }

bool InputState::key(std::string_view key) const { return has_key(frame_.keys.held, key); }
bool InputState::key_down(std::string_view key) const { return has_key(frame_.keys.down, key); }
bool InputState::key_up(std::string_view key) const { return has_key(frame_.keys.up, key); }

// Names match exactly, case included. Opposite keys cancel: left and right together give 0.
float InputState::get_axis(std::string_view name) const {
  if (name == "Mouse X") return frame_.mouse_delta.x * kMouseSensitivity;
  if (name == "Mouse Y") return frame_.mouse_delta.y * kMouseSensitivity;
  if (name == "Horizontal") return held_either("right", "d") - held_either("left", "a");
  if (name == "Vertical") return held_either("up", "w") - held_either("down", "s");
  if (name == "Steer") return steer_axis();
  if (name == "Throttle") return throttle_axis();
  throw std::invalid_argument(fmt::format("input axis \"{}\" is not set up", name));
}

// The clamp comes after the sum, so devices can oppose each other: full keyboard right with the
// stick at -0.54 gives 1 - 0.5 = 0.5. The tilt has no dead zone.
float InputState::steer_axis() const {
  return std::clamp(frame_.keyboard_steer + past_dead_zone(frame_.gamepad.stick.x) + frame_.tilt, -1.0f,
                    1.0f);
}

// The keys act at full strength here, without easing. Up with the left trigger fully pulled gives
// 0.
float InputState::throttle_axis() const {
  return std::clamp(
      held_either("up", "w") - held_either("down", "s") + past_dead_zone(frame_.gamepad.stick.y) +
          past_dead_zone(frame_.gamepad.right_trigger) - past_dead_zone(frame_.gamepad.left_trigger),
      -1.0f, 1.0f);
}

float InputState::held_either(std::string_view a, std::string_view b) const {
  if (frame_.keys.held.empty()) return 0.0f;  // the usual frame: no lookups
  return key(a) || key(b) ? 1.0f : 0.0f;
}

// The reference points into frame_.touches, which the next frame_begin refills.
const Touch& InputState::touch(int index) const {
  if (index < 0 || index >= touch_count())
    throw std::out_of_range(
        fmt::format("touch {} is outside the {} touches of this frame", index, touch_count()));
  return frame_.touches[static_cast<std::size_t>(index)];
}

}  // namespace engine
