/*
 * Drives the engine in three ways: a window in real time, a recorded replay in a window, and an
 * inner loop whose frames are drawn into memory. A loop is handed the engine in attach() and then
 * stays in run() until it has an exit code. The offscreen loop also keeps the engine from
 * attach(), because its screenshot writer, level pictures and frame hook are called back while the
 * inner loop runs. These callbacks share draw(), which skips a frame that is drawn already.
 */
#include "app/PresenterLoops.h"

#include <SDL2/SDL.h>
#include <sys/utsname.h>

#include <chrono>
#include <ctime>
#include <exception>
#include <ostream>
#include <string>
#include <thread>
#include <utility>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "app/FrameHook.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/replay/BuildId.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/TextFile.h"
#include "presenter/Presenter.h"

namespace haulroute {

namespace {

constexpr const char* kPictureKey = "f12";
constexpr const char* kBugReportKey = "f9";
// The loop's pace while the app is in the background: enough to notice the window coming back.
constexpr auto kBackgroundPause = std::chrono::milliseconds(50);

// What the title bar says of a replay in the window: the frame shown, and whether it is paused or how it
// ended.
std::string replay_title(const engine::ReplayPlayer& player, bool paused, bool over) {
  // The order of the tests matters: a mismatch is named first, and only then do missing frames
  // count as the game quitting. With an end frame of 600, a replay over at 450 without a mismatch
  // reads "ended: the game quit".
  std::string state;
  if (over && player.mismatch())
    state = fmt::format(", ended: mismatch at frame {}", player.mismatch()->frame);
  else if (over && player.frames_run() < player.end_frame())
    state = ", ended: the game quit";
  else if (over)
    state = ", ended: every digest matches";
  else if (paused)
    state = ", paused";
  return fmt::format("Haul Route replay: frame {} of {}{}", player.frames_run(), player.end_frame(), state);
}

}  // namespace

// ------------------------------------------------------------------ the window

WindowLoop::WindowLoop(presenter::Presenter& presenter, std::ostream& out)
    : presenter_(presenter), out_(out) {}

void WindowLoop::attach(engine::Engine& engine) { presenter_.attach(engine); }

int WindowLoop::run(engine::Engine& engine) {
  using Clock = std::chrono::steady_clock;
  // A steady clock does not jump when the system time is set, so a frame's length cannot come out
  // negative.
  auto last = Clock::now();
  while (!engine.quit_requested()) {
    // Closing the window quits the engine, whose quit hook flushes the store.
    if (!presenter_.poll_events(engine)) break;
    const auto now = Clock::now();
    // The engine clamps a long gap (a debugger, a dragged window) to its longest frame.
    engine.run_frame(std::chrono::duration<float>(now - last).count());
    last = now;
    // The frame just run may have asked to quit; it is then neither drawn nor checked for the two
    // keys.
    if (engine.quit_requested()) break;
    presenter_.render(engine);
    if (engine.service<engine::InputState>().key_down(kPictureKey)) save_picture();
    if (engine.service<engine::InputState>().key_down(kBugReportKey)) {
      const std::filesystem::path report = save_bug_report(engine, presenter_);
      if (!report.empty()) out_ << "haulroute: bug report saved in " << report.string() << std::endl;
    }
    if (engine.app_paused()) std::this_thread::sleep_for(kBackgroundPause);
  }
  return 0;
}

// The counter rises with each attempt, so two pictures taken in the same second still get
// different names, ending in -1.png and -2.png.
void WindowLoop::save_picture() {
  const std::time_t now = std::time(nullptr);
  const std::filesystem::path name =
      std::filesystem::path("screenshots") /
      fmt::format("haulroute-{:%Y%m%d-%H%M%S}-{}.png", fmt::localtime(now), ++pictures_);
  // A plain joined path to begin with, so the error message below has a file to name if
  // file_inside() throws.
  std::filesystem::path file = engine::DataFolder::current() / name;
  std::string error;
  try {
    file = engine::DataFolder::file_inside(name);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error.empty() && presenter_.screenshot(file, &error)) {
    out_ << "haulroute: saved " << file.string() << std::endl;
  } else {
    engine::Log::error(fmt::format("cannot save {}: {}", file.string(), error));
  }
}

// The parts of a report are not equally vital. The replay is left out when nothing is recording,
// the log when there is none, and a failed screenshot is only logged. An exception from creating
// the folder, copying or writing ends the report with an empty path, and what was written by then
// stays on disk.
std::filesystem::path WindowLoop::save_bug_report(engine::Engine& engine, presenter::Presenter& presenter) {
  const std::time_t now = std::time(nullptr);
  const std::filesystem::path reports = engine::DataFolder::current() / "reports";
  std::filesystem::path folder = reports / fmt::format("{:%Y%m%d-%H%M%S}", fmt::localtime(now));
  // Two reports in one second get folders of their own.
  for (int n = 2; std::filesystem::exists(folder); ++n)
    folder = reports / fmt::format("{:%Y%m%d-%H%M%S}-{}", fmt::localtime(now), n);
  try {
    std::filesystem::create_directories(folder);
    if (auto* recorder = engine.find_service<engine::ReplayRecorder>(); recorder && recorder->recording())
      engine::TextFile::write(folder / "replay.jsonl", recorder->replay().file_bytes());
    const std::filesystem::path log = engine::DataFolder::current() / GameApp::kLogFileName;
    // With an error code, exists() reports trouble as false instead of throwing; copy_file() can
    // still throw into the handler below.
    std::error_code error;
    if (std::filesystem::exists(log, error)) std::filesystem::copy_file(log, folder / GameApp::kLogFileName);
    std::string picture_error;
    if (!presenter.screenshot(folder / "screenshot.png", &picture_error))
      engine::Log::error(fmt::format("bug report: no screenshot: {}", picture_error));
    utsname system{};
    const std::string os = uname(&system) == 0
                               ? fmt::format("{} {} {}", system.sysname, system.release, system.machine)
                               : std::string("unknown");
    engine::TextFile::write(folder / "system.txt",
                            fmt::format("build: {}\nos: {}\nrenderer: {}\nwindow: {}x{}\nframe: {}\n",
                                        engine::build_id(), os, presenter.renderer_description(),
                                        presenter.width(), presenter.height(), engine.clock().frame));
  } catch (const std::exception& e) {
    engine::Log::error(fmt::format("cannot save the bug report in {}: {}", folder.string(), e.what()));
    return {};
  }
  return folder;
}

// ------------------------------------------------------------------ a replay in the window

WindowReplayLoop::WindowReplayLoop(presenter::Presenter& presenter, ReplayLoop& replay)
    : presenter_(presenter), replay_(replay) {}

void WindowReplayLoop::attach(engine::Engine& engine) {
  replay_.attach(engine);
  presenter_.attach(engine);
}

int WindowReplayLoop::run(engine::Engine& engine) {
  using Clock = std::chrono::steady_clock;
  engine::ReplayPlayer& player = replay_.player();
  bool paused = false, step = false, open = true, over = false;
  std::string title;
  auto due = Clock::now();
  while (open) {
    SDL_Event event;
    // Events are taken straight from SDL, not through the presenter's poll_events(), which is
    // given the engine. That keeps the player's keys out of the replayed input.
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) open = false;
      if (event.type != SDL_KEYDOWN) continue;
      switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
          open = false;
          break;
        case SDLK_SPACE:
        case SDLK_p:
          paused = !paused;
          break;
        case SDLK_RIGHT:
        case SDLK_n:
          // Sets both flags, so the key also works on a running replay: it runs one more frame and
          // stays paused there.
          paused = step = true;
          break;
        default:
          break;
      }
    }
    if (!over && (!paused || step)) {
      step = false;
      // Once over is set it is not cleared again; the loop goes on only to redraw and to wait for
      // the window to close.
      over = !player.step();
      // The recorded pace: each frame shows for the time it took.
      due += std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(engine.clock().real_delta));
    }
    if (std::string now = replay_title(player, paused, over); now != title) {
      title = std::move(now);
      presenter_.set_title(title);
    }
    presenter_.render(engine);
    // Moves the deadline up to now, so that time spent paused is not made up by a burst of frames
    // on resuming. A running replay that is late by 250 ms or less keeps its deadline and catches
    // up through shorter waits.
    if (over || paused || Clock::now() > due + std::chrono::milliseconds(250)) due = Clock::now();
    // While no frame is due the loop wakes every 10 ms (50 / 5) for keys and redrawing.
    std::this_thread::sleep_until(over || paused ? Clock::now() + kBackgroundPause / 5 : due);
  }
  return replay_.finish(engine);
}

