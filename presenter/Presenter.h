#pragma once
// The player's window, or the same renderer with no display at all.
//
// How the program drives it:
//
//   std::string error;
//   auto presenter = presenter::Presenter::create_window({"Haul Route", 1280, 720}, &error);  // or
//   auto presenter = presenter::Presenter::create_offscreen(1280, 720, &error);
//   if (!presenter) { report error; fall back to headless }
//   presenter->attach(engine);              // screen size into InputState; sound (window mode)
//   while (!engine.quit_requested()) {
//     if (!presenter->poll_events(engine)) break;   // window closed: engine.quit() has run
//     engine.run_frame(real_seconds);       // or run_frame() in the fixed-step offscreen loop
//     presenter->render(engine);            // draws and shows the frame
//   }
//   presenter->screenshot("shot.png");      // the last rendered frame
//
// Offscreen mode renders through EGL without a display (SDL's "offscreen" video driver, which the presenter
// selects itself); it needs no window system and plays no sound. Rendering costs real time there, so a
// fixed-step loop may render only the frames it wants to keep: render(engine) then screenshot(path).
//
// Window mode: a resizable, high-DPI aware window with an OpenGL ES 3.0 context. poll_events() feeds the
// keyboard, mouse, touch and gamepads into the engine (see WindowInput.h for the key names and the pixel
// rules; CanvasMapping.h for how canvases are fitted to the window), turns focus loss and minimising into
// the app's pause and resume, and closing the window into engine.quit() (which flushes the preference
// store through its quit hook). render() presents with vsync.
//
// One presenter at a time per process; create it on the thread that renders.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "presenter/FrameStats.h"
#include "presenter/TexturePatterns.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace presenter {

struct WindowOptions {
  std::string title = "Haul Route";
  int width = 1280;  // window points; the drawable may have more pixels on a high-DPI screen
  int height = 720;
  bool fullscreen = false;
  bool sound = true;
};

class Presenter {
 public:
  // Null, with the reason in `error`, when no window or no GLES 3 context can be had.
  static std::unique_ptr<Presenter> create_window(const WindowOptions& options, std::string* error = nullptr);
  // A width x height picture (each at least 1). Null, with the reason in `error`, when EGL or GLES 3 is
  // missing on this machine.
  static std::unique_ptr<Presenter> create_offscreen(int width, int height, std::string* error = nullptr);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Tells the engine the screen size and, in window mode with sound, installs the SDL audio device in its
  // AudioSystem. Call once after the engine exists (before its first frame).
  void attach(engine::Engine& engine);
  // Window events since the last call, into the engine. False once the window has been closed.
  // Offscreen, it drains SDL's queue and returns true. Calling it every frame also times the countdowns
  // of full-screen test ads from the frame they appear in (otherwise from the first frame drawn with them).
  bool poll_events(engine::Engine& engine);
  // Draws the engine's cameras and UI, then shows the frame (window mode). The cameras draw only the rows
  // that no banner across the whole width covers, and nothing under a full-screen ad.
  void render(engine::Engine& engine);
  // Whether panels fade in and out (on by default); off, every frame shows the screens settled, as pictures
  // taken of a moment (a level's finish) should.
  void set_panel_fades(bool on);

  // Fragments the 3D picture of the engine's present state shades per pixel (its overdraw), counted by
  // drawing it once more without multisampling, over the whole picture (ads or not). The picture left behind
  // is the counter's: render() again before a screenshot.
  double measure_overdraw(engine::Engine& engine);

  // `subject` and its children alone, white on black, through the engine's main camera (rows from the top).
  // Like measure_overdraw(), it leaves this picture behind.
  Pixels render_mask(engine::Engine& engine, const engine::GameObject& subject);

  // The last rendered frame as a PNG. False, with the reason in `error`, before the first render() or when
  // the file cannot be written. Parent folders are created.
  bool screenshot(const std::filesystem::path& path, std::string* error = nullptr) const;
  // The last rendered frame, rows from the top.
  Pixels read_pixels() const;

  bool offscreen() const;
  // The picture's size in pixels.
  int width() const;
  int height() const;
  // What the last render() cost.
  const FrameStats& stats() const;
  std::uint64_t frames_rendered() const;
  // "OpenGL ES 3.2 Mesa ... (llvmpipe ...)".
  std::string renderer_description() const;
  // The text in the window's title bar.
  void set_title(const std::string& title);

 private:
  struct Impl;
  explicit Presenter(std::unique_ptr<Impl> impl);
  static std::unique_ptr<Impl> open(bool offscreen, const WindowOptions& options, std::string* error);
  std::unique_ptr<Impl> impl_;
};

}  // namespace presenter
