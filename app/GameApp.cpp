#include "app/GameApp.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "app/UiBindings.h"
#include "app/autopilot/Autopilot.h"
#include "app/autopilot/Controls.h"
#include "platform/core/ConsoleLogSink.h"
#include "platform/core/Engine.h"
#include "platform/core/FileLogSink.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/replay/BuildId.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/sdk/PlatformServices.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/TextFile.h"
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

// A file's bytes, or nothing when it is not there (or cannot be read: the run then starts without it too).
// Only what the game itself would read: a plain file (a link is not followed) no larger than a save may be.
std::optional<std::string> bytes_of(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > engine::TextFile::kMaxReadBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const char* mode_name(AppOptions::Mode mode) {
  switch (mode) {
    case AppOptions::Mode::Headless:
      return "headless";
    case AppOptions::Mode::Offscreen:
      return "offscreen";
    case AppOptions::Mode::Window:
      break;
  }
  return "window";
}

}  // namespace

engine::ReplayJson replay_settings(const AppOptions& options) {
  engine::ReplayJson sdk = {{"real_ad_ids", options.real_ad_ids}, {"debug", options.debug}};
  sdk["ram_mb"] = options.ram_mb ? engine::ReplayJson(*options.ram_mb) : engine::ReplayJson(nullptr);
  return sdk;
}

AppOptions replay_options(const AppOptions& given, const engine::ReplayHeader& header) {
  AppOptions o = given;
  o.seed = header.seed;
  o.fps = header.fps;
  o.width = header.window_width;
  o.height = header.window_height;
  const engine::ReplayJson& sdk = header.sdk;
  const auto flag = [&](const char* key) {
    const auto it = sdk.find(key);
    return it != sdk.end() && it->is_boolean() && it->get<bool>();
  };
  o.quality.reset();
  if (header.quality) {
    o.quality = engine::parse_quality(*header.quality);
    if (!o.quality)
      throw engine::ReplayError("the recorded quality \"" + *header.quality + "\" is not one this build has");
  }
  o.real_ad_ids = flag("real_ad_ids");
  o.debug = flag("debug");
  o.ram_mb.reset();
  if (const auto it = sdk.find("ram_mb"); it != sdk.end() && it->is_number_integer()) {
    const auto mb = it->get<std::int64_t>();
    if (mb < 1 || mb > 16 * 1024 * 1024)
      throw engine::ReplayError("the recorded device memory is out of range");
    o.ram_mb = static_cast<int>(mb);
  }
  return o;
}

void lay_starting_files(const engine::ReplayHeader& header, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : header.files)
    if (bytes) engine::TextFile::write(folder / name, *bytes);
}

engine::ReplayHeader GameApp::replay_header(const std::filesystem::path& folder,
                                            const engine::Engine& engine) const {
  engine::ReplayHeader h;
  h.format = engine::ReplayFile::kFormatVersion;
  h.build = engine::build_id();
  h.seed = engine.config().seed;
  h.fps = options_.fps;
  h.window_width = options_.width;
  h.window_height = options_.height;
  h.mode = mode_name(options_.mode());
  if (options_.quality) h.quality = engine::quality_name(*options_.quality);
  h.sdk = replay_settings(options_);
  for (const char* name : kDurableFiles) h.files[name] = bytes_of(folder / name);
  return h;
}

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

// What one run keeps between its start and its finish.
struct GameApp::Running {
  // The engine by value in a class nobody derives from, so that it can be made and destroyed at chosen
  // moments.
  struct EngineSlot final {
    explicit EngineSlot(const engine::EngineConfig& config) : engine(config) {}
    engine::Engine engine;
  };

  std::filesystem::path folder;
  std::shared_ptr<engine::FileLogSink> file_log;
  std::shared_ptr<engine::LogSink> errors_only;
  bool was_console = true;
  // The store outlives the engine (declared first, so destroyed last): behaviours may still write to it
  // while they are destroyed.
  std::optional<engine::PreferenceStore> prefs;
  std::optional<EngineSlot> engine;