// ------------------------------------------------------------------ offscreen

OffscreenLoop::OffscreenLoop(presenter::Presenter& presenter, AppLoop& inner, const AppOptions& options,
                             std::ostream& out, std::ostream& errors)
    : presenter_(presenter), inner_(inner), options_(options), out_(out), errors_(errors) {}

OffscreenLoop::~OffscreenLoop() = default;

// The writer holds this loop by pointer, so the loop must outlive it. It may be made before
// attach(), and until then it answers with an error.
Console::ScreenshotWriter OffscreenLoop::screenshot_writer() {
  return [this](const std::filesystem::path& file, std::string* error) {
    if (!engine_) {
      if (error) *error = "the game is not running";
      return false;
    }
    draw(*engine_);
    return presenter_.screenshot(file, error);
  };
}

// The hooks test shots_ when they are called, not when they are made, because attach() is what
// creates it. Without a picture folder they do nothing.
AutoplayHooks OffscreenLoop::autoplay_hooks() {
  AutoplayHooks hooks;
  hooks.level_started = [this](int level) {
    if (shots_) shots_->level_started(level);
  };
  hooks.level_ended = [this](const LevelOutcome& outcome) {
    if (shots_) shots_->level_ended(outcome);
  };
  hooks.after_frame = [this](int, double) {
    if (shots_) shots_->after_frame();
  };
  return hooks;
}

