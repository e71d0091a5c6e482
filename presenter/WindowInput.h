#pragma once
// Turns SDL events into the engine's input: the InputState (mouse, touches, keys, screen size) that game
// code reads, presses on the UI through UiInput, app pause and resume, quitting, and the close control of a
// full-screen test ad.
//
// Pixels: SDL reports the mouse in window points, touches as fractions of the window; both become drawable
// pixels, from the bottom-left for InputState and from the top-left for the canvases (see CanvasMapping.h).
// The left mouse button and the first finger down press UI elements; while a full-screen ad is on screen
// it takes every press (its close control closes it) and Escape or Back closes it.
//
// Keys reach InputState by SDL's key names in lower case: "up", "down", "left", "right", "w", "a", "s",
// "d", "space", "escape" (Android's Back too), "return", "left shift", letters and digits.
//
// Gamepads (SDL's game controller API): the left stick and the triggers reach InputState as analog values
// (the pad pushed furthest); the buttons hold keys: the d-pad the arrows, A "up", B "down", X "space",
// Start "escape", the shoulder buttons "q" and "e", Y "c" (the keys of the excavator's arm buttons).
//
// Tilt steering in the tilt control mode: the device's accelerometer through SDL's sensor interface where
// there is one (gravity along the screen's short side, as a phone in landscape is turned like a wheel); on a
// desktop without one, holding the right mouse button and moving the pointer left or right of the window's
// centre tilts in proportion.

#include <SDL2/SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Engine;
}

namespace presenter {

class WindowInput {
 public:
  WindowInput() = default;
  ~WindowInput();
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;

  // Opens the device's accelerometer, if it has one (once; later calls do nothing).
  void open_accelerometer();

  // Returns false when the event closes the window (engine.quit() has then been called).
  bool handle(engine::Engine& engine, const SDL_Event& event);

  // Drawable size in pixels, and the ratio of drawable pixels to window points (high-DPI screens).
  void set_drawable(int width, int height, float pixels_per_point_x, float pixels_per_point_y);
  int width() const { return width_; }
  int height() const { return height_; }

  // The mouse in drawable pixels from the top-left, while it is in the window.
  std::optional<glm::vec2> pointer() const { return pointer_; }

  // When the current full-screen ad appeared, on the ads SDK's clock.
  double ad_shown_at() const { return ad_shown_at_; }
  // Keeps track of which full-screen ad is on screen; call once a frame.
  void track_ads(engine::Engine& engine);

 private:
  glm::vec2 from_points(float x, float y) const;
  glm::vec2 bottom_up(const glm::vec2& top_down) const;
  void press(engine::Engine& engine, const glm::vec2& at);
  void drag(engine::Engine& engine, const glm::vec2& at);
  void release(engine::Engine& engine, const glm::vec2& at);
  bool ad_takes_press(engine::Engine& engine, const glm::vec2& at);
  void gamepad_keys(engine::Engine& engine);
  void tilt(engine::Engine& engine);
  void hold(engine::Engine& engine, std::set<std::string>& owned, const std::set<std::string>& wanted);
  int finger_index(SDL_FingerID finger);

  int width_ = 1280;
  int height_ = 720;
  float points_x_ = 1.0f;
  float points_y_ = 1.0f;
  std::optional<glm::vec2> pointer_;
  bool ui_pressed_ = false;
  bool paused_by_window_ = false;
  std::optional<SDL_FingerID> primary_finger_;
  std::map<SDL_FingerID, int> fingers_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::set<std::string> pad_keys_;
  SDL_Sensor* accelerometer_ = nullptr;
  bool sensor_tried_ = false;
  std::optional<float> accelerometer_tilt_;
  bool right_button_ = false;
  int ad_serial_ = 0;
  double ad_shown_at_ = 0.0;
};

}  // namespace presenter
