#include "app/BrowserLoop.h"

#include <emscripten/emscripten.h>

#include <exception>
#include <memory>
#include <ostream>
#include <string>

#include "app/UiBindings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/vehicle/ControlMode.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "presenter/Presenter.h"

namespace haulroute {

namespace {

BrowserLoop* g_loop = nullptr;
// The page's loop, alive from main's start-up to the page's end.
std::unique_ptr<BrowserLoop> g_page;

}  // namespace

int BrowserLoop::start_in_page(std::unique_ptr<GameApp> app, std::unique_ptr<presenter::Presenter> presenter,
                               std::ostream& errors) {
  GameApp& game = *app;
  g_page = std::make_unique<BrowserLoop>(std::move(app), std::move(presenter), errors);
  if (!game.start(*g_page, errors)) {
    g_page.reset();
    return 2;
  }
  return g_page->run(game.engine());
}

BrowserLoop::BrowserLoop(std::unique_ptr<GameApp> app, std::unique_ptr<presenter::Presenter> presenter,
                         std::ostream& errors)
    : presenter_(std::move(presenter)), app_(std::move(app)), errors_(errors) {
  register_ui_bindings(bindings_);
}

BrowserLoop::~BrowserLoop() {
  if (g_loop == this) g_loop = nullptr;
  // The console and the engine go before the presenter attached to it.
  console_.reset();
  app_.reset();
}

BrowserLoop* BrowserLoop::current() { return g_loop; }

void BrowserLoop::attach(engine::Engine& engine) {
  engine_ = &engine;
  g_loop = this;
  presenter_->attach(engine);
  // The page is a phone's screen as often as not: fingers, tilt and the on-screen controls.
  engine.service<engine::InputState>().set_mobile_platform(
      EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; }) != 0);
}

int BrowserLoop::run(engine::Engine&) {
  last_ms_ = emscripten_get_now();
  // 0 frames per second: the browser's animation frames. Nothing of the game lives on the stack that
  // returns to the browser now.
  emscripten_set_main_loop_arg(&BrowserLoop::frame_callback, this, 0, 0);
  return 0;
}

void BrowserLoop::frame_callback(void* loop) { static_cast<BrowserLoop*>(loop)->frame(); }

void BrowserLoop::frame() {
  if (stopped_ || !engine_) return;
  engine::Engine& engine = *engine_;
  try {
    presenter_->poll_events(engine);
    tilt_keys();
    const double now = emscripten_get_now();
    // The engine clamps a long gap (a tab in the background) to its longest frame.
    engine.run_frame(static_cast<float>((now - last_ms_) / 1000.0));
    last_ms_ = now;
    if (engine.quit_requested()) {
      stop();
      return;
    }
    presenter_->render(engine);
    // The page times when each scene is first on screen.
    if (engine.active_scene_index() != drawn_scene_) {
      drawn_scene_ = engine.active_scene_index();
      EM_ASM(
          {
            if (Module.hrSceneDrawn) Module.hrSceneDrawn($0, UTF8ToString($1));
          },
          drawn_scene_, engine.active_scene_name().c_str());
    }
  } catch (const std::exception& e) {
    // The frame goes on next time; the page's console shows what happened.
    engine::Log::error(std::string("frame: ") + e.what());
  }
  if (!started_) {
    started_ = true;
    EM_ASM({
      if (Module.hrGameStarted) Module.hrGameStarted();
    });
  }
}

void BrowserLoop::stop() {
  if (stopped_) return;
  stopped_ = true;
  emscripten_cancel_main_loop();
  // The engine's quit hooks have written the store; the rest of the run's end (the logs) follows.
  console_.reset();
  engine_ = nullptr;
  if (app_) app_->finish(0, errors_);
  EM_ASM({
    if (Module.hrGameEnded) Module.hrGameEnded();
  });
}

std::string BrowserLoop::command(std::string_view line) {
  if (!engine_) return R"({"ok":false,"error":"the game is not running"})";
  // Built on first use, so a player's page keeps no console log: `log` reports lines from here on.
  if (!console_) {
    console_ = std::make_unique<Console>(*engine_, bindings_);
    console_->set_screenshot_writer([this](const std::filesystem::path& file, std::string* error) {
      presenter_->render(*engine_);
      return presenter_->screenshot(file, error);
    });
  }
  const auto reply = console_->execute(line);
  if (engine_->quit_requested()) stop();
  return reply ? reply->line : std::string();
}

void BrowserLoop::set_tilt(float degrees) { tilt_ = degrees; }

void BrowserLoop::tilt_keys() {
  auto* vehicles = engine_->find_service<engine::VehicleRegistry>();
  std::set<std::string> wanted;
  if (vehicles && vehicles->control_mode() == engine::ControlMode::GyroTilt) {
    if (tilt_ < -kTiltDeadZone) wanted.insert("left");
    if (tilt_ > kTiltDeadZone) wanted.insert("right");
  }
  auto& input = engine_->service<engine::InputState>();
  for (const std::string& key : tilt_keys_)
    if (wanted.count(key) == 0) input.set_key(key, false);
  for (const std::string& key : wanted)
    if (tilt_keys_.count(key) == 0) input.set_key(key, true);
  tilt_keys_ = wanted;
}

void BrowserLoop::page_hidden() {
  if (!engine_ || stopped_) return;
  // The focus loss SDL queued pauses the app now, which writes the store; without one, write it here.
  presenter_->poll_events(*engine_);
  if (!engine_->app_paused() && engine::PreferenceStore::has_current())
    engine::PreferenceStore::current().flush();
}

}  // namespace haulroute

// ------------------------------------------------------------------ the page's functions

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hr_console(const char* line) {
  static std::string answer;
  auto* loop = haulroute::BrowserLoop::current();
  answer = loop ? loop->command(line ? line : "") : R"({"ok":false,"error":"the game is not running"})";
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void hr_tilt(float degrees) {
  if (auto* loop = haulroute::BrowserLoop::current()) loop->set_tilt(degrees);
}

EMSCRIPTEN_KEEPALIVE void hr_page_hidden() {
  if (auto* loop = haulroute::BrowserLoop::current()) loop->page_hidden();
}

}  // extern "C"
