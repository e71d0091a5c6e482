#pragma once
// The program without a window: the data folder, the logs, the preference store, the engine at a fixed
// step, the game's scenes from the loading scene on, and the automation console reading a script.

#include <functional>
#include <iosfwd>

#include "app/AppOptions.h"

namespace engine {
class Engine;
}  // namespace engine

namespace haulroute {

class HeadlessApp {
 public:
  static constexpr const char* kLogFileName = "haulroute.log";
  static constexpr const char* kPrefsFileName = "prefs.json";
  // The headless screen matches the canvases' reference resolution, so pointer positions in canvas pixels
  // are screen pixels too.
  static constexpr int kScreenWidth = 1920;
  static constexpr int kScreenHeight = 1080;

  // Registers the game's scenes with the engine, set up for the options (the ads facade's test and debug
  // switches).
  using SceneRegistration = std::function<void(engine::Engine&, const AppOptions&)>;

  HeadlessApp(AppOptions options, SceneRegistration register_scenes);

  // Runs `script` to its end (or a failed expect, or the app quitting), writing the console's answers to
  // `answers` and problems with the set-up to `errors`. Returns the exit code: 0, 1 after a failed expect,
  // 2 when the data folder cannot be used.
  int run(std::istream& script, std::ostream& answers, std::ostream& errors);

 private:
  AppOptions options_;
  SceneRegistration register_scenes_;
};

}  // namespace haulroute
