#include "app/GameApp.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "app/UiBindings.h"
#include "app/autopilot/Autopilot.h"
#include "platform/core/ConsoleLogSink.h"
#include "platform/core/Engine.h"
#include "platform/core/FileLogSink.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/sdk/PlatformServices.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UiScreen.h"

namespace haulroute {

namespace {

// Error lines only, as the console sink writes them.
class ErrorsOnStandardError : public engine::LogSink {
 public:
  void write(const engine::LogLine& line) override {
    if (line.level == engine::LogLevel::Error) console_.write(line);
  }

 private:
  engine::ConsoleLogSink console_;
};

}  // namespace

engine::EngineConfig engine_config(const AppOptions& options) {
  engine::EngineConfig config;
  if (options.seed) config.seed = *options.seed;
  if (!options.fixed_step()) return config;
  config.frame_delta = 1.0f / static_cast<float>(options.fps);
  // A slow step is a chosen step, not a stall: keep all of each frame's time and its physics steps.
  config.max_frame_delta = std::max(config.max_frame_delta, config.frame_delta);
  const int steps = static_cast<int>(std::ceil(config.frame_delta / config.fixed_delta)) + 1;
  config.max_fixed_steps_per_frame = std::max(config.max_fixed_steps_per_frame, steps);
  return config;
}

GameApp::GameApp(AppOptions options, SceneRegistration register_scenes)
    : options_(std::move(options)), register_scenes_(std::move(register_scenes)) {}

int GameApp::run(AppLoop& loop, std::ostream& errors) {
  std::filesystem::path folder;
  try {
    if (!options_.data_dir.empty()) engine::DataFolder::set_current(options_.data_dir);
    folder = engine::DataFolder::ensure_current();
  } catch (const std::exception& e) {
    errors << "haulroute: cannot use the data folder: " << e.what() << '\n';
    return 2;
  }

  auto file_log = std::make_shared<engine::FileLogSink>(folder / kLogFileName);
  if (file_log->is_open())
    engine::Log::add_sink(file_log);
  else
    errors << "error: cannot write " << (folder / kLogFileName).string() << ": " << file_log->error()
           << "; logging to standard error only\n";
  // The autopilot's table stays readable, and the terminal behind the window quiet: their debug lines go to
  // the log file only.
  std::shared_ptr<engine::LogSink> errors_only;
  const bool was_console = engine::Log::console_enabled();
  const bool quiet_console = options_.autoplay || options_.mode() == AppOptions::Mode::Window;
  if (quiet_console && file_log->is_open()) {
    errors_only = std::make_shared<ErrorsOnStandardError>();
    engine::Log::set_console_enabled(false);
    engine::Log::add_sink(errors_only);
  }

  int exit_code = 0;
  {
    // The store outlives the engine: behaviours may still write to it while they are destroyed.
    engine::PreferenceStore prefs(folder / kPrefsFileName);
    engine::PreferenceStore::set_current(&prefs);
    {
      engine::Engine engine(engine_config(options_));
      engine::PreferenceStore::flush_on_engine_events(engine);
      auto& platform = engine.service<engine::PlatformServices>();
      if (options_.ram_mb) platform.set_device_memory_mb(*options_.ram_mb);
      // Nobody is at the screen of a fixed-step run: links are checked and recorded, no browser is started.
      if (options_.fixed_step()) platform.set_dry_run(true);
      engine.service<engine::InputState>().set_screen_size(kHeadlessWidth, kHeadlessHeight);
      engine.service<engine::UiScreen>().set_size({kHeadlessWidth, kHeadlessHeight});

      loop.attach(engine);
      if (register_scenes_) register_scenes_(engine, options_);
      if (engine.scenes().by_index(0))
        engine.load_scene_now(0);
      else
        engine::Log::error("this build has no scenes; the world is empty");

      exit_code = loop.run(engine);
      // The end of the loop is the app quitting (if the game has not quit already): the quit hooks flush
      // the store.
      if (!engine.quit_requested()) engine.quit();
    }
    prefs.flush();
    engine::PreferenceStore::set_current(nullptr);
  }
  engine::Log::remove_sink(file_log);
  if (errors_only) {
    engine::Log::remove_sink(errors_only);
    engine::Log::set_console_enabled(was_console);
  }
  return exit_code;
}

// ------------------------------------------------------------------ the console

ScriptLoop::ScriptLoop(std::istream& script, std::ostream& answers, std::ostream& errors)
    : script_(script), answers_(answers), errors_(errors) {
  register_ui_bindings(bindings_);
}

ScriptLoop::~ScriptLoop() = default;

void ScriptLoop::attach(engine::Engine& engine) {
  // Built before the first scene loads, so that `log` sees the loading scene's lines.
  console_ = std::make_unique<Console>(engine, bindings_);
  if (writer_) console_->set_screenshot_writer(writer_);
}

int ScriptLoop::run(engine::Engine&) {
  int exit_code = console_->run(script_, answers_);
  if (script_.bad()) {
    errors_ << "haulroute: reading the script failed\n";
    if (exit_code == 0) exit_code = 2;
  }
  return exit_code;
}

// ------------------------------------------------------------------ the autopilot

AutoplayLoop::AutoplayLoop(const AppOptions& options, std::ostream& out) : options_(options), out_(out) {}

void AutoplayLoop::attach(engine::Engine&) {}

int AutoplayLoop::run(engine::Engine& engine) {
  AutoplayOptions autoplay;
  autoplay.levels = options_.levels;
  autoplay.seed = options_.seed;
  autoplay.hooks = hooks_;
  return run_autoplay(engine, autoplay, out_);
}

}  // namespace haulroute
