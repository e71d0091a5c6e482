/*
 * Turns SDL window, keyboard, mouse, touch, controller and sensor events into engine input state,
 * UI presses, simulated ad closes and app pauses. Events enter through handle, which converts
 * positions to drawable pixels with the sizes kept by set_drawable, so those sizes have to be
 * current before events are handled. While a full-screen ad shows, left-button and finger presses
 * go to the ad and stop there; otherwise they reach both the UI and the input state. track_ads
 * keeps the time the ad appeared, which the ad's hit test relies on. Controllers are reduced to
 * held key names plus one analog state, and tilt steering is worked out again when its sources
 * change.
 */
#include "presenter/WindowInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/InputState.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/UiInput.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "presenter/AdOverlay.h"
#include "presenter/CanvasMapping.h"

namespace presenter {

namespace {

// Key names are SDL's own in lower case, so "Left Shift" becomes "left shift". The phone's back
// key shares the name "escape" and so also closes an ad. A key SDL has no name for gives an empty
// string, which handle drops.
std::string key_name(const SDL_Keysym& key) {
  if (key.sym == SDLK_AC_BACK) return "escape";
  std::string name = SDL_GetKeyName(key.sym);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// SDL counts left, middle, right as 1, 2, 3, while the input state gets left 0, right 1, middle 2,
// so a plain subtraction would swap the last two. Unknown buttons give -1 and are ignored by the
// caller.
int mouse_button(std::uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return -1;
  }
}

constexpr float kTiltDeadZone = 0.04f;  // share of the window width either side of the centre
// Measured from the centre like the dead zone: in a window 1000 pixels wide, full lock is reached
// at x = 850 or x = 150.
constexpr float kTiltFullLock = 0.35f;
// A phone held in landscape and turned like a wheel by this angle (in gravity's share along its short
// axis, sin 30 degrees) steers to full lock.
constexpr float kAccelerometerFullLock = 0.5f;
constexpr float kGravity = 9.80665f;

}  // namespace

// Sizes are kept at 1 or more because tilt divides by the width, and a scale that is not positive
// falls back to one pixel per point.
void WindowInput::set_drawable(int width, int height, float pixels_per_point_x, float pixels_per_point_y) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  points_x_ = pixels_per_point_x > 0.0f ? pixels_per_point_x : 1.0f;
  points_y_ = pixels_per_point_y > 0.0f ? pixels_per_point_y : 1.0f;
}

// Mouse events come in window points, while layout and hit tests use drawable pixels: at 2 pixels
// per point, x = 100 becomes 200.
glm::vec2 WindowInput::from_points(float x, float y) const { return {x * points_x_, y * points_y_}; }

glm::vec2 WindowInput::bottom_up(const glm::vec2& top_down) const {
  return {top_down.x, static_cast<float>(height_) - top_down.y};
}

// Returns true for a press anywhere while an ad is showing, not just on its close control, so the
// caller must then keep the press from the game.
bool WindowInput::ad_takes_press(engine::Engine& engine, const glm::vec2& at) {
  auto* sdk = engine.find_service<engine::MobileAdsSdk>();
  if (!sdk || !sdk->showing()) return false;
  const AdLayout layout =
      layout_ads(*sdk, glm::vec2(static_cast<float>(width_), static_cast<float>(height_)), ad_shown_at_);
  if (layout.close.contains(at)) sdk->close_current();
  return true;
}

void WindowInput::press(engine::Engine& engine, const glm::vec2& at) {
  auto& ui = engine.service<engine::UiInput>();
  ui.press(window_to_canvas(at, glm::vec2(static_cast<float>(width_), static_cast<float>(height_)),
                            input_canvas_size(engine)));
  // Marks that the UI has an open press; drag and release do nothing without it, so a press
  // swallowed by an ad sends the UI no stray drag or release.
  ui_pressed_ = true;
}

void WindowInput::drag(engine::Engine& engine, const glm::vec2& at) {
  if (!ui_pressed_) return;
  engine.service<engine::UiInput>().drag(window_to_canvas(
      at, glm::vec2(static_cast<float>(width_), static_cast<float>(height_)), input_canvas_size(engine)));
}

void WindowInput::release(engine::Engine& engine, const glm::vec2& at) {
  if (!ui_pressed_) return;
  ui_pressed_ = false;
  engine.service<engine::UiInput>().release(window_to_canvas(
      at, glm::vec2(static_cast<float>(width_), static_cast<float>(height_)), input_canvas_size(engine)));
}

WindowInput::~WindowInput() {
  for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (accelerometer_) SDL_SensorClose(accelerometer_);
}

