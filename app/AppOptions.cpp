#include "app/AppOptions.h"

#include <ostream>

#include <CLI/CLI.hpp>

namespace haulroute {

namespace {

constexpr int kBadArguments = 2;
constexpr std::int64_t kMaxSeed = 4294967295;
constexpr int kMaxRamMb = 16 * 1024 * 1024;

const CLI::Validator kNotEmpty(
    [](std::string& value) { return value.empty() ? std::string("must not be empty") : std::string(); }, "",
    "");

}  // namespace

ParsedOptions AppOptions::parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  AppOptions o;
  std::int64_t seed = 0;
  int ram_mb = 0;

  CLI::App app("Haul Route, a truck-driving game.", "haulroute");
  app.get_formatter()->column_width(30);
  CLI::Option* headless =
      app.add_flag("--headless", o.headless,
                   "Run without a window: the game loop at a fixed step, as fast as the CPU allows");
  CLI::Option* script =
      app.add_option("--script", o.script, "Automation console script to run; - reads standard input")
          ->type_name("FILE|-")
          ->check(kNotEmpty);
  app.add_option("--data-dir", o.data_dir, "Data folder (preferences, saves, logs); created when missing")
      ->type_name("DIR")
      ->check(kNotEmpty);
  app.add_option("--fps", o.fps, "Frames per second of the headless step")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  CLI::Option* seed_option = app.add_option("--seed", seed, "Seed of the game's random source")
                                 ->check(CLI::Range(std::int64_t{0}, kMaxSeed));
  app.add_flag("--debug", o.debug, "Status lines of the ads and analytics classes on the debug log");
  app.add_flag("--real-ad-ids", o.real_ad_ids,
               "Request ads with the game's own unit ids instead of test ids");
  CLI::Option* ram_option =
      app.add_option("--ram-mb", ram_mb, "Device memory in MiB, as the low-memory rule sees it")
          ->check(CLI::Range(1, kMaxRamMb));
  script->needs(headless);
  headless->needs(script);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return {std::nullopt, code == 0 ? 0 : kBadArguments};
  }
  if (seed_option->count() > 0) o.seed = static_cast<std::uint32_t>(seed);
  if (ram_option->count() > 0) o.ram_mb = ram_mb;
  return {o, 0};
}

}  // namespace haulroute
