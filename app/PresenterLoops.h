#pragma once
// The modes that draw: the player's window in real time, and the fixed-step loops (script or autopilot)
// with the renderer drawing into memory.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/Console.h"
#include "app/GameApp.h"
#include "app/LevelShots.h"

namespace presenter {
class Presenter;
}  // namespace presenter

namespace haulroute {

// Poll events, run a frame of the real time that passed, draw; until the window closes or the game quits.
// F12 saves the window's picture under screenshots/ in the data folder; F9 saves a bug report under
// reports/<date>-<time>/ (the replay of the session so far, the log, a picture, a system summary). While the
// app is in the background (the window minimised or out of focus) the loop slows down instead of spinning.
class WindowLoop : public AppLoop {
 public:
  WindowLoop(presenter::Presenter& presenter, std::ostream& out);
  void attach(engine::Engine& engine) override;
  int run(engine::Engine& engine) override;

  // Writes a bug report folder in the data folder and returns its path; empty (the reason on the error
  // log) when it could not be written.
  static std::filesystem::path save_bug_report(engine::Engine& engine, presenter::Presenter& presenter);

 private:
  void save_picture();

  presenter::Presenter& presenter_;
  std::ostream& out_;
  int pictures_ = 0;
};

// A replay shown in the window at the pace it was recorded: Space (or P) pauses and resumes, Right (or N)
// steps one frame while paused, Esc or closing the window ends it. The player's own input does not reach
// the game; the last frame stays on screen until the window is closed. The title bar shows the frame, and
// whether the replay is paused or how it ended.
class WindowReplayLoop : public AppLoop {
 public:
  WindowReplayLoop(presenter::Presenter& presenter, ReplayLoop& replay);
  void attach(engine::Engine& engine) override;
  int run(engine::Engine& engine) override;

 private:
  presenter::Presenter& presenter_;
  ReplayLoop& replay_;
};

// Another loop (the console, the autopilot) with the renderer attached: every `render_every`th frame is
// drawn (0: only the frames that are saved), `screenshot` writes real pictures, and with a folder for
// them the autopilot's levels are saved at their start and finish.
class OffscreenLoop : public AppLoop {
 public:
  OffscreenLoop(presenter::Presenter& presenter, AppLoop& inner, const AppOptions& options, std::ostream& out,
                std::ostream& errors);
  ~OffscreenLoop() override;

  // For the console's `screenshot`: draws the current frame unless it is drawn already, then writes it.
  Console::ScreenshotWriter screenshot_writer();
  // For the autopilot: the level pictures, when there is a folder for them.
  AutoplayHooks autoplay_hooks();

  void attach(engine::Engine& engine) override;
  int run(engine::Engine& engine) override;

 private:
  void after_frame(engine::Engine& engine);
  void draw(engine::Engine& engine);

  presenter::Presenter& presenter_;
  AppLoop& inner_;
  const AppOptions& options_;
  std::ostream& out_;
  std::ostream& errors_;
  engine::Engine* engine_ = nullptr;
  std::int64_t drawn_frame_ = -1;
  std::unique_ptr<LevelShots> shots_;
};

}  // namespace haulroute