void OffscreenLoop::attach(engine::Engine& engine) {
  engine_ = &engine;
  inner_.attach(engine);
  // After the loop's own set-up: the picture's size is the screen size.
  presenter_.attach(engine);
  if (!options_.screenshots.empty()) {
    LevelShots::Camera camera{[this] { draw(*engine_); },
                              [this](const std::filesystem::path& file, std::string* error) {
                                return presenter_.screenshot(file, error);
                              }};
    shots_ = std::make_unique<LevelShots>(engine, std::filesystem::absolute(options_.screenshots),
                                          std::move(camera), options_.fps);
  }
  engine.service<FrameHook>().set([this] { after_frame(*engine_); });
}

void OffscreenLoop::after_frame(engine::Engine& engine) {
  // Also times the countdowns of full-screen test ads from the frame they appear in.
  presenter_.poll_events(engine);
  // With 3, frames 0, 3, 6 and so on are drawn. The first test also keeps 0 from reaching the
  // modulo.
  if (options_.render_every > 0 && engine.clock().frame % options_.render_every == 0) draw(engine);
}

void OffscreenLoop::draw(engine::Engine& engine) {
  // A picture of a frame that the hook has drawn already costs no second rendering.
  if (drawn_frame_ == engine.clock().frame && presenter_.frames_rendered() > 0) return;
  presenter_.render(engine);
  drawn_frame_ = engine.clock().frame;
}

int OffscreenLoop::run(engine::Engine& engine) {
  int exit_code = inner_.run(engine);
  if (shots_ && shots_->finish_pending()) {
    // The autopilot stops at the last level's outcome panel, usually under the interstitial that came with
    // it. Close the ad as a player would and let the panel show for the picture.
    const int frames = 2 * options_.fps;
    // The limit is two seconds of game time, 120 frames at 60 per second, so a panel that never
    // comes free cannot hold up the exit.
    for (int i = 0; i < frames && shots_->finish_pending() && !engine.quit_requested(); ++i) {
      if (auto* ads = engine.find_service<engine::MobileAdsSdk>(); ads && ads->showing())
        ads->close_current();
      engine.run_frame();
      // Called by hand because the inner loop, which runs the autoplay hooks, has returned. This
      // call takes the picture and ends the wait.
      shots_->after_frame();
    }
  }
  // The hook's lambda points to this loop, so it must not stay behind in the engine. It is removed
  // only now because the extra frames above still need it.
  engine.service<FrameHook>().set(nullptr);
  if (shots_) {
    for (const std::string& failure : shots_->failures())
      errors_ << "haulroute: cannot save " << failure << '\n';
    out_ << fmt::format("screenshots: {} pictures in {}", shots_->saved().size(),
                        std::filesystem::absolute(options_.screenshots).string())
         << std::endl;
    // A failed picture turns success into 1 but does not hide an exit code the inner loop has
    // already set.
    if (!shots_->failures().empty() && exit_code == 0) exit_code = 1;
  }
  return exit_code;
}

}  // namespace haulroute
