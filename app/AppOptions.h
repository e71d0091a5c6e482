#pragma once
// The haulroute command line.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace haulroute {

struct ParsedOptions;

struct AppOptions {
  static constexpr int kDefaultFps = 50;

  bool headless = false;
  std::string script;     // a file, or "-" for standard input; empty when not given
  std::string data_dir;   // empty: the default data folder
  int fps = kDefaultFps;  // frames per second of the headless step
  std::optional<std::uint32_t> seed;
  bool debug = false;         // the ads facade's status lines on the debug log
  bool real_ad_ids = false;   // the ads facade's own unit ids instead of the test ones
  std::optional<int> ram_mb;  // the device memory the low-memory rule sees

  // Reads the command line. --help writes the usage to `out` (exit code 0); a bad argument writes what is
  // wrong with it to `err` (exit code 2).
  static ParsedOptions parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
};

struct ParsedOptions {
  std::optional<AppOptions> options;  // empty when the program should stop with exit_code
  int exit_code = 0;
};

}  // namespace haulroute