// The index stays with the finger until it lifts. With fingers 0 and 1 down, lifting 0 and
// touching again gives the new finger 0 while the other keeps 1.
int WindowInput::finger_index(SDL_FingerID finger) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  // Fingers get the smallest free number, as phones number their touches.
  int index = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == index; }))
    ++index;
  fingers_.emplace(finger, index);
  return index;
}

// Sends only the differences between the keys held so far and those wanted now. With owned {left,
// up} and wanted {up, space}, left is released, space is pressed and up is left alone, so a held
// button is not pressed anew at each event.
void WindowInput::hold(engine::Engine& engine, std::set<std::string>& owned,
                       const std::set<std::string>& wanted) {
  auto& input = engine.service<engine::InputState>();
  for (const std::string& key : owned)
    if (wanted.count(key) == 0) input.set_key(key, false);
  for (const std::string& key : wanted)
    if (owned.count(key) == 0) input.set_key(key, true);
  owned = wanted;
}

// Reads the present state of every open pad instead of the event's contents. Buttons of all pads
// are merged into one set, so a key stays held while at least one pad holds it. With no pads left,
// the set is empty and the analog state is the default one.
void WindowInput::gamepad_keys(engine::Engine& engine) {
  std::set<std::string> wanted;
  const auto axis = [](SDL_GameController* pad, SDL_GameControllerAxis a) {
    return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
  };
  // The sticks and triggers are analog: the pad pushed furthest drives.
  engine::InputState::Gamepad analog;
  // Below the push of a pad at rest, so the first pad is taken even when nothing on it is moved;
  // on a tie the earlier pad stays.
  float strongest = -1.0f;
  for (const auto& entry : pads_) {
    SDL_GameController* const pad = entry.second;  // a plain name: older compilers cannot capture bindings
    const auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    engine::InputState::Gamepad now;
    // SDL's stick y grows downwards; the input state's grows upwards.
    now.stick = {axis(pad, SDL_CONTROLLER_AXIS_LEFTX), -axis(pad, SDL_CONTROLLER_AXIS_LEFTY)};
    now.left_trigger = axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    now.right_trigger = axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    const float push = std::abs(now.stick.x) + std::abs(now.stick.y) + now.left_trigger + now.right_trigger;
    if (push > strongest) {
      strongest = push;
      analog = now;
    }
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) wanted.insert("left");
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) wanted.insert("right");
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || button(SDL_CONTROLLER_BUTTON_A)) wanted.insert("up");
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || button(SDL_CONTROLLER_BUTTON_B)) wanted.insert("down");
    if (button(SDL_CONTROLLER_BUTTON_X)) wanted.insert("space");
    if (button(SDL_CONTROLLER_BUTTON_START)) wanted.insert("escape");
    if (button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) wanted.insert("q");
    if (button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) wanted.insert("e");
    if (button(SDL_CONTROLLER_BUTTON_Y)) wanted.insert("c");
    if (button(SDL_CONTROLLER_BUTTON_BACK)) wanted.insert("v");
  }
  engine.service<engine::InputState>().set_gamepad(analog);
  hold(engine, pad_keys_, wanted);
}

void WindowInput::open_accelerometer() {
  if (sensor_tried_) return;
  // Set before the attempt, so a device without a usable sensor is not searched again on later
  // calls.
  sensor_tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
      if ((accelerometer_ = SDL_SensorOpen(i))) return;
}

// Steering starts at zero and is sent on every call, so letting go of the right button or leaving
// the tilt control mode recentres it at the next call. A sensor reading takes precedence over the
// pointer.
void WindowInput::tilt(engine::Engine& engine) {
  float steer = 0.0f;
  auto* vehicles = engine.find_service<engine::VehicleRegistry>();
  if (vehicles && vehicles->control_mode() == engine::ControlMode::GyroTilt) {
    if (accelerometer_tilt_) {
      steer = *accelerometer_tilt_;
    } else if (right_button_ && pointer_) {
      // The stand-in: the pointer's distance from the window's middle, full lock at kTiltFullLock.
      const float offset = pointer_->x / static_cast<float>(width_) - 0.5f;
      // Both values are scaled to full lock. At width 1000 and x = 675 the offset is 0.175, giving
      // 0.5 before the dead zone, which is about 0.114 on this scale.
      steer = engine::InputState::past_dead_zone(std::clamp(offset / kTiltFullLock, -1.0f, 1.0f),
                                                 kTiltDeadZone / kTiltFullLock);
    }
  }
  engine.service<engine::InputState>().set_tilt(steer);
}

