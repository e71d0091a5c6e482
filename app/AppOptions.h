#pragma once
// The haulroute command line.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/GraphicsQuality.h"

namespace haulroute {

struct ParsedOptions;

struct AppOptions {
  static constexpr int kDefaultFps = 50;
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
  static constexpr int kMaxSide = 16384;

  // How the program runs: a window for a player, or a fixed-step loop driven by a script or the autopilot,
  // with no renderer (headless) or with the renderer drawing into memory (offscreen).
  enum class Mode { Window, Headless, Offscreen };

  bool headless = false;
  bool offscreen = false;
  std::string script;  // a file, or "-" for standard input; empty when not given
  bool autoplay = false;
  std::vector<int> levels;    // the autopilot's levels in order; empty: all of them
  std::string screenshots;    // folder for the autopilot's level pictures (offscreen); empty: none
  int width = kDefaultWidth;  // the window, or the offscreen picture, in pixels
  int height = kDefaultHeight;
  bool fullscreen = false;
  bool mute = false;
  int render_every =
      1;  // offscreen: draw every Nth frame; 0 only the frames that are saved (autoplay's default)
  std::string data_dir;   // empty: the default data folder
  int fps = kDefaultFps;  // frames per second of the fixed step
  static constexpr int kMinFps = 1;
  static constexpr int kMaxFps = 1000;
  std::optional<std::uint32_t> seed;
  bool debug = false;         // the ads facade's status lines on the debug log
  bool real_ad_ids = false;   // the ads facade's own unit ids instead of the test ones
  std::optional<int> ram_mb;  // the device memory the low-memory rule sees
  std::string record;         // write the run's replay to this file when it ends; empty: not asked
  std::string replay;         // play this replay instead of a script, the autopilot or a player
  std::optional<engine::RenderQuality> quality;  // asked for with --quality

  Mode mode() const { return offscreen ? Mode::Offscreen : headless ? Mode::Headless : Mode::Window; }
  bool fixed_step() const { return mode() != Mode::Window; }

  // Reads the command line. --help writes the usage to `out` (exit code 0); a bad argument writes what is
  // wrong with it to `err` (exit code 2).
  static ParsedOptions parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
};

struct ParsedOptions {
  std::optional<AppOptions> options;  // empty when the program should stop with exit_code
  int exit_code = 0;
};

}  // namespace haulroute
