#pragma once
// The autopilot: plays the game from a cold start the way a player would. It looks only at what is on
// screen (active panels, buttons, labels, the guide line, the vehicles) and acts only through the player's
// controls: button clicks, the held on-screen controls, the vehicle's pedals and wheel and the walk.
//
// From the loading scene it passes the profile screens, opens the level list from the main menu, clicks each
// chosen level's button, plays the level to its end, and goes on with "Next" or from the menu.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}  // namespace engine

namespace haulroute {

struct LevelOutcome;

// Calls the program around the bot can hook into (a presenter drawing frames, pictures of each level, frame
// timings). Empty ones are skipped.
struct AutoplayHooks {
  // After every frame the bot runs: the level being played (-1 outside a level) and the wall-clock seconds
  // the frame took.
  std::function<void(int level, double frame_seconds)> after_frame;
  // A level's first frame has run.
  std::function<void(int level)> level_started;
  // A level is over: its outcome panel is up, or the bot gave up on it.
  std::function<void(const LevelOutcome& outcome)> level_ended;
};

struct AutoplayOptions {
  // Level indices in the order to play them; empty plays all twenty, mode 1 then mode 2.
  std::vector<int> levels;
  // Written on the first report line; the seed itself is the engine's (EngineConfig::seed).
  std::optional<std::uint32_t> seed;
  // Game seconds a level may take beyond its own timer before the bot gives up on it.
  double level_grace_seconds = 30.0;
  // Game seconds allowed to get from one screen to the next (menu, loading, a level starting).
  double screen_timeout_seconds = 120.0;
  // Debug lines about the bot's decisions on the log.
  bool verbose = false;
  AutoplayHooks hooks;
};

// Reads a level list such as "0-9,12,15-19": indices 0 to 19, ranges inclusive, in the order given. An empty
// or malformed list, or an index out of range, gives an error text instead.
struct LevelList {
  std::vector<int> levels;
  std::string error;
};
LevelList parse_level_list(std::string_view text);

struct LevelOutcome {
  int level = -1;
  bool complete = false;
  double game_seconds = 0.0;  // from the level's first frame to its panel
  std::int32_t points_earned = 0;
  std::int32_t points_balance = 0;
  // Frames in which the camera on screen was inside a solid collider.
  int camera_inside_frames = 0;
  std::string note;  // why it failed, when it did
};

// Plays the levels on `engine`, whose scenes are registered and whose loading scene is loaded (or about to
// be), writing one line per level and a summary line to `out`. Returns 0 when every chosen level was
// completed, 1 otherwise.
int run_autoplay(engine::Engine& engine, const AutoplayOptions& options, std::ostream& out);

// The same, returning the outcomes of the chosen levels (levels played only to unlock a chosen one are
// reported on `out` but not returned).
std::vector<LevelOutcome> autoplay(engine::Engine& engine, const AutoplayOptions& options, std::ostream& out);

}  // namespace haulroute