// Notes the SDK clock once per ad, recognised by its serial. Resetting the serial to 0 when
// nothing shows lets the next ad be noticed as new.
void WindowInput::track_ads(engine::Engine& engine) {
  auto* sdk = engine.find_service<engine::MobileAdsSdk>();
  const auto ad = sdk ? sdk->showing() : nullptr;
  if (!ad) {
    ad_serial_ = 0;
    return;
  }
  if (ad->serial() != ad_serial_) {
    ad_serial_ = ad->serial();
    ad_shown_at_ = sdk->now();
  }
}

// Returns false only when the program is to quit, on SDL_QUIT or when the window is closed.
bool WindowInput::handle(engine::Engine& engine, const SDL_Event& event) {
  auto& input = engine.service<engine::InputState>();
  switch (event.type) {
    case SDL_QUIT:
      engine.quit();
      return false;

    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // The window takes ownership only of a pause it made itself. If the app was already
          // paused for another reason, regaining focus must not resume it.
          if (!engine.app_paused()) {
            engine.set_app_paused(true);
            paused_by_window_ = true;
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (paused_by_window_) {
            engine.set_app_paused(false);
            paused_by_window_ = false;
          }
          break;
        case SDL_WINDOWEVENT_LEAVE:
          pointer_.reset();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          engine.quit();
          return false;
        default:
          break;
      }
      break;

    case SDL_APP_WILLENTERBACKGROUND:
      if (!engine.app_paused()) {
        engine.set_app_paused(true);
        paused_by_window_ = true;
      }
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (paused_by_window_) {
        engine.set_app_paused(false);
        paused_by_window_ = false;
      }
      break;

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Key repeats are dropped, so holding a key counts as one press.
      if (event.key.repeat != 0) break;
      const std::string name = key_name(event.key.keysym);
      if (name.empty()) break;
      const bool down = event.type == SDL_KEYDOWN;
      if (down && name == "escape") {
        auto* sdk = engine.find_service<engine::MobileAdsSdk>();
        if (sdk && sdk->showing()) {
          sdk->close_current();
          break;
        }
      }
      input.set_key(name, down);
      break;
    }

    case SDL_MOUSEMOTION: {
      // SDL also reports touches as mouse events; the finger cases below handle them, and taking
      // both would press twice.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      const glm::vec2 at =
          from_points(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      pointer_ = at;
      input.set_mouse_position(bottom_up(at));
      drag(engine, at);
      tilt(engine);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      const int button = mouse_button(event.button.button);
      if (button < 0) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const glm::vec2 at =
          from_points(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      pointer_ = at;
      input.set_mouse_position(bottom_up(at));
      if (button == 0) {
        // Leaves before set_mouse_button, so the game does not see the button go down on an ad.
        if (down && ad_takes_press(engine, at)) break;
        if (down)
          press(engine, at);
        else
          release(engine, at);
      }
      if (button == 1) {
        right_button_ = down;
        tilt(engine);
      }
      input.set_mouse_button(button, down);
      break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are shares of the window from 0 to 1, so they scale by the drawable size
      // directly and skip from_points.
      const glm::vec2 at(event.tfinger.x * static_cast<float>(width_),
                         event.tfinger.y * static_cast<float>(height_));
      const int id = finger_index(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        // Only the first finger drives the UI; the others reach just the input state. When it
        // lifts, a finger already down does not take over: the next one to land does.
        const bool first = !primary_finger_;
        if (first) primary_finger_ = event.tfinger.fingerId;
        if (ad_takes_press(engine, at)) break;  // the game does not see touches on a full-screen ad
        input.begin_touch(id, bottom_up(at));
        if (first) press(engine, at);
      } else if (event.type == SDL_FINGERMOTION) {
        input.move_touch(id, bottom_up(at));
        if (primary_finger_ == event.tfinger.fingerId) drag(engine, at);
      } else {
        input.end_touch(id, bottom_up(at));
        fingers_.erase(event.tfinger.fingerId);
        if (primary_finger_ == event.tfinger.fingerId) {
          primary_finger_.reset();
          release(engine, at);
        }
      }
      break;
    }

    case SDL_CONTROLLERDEVICEADDED:
      // On arrival the event carries a device index, but on removal an instance id, so pads are
      // stored under the instance id to be found again.
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      // Without this, keys held on the removed pad would stay down.
      gamepad_keys(engine);
      break;
    case SDL_SENSORUPDATE:
      if (accelerometer_ && event.sensor.which == SDL_SensorGetInstanceID(accelerometer_)) {
        // The reading is in metres per second squared; dividing by gravity gives a share. A
        // reading of about 2.45 is a share of 0.25, which is half lock.
        const float across = event.sensor.data[1] / kGravity;
        accelerometer_tilt_ = std::clamp(across / kAccelerometerFullLock, -1.0f, 1.0f);
        tilt(engine);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      gamepad_keys(engine);
      break;

    default:
      break;
  }
  return true;
}

}  // namespace presenter
