#include "app/PresenterLoops.h"

#include <chrono>
#include <ctime>
#include <ostream>
#include <thread>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "app/FrameHook.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/storage/DataFolder.h"
#include "presenter/Presenter.h"

namespace haulroute {

namespace {

constexpr const char* kPictureKey = "f12";
// The loop's pace while the app is in the background: enough to notice the window coming back.
constexpr auto kBackgroundPause = std::chrono::milliseconds(50);

}  // namespace

// ------------------------------------------------------------------ the window

WindowLoop::WindowLoop(presenter::Presenter& presenter, std::ostream& out)
    : presenter_(presenter), out_(out) {}

void WindowLoop::attach(engine::Engine& engine) { presenter_.attach(engine); }

int WindowLoop::run(engine::Engine& engine) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!engine.quit_requested()) {
    // Closing the window quits the engine, whose quit hook flushes the store.
    if (!presenter_.poll_events(engine)) break;
    const auto now = Clock::now();
    // The engine clamps a long gap (a debugger, a dragged window) to its longest frame.
    engine.run_frame(std::chrono::duration<float>(now - last).count());
    last = now;
    if (engine.quit_requested()) break;
    presenter_.render(engine);
    if (engine.service<engine::InputState>().key_down(kPictureKey)) save_picture();
    if (engine.app_paused()) std::this_thread::sleep_for(kBackgroundPause);
  }
  return 0;
}

void WindowLoop::save_picture() {
  const std::time_t now = std::time(nullptr);
  const std::filesystem::path name =
      std::filesystem::path("screenshots") /
      fmt::format("haulroute-{:%Y%m%d-%H%M%S}-{}.png", fmt::localtime(now), ++pictures_);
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

// ------------------------------------------------------------------ offscreen

OffscreenLoop::OffscreenLoop(presenter::Presenter& presenter, AppLoop& inner, const AppOptions& options,
                             std::ostream& out, std::ostream& errors)
    : presenter_(presenter), inner_(inner), options_(options), out_(out), errors_(errors) {}

OffscreenLoop::~OffscreenLoop() = default;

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
  if (options_.render_every > 0 && engine.clock().frame % options_.render_every == 0) draw(engine);
}

void OffscreenLoop::draw(engine::Engine& engine) {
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
    for (int i = 0; i < frames && shots_->finish_pending() && !engine.quit_requested(); ++i) {
      if (auto* ads = engine.find_service<engine::MobileAdsSdk>(); ads && ads->showing())
        ads->close_current();
      engine.run_frame();
      shots_->after_frame();
    }
  }
  engine.service<FrameHook>().set(nullptr);
  if (shots_) {
    for (const std::string& failure : shots_->failures())
      errors_ << "haulroute: cannot save " << failure << '\n';
    out_ << fmt::format("screenshots: {} pictures in {}", shots_->saved().size(),
                        std::filesystem::absolute(options_.screenshots).string())
         << std::endl;
    if (!shots_->failures().empty() && exit_code == 0) exit_code = 1;
  }
  return exit_code;
}

}  // namespace haulroute