  ~Running() {
    engine.reset();
    if (prefs) engine::PreferenceStore::set_current(nullptr);
  }
};

GameApp::~GameApp() = default;

int GameApp::run(AppLoop& loop, std::ostream& errors) {
  if (!start(loop, errors)) return 2;
  return finish(loop.run(engine()), errors);
}

engine::Engine& GameApp::engine() { return running_->engine->engine; }

bool GameApp::start(AppLoop& loop, std::ostream& errors) {
  std::filesystem::path folder;
  try {
    if (!options_.data_dir.empty()) engine::DataFolder::set_current(options_.data_dir);
    folder = engine::DataFolder::ensure_current();
  } catch (const std::exception& e) {
    errors << "haulroute: cannot use the data folder: " << e.what() << '\n';
    return false;
  }
  running_ = std::make_unique<Running>();
  Running& r = *running_;
  r.folder = folder;

  r.file_log = std::make_shared<engine::FileLogSink>(folder / kLogFileName);
  if (r.file_log->is_open())
    engine::Log::add_sink(r.file_log);
  else
    errors << "error: cannot write " << (folder / kLogFileName).string() << ": " << r.file_log->error()
           << "; logging to standard error only\n";
  // The autopilot's table stays readable, and the terminal behind the window quiet: their debug lines go to
  // the log file only.
  r.was_console = engine::Log::console_enabled();
  const bool quiet_console = options_.autoplay || recorded_ || options_.mode() == AppOptions::Mode::Window;
  if (quiet_console && r.file_log->is_open()) {
    r.errors_only = std::make_shared<ErrorsOnStandardError>();
    engine::Log::set_console_enabled(false);
    engine::Log::add_sink(r.errors_only);
  }

  // A replay's engine steps as the recorded run's did; its own mode only decides what is shown.
  AppOptions as_recorded = options_;
  if (recorded_) {
    as_recorded.headless = recorded_->mode != "window";
    as_recorded.offscreen = false;
  }
  // Read before the store opens them: the bytes the run starts from.
  std::map<std::string, std::optional<std::string>> starting_files;
  if (!recorded_)
    for (const char* name : kDurableFiles) starting_files[name] = bytes_of(folder / name);

  r.prefs.emplace(folder / kPrefsFileName);
  engine::PreferenceStore& prefs = *r.prefs;
  engine::PreferenceStore::set_current(&prefs);
  engine::EngineConfig config = engine_config(as_recorded);
  // What this run shows, not how the recorded one stepped: only a headless run draws nothing at all.
  config.draws_frames = options_.mode() != AppOptions::Mode::Headless;
  r.engine.emplace(config);
  engine::Engine& engine = r.engine->engine;
  engine::PreferenceStore::flush_on_engine_events(engine);
  auto& platform = engine.service<engine::PlatformServices>();
  if (options_.ram_mb) platform.set_device_memory_mb(*options_.ram_mb);
  std::optional<int> stored_quality;
  if (prefs.has_key(engine::GraphicsQuality::kStoreKey)) {
    stored_quality = prefs.get_int(engine::GraphicsQuality::kStoreKey);
    if (*stored_quality < 0 || *stored_quality > 2)
      engine::Log::error(fmt::format("prefs: \"{}\" is {}, not 0 (low), 1 (medium) or 2 (high); ignored",
                                     engine::GraphicsQuality::kStoreKey, *stored_quality));
  }
  engine.service<engine::GraphicsQuality>().set_quality(
      engine::GraphicsQuality::choose(options_.quality, stored_quality, platform.device_memory_mb()));
  // Nobody is at the screen of a fixed-step run or a replay: links are checked and recorded, no browser
  // is started.
  if (options_.fixed_step() || recorded_) platform.set_dry_run(true);
  engine.service<engine::InputState>().set_screen_size(kHeadlessWidth, kHeadlessHeight);
  engine.service<engine::UiScreen>().set_size({kHeadlessWidth, kHeadlessHeight});
  // Every run but a replay keeps its own (for --record, `record stop`, the window's bug report). The
  // autopilot's run has no console and no window: it keeps one only when --record asks for the file.
  const bool replay_wanted = !options_.autoplay || !options_.record.empty();
  if (!recorded_ && replay_wanted) {
    engine::ReplayHeader h = replay_header(folder, engine);
    h.files = starting_files;
    engine.service<engine::ReplayRecorder>().start(std::move(h));
  }

  loop.attach(engine);
  if (register_scenes_) register_scenes_(engine, options_);
  if (engine.scenes().by_index(0))
    engine.load_scene_now(0);
  else
    engine::Log::error("this build has no scenes; the world is empty");
  return true;
}

