#pragma once
// The program's life, the same in every mode: the data folder, the logs, the preference store, the engine
// and the game's scenes from the loading scene on; then the mode's own loop; then quitting, which flushes
// the store.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

#include "app/AppOptions.h"
#include "app/Console.h"
#include "app/MethodBindings.h"
#include "app/autopilot/Autopilot.h"
#include "platform/replay/ReplayFile.h"

namespace engine {
class Engine;
class ReplayPlayer;
struct EngineConfig;
}  // namespace engine

namespace haulroute {

// What one mode does with the engine.
class AppLoop {
 public:
  virtual ~AppLoop() = default;
  // Before the first scene loads: the screen size, the sound, per-frame hooks.
  virtual void attach(engine::Engine& engine) = 0;
  // The app's life; returns the exit code. The app quits when it returns.
  virtual int run(engine::Engine& engine) = 0;
};

// The game's options as a replay's header keeps them under "sdk".
engine::ReplayJson replay_settings(const AppOptions& options);

class GameApp {
 public:
  static constexpr const char* kLogFileName = "haulroute.log";
  static constexpr const char* kPrefsFileName = "prefs.json";
  // The data folder's files whose bytes at the start make a run what it is: a replay brings them along.
  static constexpr const char* kDurableFiles[] = {"prefs.json", "ShopData.json", "ads_consent.json"};
  // Without a renderer the screen matches the canvases' reference resolution, so pointer positions in
  // canvas pixels are screen pixels too.
  static constexpr int kHeadlessWidth = 1920;
  static constexpr int kHeadlessHeight = 1080;

  // Registers the game's scenes with the engine, set up for the options (the ads facade's test and debug
  // switches).
  using SceneRegistration = std::function<void(engine::Engine&, const AppOptions&)>;

  GameApp(AppOptions options, SceneRegistration register_scenes);

  // Plays `replay` instead of recording: the engine is set up as the recorded run's was (its step, seed and
  // device), in the data folder the options name (a scratch folder holding the recorded starting files).
  void set_replay(const engine::ReplayHeader& recorded) { recorded_ = recorded; }

  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Runs `loop` on a fresh engine, writing problems with the set-up to `errors`. Returns the loop's exit
  // code, or 2 when the data folder cannot be used.
  int run(AppLoop& loop, std::ostream& errors);

  // The same run in two halves, for a loop that hands each frame back to its caller (a browser page's):
  // start() is everything up to the loop's run() (false, the reason on `errors`, when the data folder
  // cannot be used: exit code 2); finish() everything after it, given the loop's exit code, and returns the
  // run's. Between them the data folder's logs, the store and the engine stay alive in this object.
  bool start(AppLoop& loop, std::ostream& errors);
  engine::Engine& engine();
  int finish(int exit_code, std::ostream& errors);

  const AppOptions& options() const { return options_; }

  // The header of this run's replay: the build, the options that shape the run and the data folder's
  // starting files.
  engine::ReplayHeader replay_header(const std::filesystem::path& folder, const engine::Engine& engine) const;

 private:
  AppOptions options_;
  SceneRegistration register_scenes_;
  std::optional<engine::ReplayHeader> recorded_;
  struct Running;
  std::unique_ptr<Running> running_;
};

engine::EngineConfig engine_config(const AppOptions& options);

// The options a replay's run takes from its header (seed, step, window, device, ads switches), on top of
// `given` (the mode, the data folder).
AppOptions replay_options(const AppOptions& given, const engine::ReplayHeader& header);

// Lays a replay's starting files into `folder` (created; a file recorded as absent is not written).
void lay_starting_files(const engine::ReplayHeader& header, const std::filesystem::path& folder);

// The automation console reading a script to its end (or a failed expect, or the app quitting), writing
// its answers to `answers`. Exit code 0, 1 after a failed expect, 2 when reading the script failed.
class ScriptLoop : public AppLoop {
 public:
  ScriptLoop(std::istream& script, std::ostream& answers, std::ostream& errors);
  ~ScriptLoop() override;

  // Set before attach(): how `screenshot` writes its pictures.
  void set_screenshot_writer(Console::ScreenshotWriter writer) { writer_ = std::move(writer); }

  void attach(engine::Engine& engine) override;
  int run(engine::Engine& engine) override;

 private:
  std::istream& script_;
  std::ostream& answers_;
  std::ostream& errors_;
  MethodBindings bindings_;
  Console::ScreenshotWriter writer_;
  std::unique_ptr<Console> console_;
};

// The autopilot playing the chosen levels, its table on `out`. Exit code 0 when every level was completed,
// 1 otherwise.
class AutoplayLoop : public AppLoop {
 public:
  AutoplayLoop(const AppOptions& options, std::ostream& out);

  // Set before run(): what the program does around the bot's frames and levels.
  void set_hooks(AutoplayHooks hooks) { hooks_ = std::move(hooks); }

  void attach(engine::Engine& engine) override;
  int run(engine::Engine& engine) override;

 private:
  const AppOptions& options_;
  std::ostream& out_;
  AutoplayHooks hooks_;
};

// Plays a replay to its end or its first mismatch, writing the outcome to `out`. Exit code 0 when every
// digest matched, 1 at the first that did not (naming its frame and what differs).
class ReplayLoop : public AppLoop {
 public:
  ReplayLoop(engine::ReplayFile replay, std::ostream& out);
  ~ReplayLoop() override;

  // Called after each frame the replay runs (pictures of an offscreen replay).
  void set_after_frame(std::function<void(std::int64_t frame)> call) { after_frame_ = std::move(call); }

  void attach(engine::Engine& engine) override;
  int run(engine::Engine& engine) override;

  // For a loop that paces the frames itself (the window): the player, and the outcome once it is over.
  engine::ReplayPlayer& player();
  int finish(engine::Engine& engine);

 private:
  engine::ReplayFile replay_;
  std::ostream& out_;
  MethodBindings bindings_;
  std::unique_ptr<Console> console_;
  engine::Engine* engine_ = nullptr;
  std::function<void(std::int64_t)> after_frame_;
};

}  // namespace haulroute
