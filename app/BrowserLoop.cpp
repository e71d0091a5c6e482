#include "app/BrowserLoop.h"

#include <emscripten/emscripten.h>
#include <emscripten/stack.h>

#include <exception>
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

}  // namespace

BrowserLoop::BrowserLoop(presenter::Presenter& presenter) : presenter_(presenter) {
  register_ui_bindings(bindings_);
}

BrowserLoop::~BrowserLoop() {
  if (g_loop == this) g_loop = nullptr;
}

BrowserLoop* BrowserLoop::current() { return g_loop; }

void BrowserLoop::attach(engine::Engine& engine) {
  engine_ = &engine;
  g_loop = this;
  presenter_.attach(engine);
  // The page is a phone's screen as often as not: fingers, tilt and the on-screen controls.
  engine.service<engine::InputState>().set_mobile_platform(
      EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; }) != 0);
}

int BrowserLoop::run(engine::Engine&) {
  last_ms_ = emscripten_get_now();
  // The engine, the store and this loop live in the stack frames above this call. Setting the main loop
  // below hands control back to the browser by unwinding those frames without destroying anything, but
  // the exception wrappers on the way reset the stack pointer to main's depth, so the browser's later calls
  // into the program would reuse that memory. The page's start-up code (web/page.js) puts the stack pointer
  // back to this depth as soon as main has given up control, before any frame or event runs.
  EM_ASM({ Module.hrStackDepth = $0; }, emscripten_stack_get_current());
  // 0 frames per second: the browser's animation frames.
  emscripten_set_main_loop_arg(&BrowserLoop::frame_callback, this, 0, 1);
  return 0;
}

void BrowserLoop::frame_callback(void* loop) { static_cast<BrowserLoop*>(loop)->frame(); }

void BrowserLoop::frame() {
  if (stopped_ || !engine_) return;
  engine::Engine& engine = *engine_;
  try {
    presenter_.poll_events(engine);
    tilt_keys();
    const double now = emscripten_get_now();
    // The engine clamps a long gap (a tab in the background) to its longest frame.
    engine.run_frame(static_cast<float>((now - last_ms_) / 1000.0));
    last_ms_ = now;
    if (engine.quit_requested()) {
      stop();
      return;
    }
    presenter_.render(engine);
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
  // The engine's quit hooks have written the store.
  EM_ASM({
    if (Module.hrGameEnded) Module.hrGameEnded();
  });
}

std::string BrowserLoop::command(std::string_view line) {
  if (!engine_) return R"({"ok":false,"error":"the game is not running yet"})";
  // Built on first use, so a player's page keeps no console log: `log` reports lines from here on.
  if (!console_) {
    console_ = std::make_unique<Console>(*engine_, bindings_);
    console_->set_screenshot_writer([this](const std::filesystem::path& file, std::string* error) {
      presenter_.render(*engine_);
      return presenter_.screenshot(file, error);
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
  presenter_.poll_events(*engine_);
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