int GameApp::finish(int exit_code, std::ostream& errors) {
  if (!running_) return exit_code;
  Running& r = *running_;
  engine::Engine& engine = r.engine->engine;
  if (!options_.record.empty() && !recorded_) {
    const engine::ReplayFile replay = engine.service<engine::ReplayRecorder>().replay();
    try {
      engine::TextFile::write(std::filesystem::absolute(options_.record), replay.file_bytes());
    } catch (const std::exception& e) {
      errors << "haulroute: cannot write the replay " << options_.record << ": " << e.what() << '\n';
      if (exit_code == 0) exit_code = 2;
    }
  }
  // The end of the loop is the app quitting (if the game has not quit already): the quit hooks flush
  // the store.
  if (!engine.quit_requested()) engine.quit();
  r.engine.reset();
  r.prefs->flush();
  engine::PreferenceStore::set_current(nullptr);
  r.prefs.reset();

  engine::Log::remove_sink(r.file_log);
  if (r.errors_only) {
    engine::Log::remove_sink(r.errors_only);
    engine::Log::set_console_enabled(r.was_console);
  }
  running_.reset();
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

// ------------------------------------------------------------------ replays

ReplayLoop::ReplayLoop(engine::ReplayFile replay, std::ostream& out) : replay_(std::move(replay)), out_(out) {
  register_ui_bindings(bindings_);
}

ReplayLoop::~ReplayLoop() = default;

engine::ReplayPlayer& ReplayLoop::player() { return engine_->service<engine::ReplayPlayer>(); }

void ReplayLoop::attach(engine::Engine& engine) {
  engine_ = &engine;
  // The recorded console commands run through a console of their own, its answers unread.
  console_ = std::make_unique<Console>(engine, bindings_);
  auto& player = engine.service<engine::ReplayPlayer>();
  player.play(std::move(replay_), [this, &engine](const engine::ReplayJson& event) {
    const auto& kind = event[0].get_ref<const std::string&>();
    if (kind == "cmd") {
      console_->execute(event[1].get_ref<const std::string&>());
      return true;
    }
    return Controls::replay(engine, event);
  });
}

int ReplayLoop::run(engine::Engine& engine) {
  auto& p = player();
  while (p.step())
    if (after_frame_) after_frame_(p.frames_run());
  return finish(engine);
}

int ReplayLoop::finish(engine::Engine& engine) {
  auto& p = player();
  p.feed_last_inputs();
  if (const auto& m = p.mismatch()) {
    out_ << "replay: mismatch at frame " << m->frame << ": " << m->what << std::endl;
    return 1;
  }
  if (p.frames_run() < p.end_frame()) {
    out_ << "replay: the game " << (engine.quit_requested() ? "quit" : "stopped") << " at frame "
         << p.frames_run() << ", the recording goes on to frame " << p.end_frame() << std::endl;
    return 1;
  }
  out_ << "replay: " << p.frames_run() << " frames, " << p.digests_checked() << " digests match" << std::endl;
  return 0;
}

}  // namespace haulroute
