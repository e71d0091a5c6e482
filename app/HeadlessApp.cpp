#include "app/HeadlessApp.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/Console.h"
#include "app/MethodBindings.h"
#include "app/UiBindings.h"
#include "platform/core/Engine.h"
#include "platform/core/FileLogSink.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/sdk/PlatformServices.h"
#include "platform/storage/DataFolder.h"

namespace haulroute {

namespace {

engine::EngineConfig engine_config(const AppOptions& options) {
  engine::EngineConfig config;
  config.frame_delta = 1.0f / static_cast<float>(options.fps);
  if (options.seed) config.seed = *options.seed;
  // A slow step is a chosen step, not a stall: keep all of each frame's time and its physics steps.
  config.max_frame_delta = std::max(config.max_frame_delta, config.frame_delta);
  const int steps = static_cast<int>(std::ceil(config.frame_delta / config.fixed_delta)) + 1;
  config.max_fixed_steps_per_frame = std::max(config.max_fixed_steps_per_frame, steps);
  return config;
}

}  // namespace

HeadlessApp::HeadlessApp(AppOptions options, SceneRegistration register_scenes)
    : options_(std::move(options)), register_scenes_(std::move(register_scenes)) {}

int HeadlessApp::run(std::istream& script, std::ostream& answers, std::ostream& errors) {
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
    errors << "haulroute: cannot write " << (folder / kLogFileName).string()
           << "; logging to standard error only\n";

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
      // Nobody is at the screen of a headless run: links are checked and recorded, no browser is started.
      platform.set_dry_run(true);
      engine.service<engine::InputState>().set_screen_size(kScreenWidth, kScreenHeight);

      MethodBindings bindings;
      register_ui_bindings(bindings);
      Console console(engine, bindings);

      if (register_scenes_) register_scenes_(engine, options_);
      if (engine.scenes().by_index(0))
        engine.load_scene_now(0);
      else
        engine::Log::error("this build has no scenes; the console runs on an empty world");

      exit_code = console.run(script, answers);
      if (script.bad()) {
        errors << "haulroute: reading the script failed\n";
        if (exit_code == 0) exit_code = 2;
      }
      // The end of the script is the app quitting: the quit hooks flush the store.
      engine.quit();
    }
    prefs.flush();
    engine::PreferenceStore::set_current(nullptr);
  }
  engine::Log::remove_sink(file_log);
  return exit_code;
}

}  // namespace haulroute
