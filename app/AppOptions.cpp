/*
 * Turns the argument vector into an AppOptions, or into an exit code when the program should stop.
 * Values pass three stages: validators judge the text of single options, the excludes and needs
 * links judge pairs of options, and tests after app.parse judge combinations those links do not
 * express. A failure at any stage arrives as a CLI::ParseError in one catch block, which prints
 * the message and picks the exit code. Options whose absence matters or whose text needs
 * converting go into locals first and are copied into the result once the whole line has been
 * accepted.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <filesystem>
#include <ostream>
#include <system_error>

#include <CLI/CLI.hpp>

#include "app/autopilot/Autopilot.h"

namespace haulroute {

namespace {

constexpr int kBadArguments = 2;
// The largest 32-bit unsigned value, so the cast to std::uint32_t at the end of parse loses
// nothing.
constexpr std::int64_t kMaxSeed = 4294967295;
constexpr int kMaxRamMb = 16 * 1024 * 1024;
constexpr int kMaxRenderEvery = 1000000;

// A validator accepts by returning an empty string and rejects by returning the message. Empty
// values are refused because the string options use an empty string to mean "not given".
const CLI::Validator kNotEmpty(
    [](std::string& value) { return value.empty() ? std::string("must not be empty") : std::string(); }, "",
    "");

// "1280x720": two whole numbers from 1 to kMaxSide.
bool read_size(const std::string& text, int& width, int& height) {
  // Splits at the first x or X: "1280x720" gives "1280" and "720". In "1280x720x2" the second part
  // is "720x2", where number reading stops before the end, so the text is refused.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  // Writes its output before the range test, so a false result can leave width or height changed;
  // use them only after true.
  const auto side = [](std::string_view part, int& out) {
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
    return !part.empty() && error == std::errc() && end == part.data() + part.size() && out >= 1 &&
           out <= AppOptions::kMaxSide;
  };
  const std::string_view all(text);
  return side(all.substr(0, x), width) && side(all.substr(x + 1), height);
}

const CLI::Validator kWindowSize(
    [](std::string& value) {
      int w = 0, h = 0;
      return read_size(value, w, h) ? std::string()
                                    : "must be WIDTHxHEIGHT, each from 1 to " +
                                          std::to_string(AppOptions::kMaxSide) + ", e.g. 1280x720";
    },
    "", "");

// Checked before the range, so a word says it is not a number rather than "not in range".
const CLI::Validator kWholeNumber(
    [](std::string& value) {
      std::int64_t number = 0;
      // from_chars stops at the first character that does not fit, so "50.5" ends at the dot,
      // short of the end, and is refused. An empty value also falls through to the message below.
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      if (!value.empty() && error == std::errc() && end == value.data() + value.size()) return std::string();
      if (!value.empty() && error == std::errc::result_out_of_range)
        return std::string();  // the range says it
      return "\"" + value + "\" is not a whole number";
    },
    "", "");

// Runs the full list parser just for its error text; parse calls it again later for the levels
// themselves.
const CLI::Validator kLevelList([](std::string& value) { return parse_level_list(value).error; }, "", "");

}  // namespace

ParsedOptions AppOptions::parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  AppOptions o;
  // Wider than the stored seed, so 4294967296 is read intact and then refused by the range check.
  std::int64_t seed = 0;
  int ram_mb = 0;
  std::string size;
  std::string levels;

  CLI::App app(
      "Haul Route, a truck-driving game. Without --headless or --offscreen it opens a window to play in.",
      "haulroute");
  app.get_formatter()->column_width(30);
  CLI::Option* headless =
      app.add_flag("--headless", o.headless,
                   "Run without a window: the game loop at a fixed step, as fast as the CPU allows");
  CLI::Option* offscreen =
      app.add_flag("--offscreen", o.offscreen,
                   "Like --headless, with the renderer drawing each frame into memory (no display needed)");
  CLI::Option* script =
      app.add_option("--script", o.script, "Automation console script to run; - reads standard input")
          ->type_name("FILE|-")
          ->check(kNotEmpty);
  CLI::Option* autoplay =
      app.add_flag("--autoplay", o.autoplay, "Let the autopilot play the levels and print a table");
  CLI::Option* levels_option =
      app.add_option("--levels", levels, "The autopilot's levels in order, e.g. 0-9,12 (default: all twenty)")
          ->type_name("LIST")
          ->check(kLevelList);
  CLI::Option* screenshots =
      app.add_option("--screenshots", o.screenshots,
                     "With --offscreen --autoplay: save each level's start and finish as PNG files here")
          ->type_name("DIR")
          ->check(kNotEmpty);
  // default_str affects the help text alone; without --window the size stays at the defaults in
  // AppOptions.
  CLI::Option* window = app.add_option("--window", size, "Window (or offscreen picture) size in pixels")
                            ->type_name("WxH")
                            ->default_str("1280x720")
                            ->check(kWindowSize);
  CLI::Option* fullscreen = app.add_flag("--fullscreen", o.fullscreen, "Open the window full screen");
  CLI::Option* mute = app.add_flag("--mute", o.mute, "Play no sound in the window");
  CLI::Option* render_every =
      app.add_option("--render-every", o.render_every,
                     "Offscreen: draw every Nth frame; 0 draws only the frames that are saved (default: 1 "
                     "with --script, 0 with --autoplay)")
          ->check(kWholeNumber)
          ->check(CLI::Range(0, kMaxRenderEvery));
  CLI::Option* data_dir =
      app.add_option("--data-dir", o.data_dir, "Data folder (preferences, saves, logs); created when missing")
          ->type_name("DIR")
          ->check(kNotEmpty);
  CLI::Option* fps =
      app.add_option("--fps", o.fps, "Frames per second of the --headless and --offscreen step")
          ->check(kWholeNumber)
          ->check(CLI::Range(kMinFps, kMaxFps))
          ->capture_default_str();
  CLI::Option* seed_option = app.add_option("--seed", seed, "Seed of the game's random source")
                                 ->check(kWholeNumber)
                                 ->check(CLI::Range(std::int64_t{0}, kMaxSeed));
  app.add_flag("--debug", o.debug, "Status lines of the ads and analytics classes on the debug log");
  app.add_flag("--real-ad-ids", o.real_ad_ids,
               "Request ads with the game's own unit ids instead of test ids");
  CLI::Option* ram_option =
      app.add_option("--ram-mb", ram_mb, "Device memory in MiB, as the low-memory rule sees it")
          ->check(kWholeNumber)
          ->check(CLI::Range(1, kMaxRamMb));
  CLI::Option* record =
      app.add_option("--record", o.record, "Write a replay of the whole run to FILE when it ends")
          ->type_name("FILE")
          ->check(kNotEmpty);
  CLI::Option* replay =
      app.add_option(
             "--replay", o.replay,
             "Play a recorded replay and check its digests (with --headless, --offscreen or a window)")
          ->type_name("FILE")
          ->check(kNotEmpty);
  std::string quality;
  CLI::Option* quality_option =
      app.add_option("--quality", quality,
                     "Drawing quality: low (no shadows, fewer props), medium, high (default: the store's "
                     "\"quality\" key, else low below 1024 MiB of memory, else high)")
          ->type_name("low|medium|high")
          ->check(CLI::IsMember({"low", "medium", "high"}));
  // A replay brings its own seed, step, device and quality, and plays in a scratch data folder of its own.
  replay->excludes(script)
      ->excludes(autoplay)
      ->excludes(record)
      ->excludes(seed_option)
      ->excludes(fps)
      ->excludes(ram_option)
      ->excludes(data_dir)
      ->excludes(window)
      ->excludes(quality_option);
  // excludes works in both directions, so naming a pair once is enough. needs works one way:
  // --levels demands --autoplay, but --autoplay runs without --levels.
  headless->excludes(offscreen);
  script->excludes(autoplay);
  levels_option->needs(autoplay);
  screenshots->needs(offscreen);
  // Offscreen is left out here because there the size sets the picture's dimensions.
  window->excludes(headless);
  fullscreen->excludes(headless)->excludes(offscreen);
  mute->excludes(headless)->excludes(offscreen);
  render_every->needs(offscreen);

  try {
    app.parse(argc, argv);
    // The tests below involve alternatives, such as headless or offscreen, which a single needs
    // link would turn into a demand for both. They throw inside the try so that they share the
    // parser's error output.
    const bool fixed = o.headless || o.offscreen;
    const bool driven = !o.script.empty() || o.autoplay || !o.replay.empty();
    if (!fixed && script->count() > 0) throw CLI::ValidationError("--script needs --headless or --offscreen");
    if (!fixed && o.autoplay) throw CLI::ValidationError("--autoplay needs --headless or --offscreen");
    if (screenshots->count() > 0 && !o.autoplay && o.replay.empty())
      throw CLI::ValidationError("--screenshots needs --autoplay or --replay");
    // A folder that does not exist yet passes; an existing path that is not a folder is refused.
    // The error_code overload keeps a failed status query from throwing a filesystem error, which
    // the catch below would not handle.
    if (!o.screenshots.empty()) {
      // Said once, before the run, rather than once for every picture that cannot be saved.
      std::error_code error;
      const auto status = std::filesystem::status(o.screenshots, error);
      if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        throw CLI::ValidationError("--screenshots",
                                   o.screenshots + " is a file, not a folder for the pictures");
    }
    // A fixed-step run has no player, so something else has to supply its input.
    if (fixed && !driven)
      throw CLI::ValidationError(std::string(o.offscreen ? "--offscreen" : "--headless") +
                                 " needs --script FILE, --autoplay or --replay FILE");
  } catch (const CLI::ParseError& e) {
    // --help also arrives here as an exception, with code 0 and its text sent to out. Other codes
    // from the library are folded into 2, and the empty options tell the caller to stop.
    const int code = app.exit(e, out, err);
    return {std::nullopt, code == 0 ? 0 : kBadArguments};
  }
  // The test is on the count, not the value, so an explicit --seed 0 stays distinct from no seed,
  // which leaves the optional empty.
  if (seed_option->count() > 0) o.seed = static_cast<std::uint32_t>(seed);
  if (ram_option->count() > 0) o.ram_mb = ram_mb;
  if (quality_option->count() > 0) o.quality = engine::parse_quality(quality);
  // The result can be ignored because kWindowSize has already accepted this same text through
  // read_size.
  if (window->count() > 0) read_size(size, o.width, o.height);
  if (levels_option->count() > 0) o.levels = parse_level_list(levels).levels;
  // Drawing every frame in software would make a whole playthrough take hours.
  if (o.autoplay && render_every->count() == 0) o.render_every = 0;
  return {o, 0};
}

}  // namespace haulroute
