// The haulroute command line and the program run as a whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/AppOptions.h"
#include "tests/console/ProgramRunner.h"
#include "tests/support/Harness.h"

#include "tests/console/StbImage.h"

namespace haulroute {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// Checks the command line at two depths: option parsing is called in process with string streams
// standing in for the console, while whole runs are judged by exit code, standard output, standard
// error and the files they leave. Tests on the Program fixture each get a scratch folder, with the
// data folder as a path beneath it. The offscreen tests first skip where no renderer is available,
// then check the run's result, and only then decode its PNG files into a few numbers that tell a
// drawn screen from a blank one.
ParsedOptions parse(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
  // Callers pass the options alone; argv[0] has to hold a program name, so one is put in front.
  args.insert(args.begin(), "haulroute");
  std::vector<const char*> argv;
  // The pointers refer into the strings of args, so they are gathered after the insert and args
  // must stay unchanged until the parse returns.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream o, e;
  ParsedOptions parsed = AppOptions::parse(static_cast<int>(argv.size()), argv.data(), o, e);
  if (out) *out = o.str();
  if (err) *err = e.str();
  return parsed;
}

TEST(AppOptions, ReadsEveryOption) {
  const AppOptions plain = *parse({"--headless", "--script", "-"}).options;
  EXPECT_TRUE(plain.headless);
  EXPECT_EQ(plain.script, "-");
  EXPECT_EQ(plain.fps, 50);
  EXPECT_FALSE(plain.seed);
  EXPECT_FALSE(plain.ram_mb);
  EXPECT_FALSE(plain.debug || plain.real_ad_ids);
  EXPECT_EQ(plain.data_dir, "");

  // 1000 and 4294967295 (2^32 - 1) are the largest values accepted; the bad-argument rows below
  // try 1001 and 4294967296.
  const AppOptions all = *parse({"--headless", "--script", "run.hrs", "--fps", "1000", "--seed", "4294967295",
                                 "--ram-mb", "512", "--debug", "--real-ad-ids", "--data-dir", "saves"})
                              .options;
  EXPECT_EQ(all.fps, 1000);
  EXPECT_EQ(all.seed, 4294967295u);
  EXPECT_EQ(all.ram_mb, 512);
  EXPECT_TRUE(all.debug && all.real_ad_ids);
  EXPECT_EQ(all.data_dir, "saves");
  // Zero is a legal seed and must come through as a value, not be refused like the zero of --fps
  // or --ram-mb.
  EXPECT_EQ(parse({"--headless", "--script", "x", "--seed", "0"}).options->seed, 0u);
}

TEST(AppOptions, ReadsTheModesAndTheirOptions) {
  const AppOptions window = *parse({}).options;
  EXPECT_EQ(window.mode(), AppOptions::Mode::Window);
  // The outer parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ((std::pair{window.width, window.height}), (std::pair{1280, 720}));
  EXPECT_FALSE(window.fullscreen || window.mute);
  // The capital X is deliberate input: the separator is accepted in either case.
  const AppOptions sized = *parse({"--window", "800X600", "--fullscreen", "--mute"}).options;
  EXPECT_EQ((std::pair{sized.width, sized.height}), (std::pair{800, 600}));
  EXPECT_TRUE(sized.fullscreen && sized.mute);

  const AppOptions script = *parse({"--offscreen", "--script", "-", "--window", "320x180"}).options;
  EXPECT_EQ(script.mode(), AppOptions::Mode::Offscreen);
  EXPECT_EQ((std::pair{script.width, script.height}), (std::pair{320, 180}));
  EXPECT_EQ(script.render_every, 1) << "a script's frames are all drawn";
  EXPECT_EQ(parse({"--offscreen", "--script", "-", "--render-every", "0"}).options->render_every, 0);

  const AppOptions bot =
      *parse({"--offscreen", "--autoplay", "--levels", "3-5,0", "--screenshots", "shots"}).options;
  EXPECT_TRUE(bot.autoplay);
  // Ranges include both ends and the given order is kept, so "3-5,0" becomes 3, 4, 5, 0 with no
  // sorting.
  EXPECT_EQ(bot.levels, (std::vector<int>{3, 4, 5, 0}));
  EXPECT_EQ(bot.screenshots, "shots");
  EXPECT_EQ(bot.render_every, 0) << "the bot's frames are drawn only for its pictures";
  // The default of --render-every depends on who plays, 1 for a script and 0 for the bot, and an
  // explicit value replaces either.
  EXPECT_EQ(parse({"--offscreen", "--autoplay", "--render-every", "5"}).options->render_every, 5);

  const AppOptions headless = *parse({"--headless", "--autoplay"}).options;
  EXPECT_EQ(headless.mode(), AppOptions::Mode::Headless);
  EXPECT_TRUE(headless.levels.empty()) << "all levels";
}

TEST(AppOptions, BadArgumentsExitWithTwoAndSayWhy) {
  // The message is only a fragment that standard error must contain, so the wording around it may
  // change. Where a needed option is absent, the fragment names the missing one: a lone --script
  // must bring up --headless.
  struct Row {
    std::vector<std::string> args;
    const char* message;
  };
  const Row rows[] = {
      {{"--headless", "--script", "-", "--fps", "0"}, "--fps"},
      {{"--headless", "--script", "-", "--fps", "1001"}, "--fps"},
      {{"--headless", "--script", "-", "--fps", "fast"}, "--fps"},
      {{"--headless", "--script", "-", "--seed", "-1"}, "--seed"},
      {{"--headless", "--script", "-", "--seed", "4294967296"}, "--seed"},
      {{"--headless", "--script", "-", "--ram-mb", "0"}, "--ram-mb"},
      {{"--headless", "--script", "-", "--data-dir", ""}, "--data-dir"},
      {{"--headless", "--script", ""}, "--script"},
      {{"--headless", "--script", "-", "--turbo"}, "--turbo"},
      {{"--headless", "--script", "-", "extra"}, "extra"},
      {{"--script", "-"}, "--headless"},
      {{"--headless"}, "--script"},
      {{"--offscreen"}, "--script FILE, --autoplay or --replay FILE"},
      {{"--headless", "--replay", "r.jsonl", "--seed", "3"}, "--seed"},
      {{"--headless", "--replay", "r.jsonl", "--autoplay"}, "--autoplay"},
      {{"--headless", "--replay", "r.jsonl", "--data-dir", "d"}, "--data-dir"},
      {{"--headless", "--script", "-", "--record", ""}, "--record"},
      {{"--autoplay"}, "--autoplay needs --headless or --offscreen"},
      {{"--headless", "--offscreen", "--script", "-"}, "--offscreen"},
      {{"--headless", "--autoplay", "--script", "-"}, "--autoplay"},
      {{"--headless", "--autoplay", "--levels", "20"}, "outside the levels 0 to 19"},
      {{"--headless", "--autoplay", "--levels", "2,x"}, "\"x\""},
      {{"--headless", "--script", "-", "--levels", "3"}, "--autoplay"},
      {{"--headless", "--autoplay", "--screenshots", "shots"}, "--offscreen"},
      {{"--headless", "--script", "-", "--window", "320x180"}, "--window"},
      {{"--headless", "--script", "-", "--render-every", "2"}, "--offscreen"},
      {{"--offscreen", "--script", "-", "--fullscreen"}, "--fullscreen"},
      {{"--offscreen", "--script", "-", "--render-every", "-1"}, "--render-every"},
  };
  // Each of these breaks the size in its own way (a zero side, a missing side, letters, too large,
  // a third part, a negative), yet all must give the same hint about the expected form, so they
  // need no message of their own.
  for (const char* size : {"0x100", "100x0", "100", "100x", "x100", "axb", "16385x10", "10x10x10", "-5x5"}) {
    std::string err;
    const ParsedOptions parsed = parse({"--window", size}, nullptr, &err);
    EXPECT_FALSE(parsed.options) << size;
    EXPECT_EQ(parsed.exit_code, 2) << size;
    EXPECT_THAT(err, HasSubstr("WIDTHxHEIGHT")) << size;
  }
  for (const Row& row : rows) {
    std::string err;
    const ParsedOptions parsed = parse(row.args, nullptr, &err);
    EXPECT_FALSE(parsed.options) << ::testing::PrintToString(row.args);
    EXPECT_EQ(parsed.exit_code, 2) << ::testing::PrintToString(row.args);
    EXPECT_THAT(err, HasSubstr(row.message)) << ::testing::PrintToString(row.args);
  }
  std::string out;
  // Help also returns no options, so a caller can't take their absence for an error and has to use
  // the exit code: 0 here, 2 for bad arguments. The text goes to the output stream, not the error
  // stream.
  const ParsedOptions help = parse({"--help"}, &out);
  EXPECT_FALSE(help.options);
  EXPECT_EQ(help.exit_code, 0);
  for (const char* option : {"--headless", "--offscreen", "--script", "--autoplay", "--levels",
                             "--screenshots", "--window", "--fullscreen", "--mute", "--render-every",
                             "--data-dir", "--fps", "--seed", "--debug", "--real-ad-ids", "--ram-mb"})
    EXPECT_THAT(out, HasSubstr(option));
}

// The data path is built from dir, so dir must stay declared first. Only the path is made here,
// which lets a test check whether the program itself created the folder.
struct Program : ::testing::Test {
  fs::path dir = engine::testing::make_scratch_dir("haulroute");
  fs::path data = dir / "data";
  ~Program() override {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, since an exception
    // leaving a destructor would end the whole test process.
    fs::remove_all(dir, ec);
  }
};

TEST_F(Program, BadCommandLinesExitWithTwoAndLeaveStandardOutputEmpty) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--script", "-", "--fps", "0"},
        std::vector<std::string>{"--data-dir", data.string()},
        std::vector<std::string>{"--headless", "--script", (dir / "missing.hrs").string()}}) {
    const Outcome o = run_program(dir, args);
    EXPECT_EQ(o.exit_code, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(o.out, "") << ::testing::PrintToString(args);
    EXPECT_FALSE(o.err.empty()) << ::testing::PrintToString(args);
  }
  // A folder does exist, so a check for a missing file would not catch it; it needs its own
  // message.
  EXPECT_THAT(run_program(dir, {"--headless", "--script", dir.string()}).err, HasSubstr("is a folder"));
  EXPECT_EQ(run_program(dir, {"--help"}).exit_code, 0);
}

TEST_F(Program, RunsAScriptFromStandardInputAndKeepsItsDataInTheDataFolder) {
  const Outcome o =
      run_program(dir, {"--headless", "--data-dir", data.string(), "--script", "-", "--fps", "25"},
                  "# a note\n\ntime\nprefs set Points int 7\nframes 25\nwait 1\n");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  const auto lines = answers(o.out);
  // The note and the blank line get no answer, which leaves four for the four commands. This is an
  // ASSERT because lines[3] is read below.
  ASSERT_EQ(lines.size(), 4u) << o.out;
  for (const auto& line : lines) EXPECT_EQ(line["ok"], true) << line;
  // The last answer is for "wait 1": one second at 25 frames per second is 25 steps. The "frames
  // 25" before it would show 25 at any rate.
  EXPECT_EQ(lines[3]["frames"], 25) << "--fps sets the step";
  EXPECT_THAT(slurp(data / "prefs.json"), HasSubstr("\"Points\"")) << "flushed when the script ends";
  EXPECT_TRUE(fs::exists(data / "haulroute.log"));
}

TEST_F(Program, AFailedExpectInAScriptFileExitsWithOne) {
  const fs::path script = dir / "check.hrs";
  // The unnamed stream is closed at the end of this statement, so the script is completely on disk
  // before the program opens it.
  std::ofstream(script) << "expect /Nowhere exists true\ntime\n";
  const Outcome o =
      run_program(dir, {"--headless", "--data-dir", data.string(), "--script", script.string()});
  EXPECT_EQ(o.exit_code, 1);
  // One answer for two commands: the failed expect ends the script, and "time" is never run.
  EXPECT_EQ(answers(o.out).size(), 1u);
}

TEST_F(Program, WithoutADisplayTheWindowModeSaysWhyAndExitsWithTwo) {
  // Naming the x11 driver makes SDL try that one, so this run covers a window that fails to open,
  // while the second run below stops before the attempt.
  const Outcome o = run_program(dir, {"--data-dir", data.string()}, "",
                                {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"SDL_VIDEODRIVER", "x11"}});
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_THAT(o.err, HasSubstr("cannot open the game's window"));
  EXPECT_THAT(o.err, HasSubstr("DISPLAY and WAYLAND_DISPLAY are not set"));
  EXPECT_THAT(o.err, HasSubstr("--headless or --offscreen"));
  EXPECT_EQ(o.out, "");
  EXPECT_FALSE(fs::exists(data)) << "nothing is set up for a window that never opened";

  // Left to itself the game says so before any window system is tried, so no complaint of theirs comes first.
  const Outcome plain = run_program(
      dir, {"--data-dir", data.string()}, "",
      {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"SDL_VIDEODRIVER", {}}, {"XDG_RUNTIME_DIR", {}}});
  EXPECT_EQ(plain.exit_code, 2);
  // The start of the text is checked, not just its presence, because a window library's complaint
  // printed first would push the game's own message down.
  EXPECT_TRUE(plain.err.starts_with("haulroute: no display here")) << plain.err;
  EXPECT_THAT(plain.err, Not(HasSubstr("XDG_RUNTIME_DIR"))) << plain.err;
}

TEST_F(Program, AHeadlessRunHasNothingToTakeAPictureOf) {
  const Outcome o =
      run_program(dir, {"--headless", "--data-dir", data.string(), "--script", "-"}, "screenshot menu.png\n");
  // A command answered with an error doesn't fail the run, unlike a failed expect, which exits
  // with 1.
  EXPECT_EQ(o.exit_code, 0) << o.err;
  const auto lines = answers(o.out);
  ASSERT_EQ(lines.size(), 1u) << o.out;
  EXPECT_EQ(lines[0]["error"], "no renderer (run with --offscreen)");
}

// The offscreen renderer's pictures, read back.
struct Picture {
  int width = 0;
  int height = 0;
  float mean = 0.0f;          // mean of every channel, 0 to 1
  float green_middle = 0.0f;  // share of clearly green pixels in the middle (the completion panel)
};

// One pass over the pixels gathers both measures. A file that is missing or can't be decoded gives
// nullopt, which the tests assert against before using the numbers.
std::optional<Picture> read_png(const fs::path& file) {
  int w = 0, h = 0, channels = 0;
  // The final 3 asks for RGB whatever the file stores, so the offsets below can count on three
  // bytes per pixel; channels receives the file's own count and is not used.
  unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 3);
  if (!pixels) return std::nullopt;
  Picture p{w, h, 0.0f, 0.0f};
  double sum = 0.0;
  int middle = 0, green = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stored one after another from the top. The casts come before the multiplication
      // so that the offset is not computed in int.
      const unsigned char* c = pixels + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                             static_cast<std::size_t>(x));
      // Added before the middle test skips a pixel, so the mean covers the whole picture.
      sum += c[0] + c[1] + c[2];
      // Keeps the middle 40% of the width and half of the height. At 320x180 that is x from 96 to
      // 223 and y from 45 to 134, or 11520 pixels.
      if (x < 3 * w / 10 || x >= 7 * w / 10 || y < h / 4 || y >= 3 * h / 4) continue;
      ++middle;
      // Green must be bright enough and exceed both other channels by half again: (60, 120, 70)
      // counts, while (100, 120, 70) doesn't, as 120 is below 150.
      green += c[1] > 76 && c[1] > 1.5f * c[0] && c[1] > 1.5f * c[2] ? 1 : 0;
    }
  p.mean = static_cast<float>(sum / (255.0 * 3.0 * w * h));
  // A very small picture can have no middle pixels (1x1 has none), hence the guard against
  // dividing by zero.
  p.green_middle = middle > 0 ? static_cast<float>(green) / static_cast<float>(middle) : 0.0f;
  stbi_image_free(pixels);
  return p;
}

// The GL driver keeps allocations until exit that are not the game's to free.
const Environment kOffscreen{{"ASAN_OPTIONS", "detect_leaks=0"}};

// Exit code 2 also stands for bad arguments, so the message is checked too; otherwise a broken
// command line would pass as a skipped test.
bool no_offscreen_renderer(const Outcome& o) {
  return o.exit_code == 2 && o.err.find("no offscreen renderer") != std::string::npos;
}

TEST_F(Program, OffscreenScreenshotsArePicturesOfTheGameInTheDataFolder) {
  const Outcome o =
      run_program(dir,
                  {"--offscreen", "--window", "320x180", "--data-dir", data.string(), "--script", "-",
                   "--render-every", "0"},
                  "wait 6\nscreenshot shots/menu.png\nscreenshot ../menu.png\nframes 2\n", kOffscreen);
  // The skip has to come before the exit code is asserted, or a machine with no renderer would
  // report a failure.
  if (no_offscreen_renderer(o)) GTEST_SKIP() << o.err;
  ASSERT_EQ(o.exit_code, 0) << o.err;
  const auto lines = answers(o.out);
  ASSERT_EQ(lines.size(), 4u) << o.out;
  EXPECT_EQ(lines[1]["ok"], true) << lines[1];
  EXPECT_EQ(lines[1]["file"], (data / "shots/menu.png").string());
  // The path climbs out of the data folder to dir, so it is refused and no file may appear there.
  // The script still carries on, as the answer to "frames 2" shows.
  EXPECT_EQ(lines[2]["ok"], false);
  EXPECT_FALSE(fs::exists(dir / "menu.png"));
  EXPECT_EQ(lines[3]["ok"], true);

  const std::optional<Picture> menu = read_png(data / "shots/menu.png");
  ASSERT_TRUE(menu);
  EXPECT_EQ((std::pair{menu->width, menu->height}), (std::pair{320, 180})) << "--window sets the size";
  // An all-black picture has a mean of 0. The screenshot must be drawn even though --render-every
  // 0 was given.
  EXPECT_GT(menu->mean, 0.05f) << "not a blank picture";
}

// The pictures ./play shows when there is no display: a level's start, and its finish with the completion
// panel rather than the ad that comes with it.
TEST_F(Program, OffscreenAutoplaySavesEachLevelsStartAndFinish) {
  // This folder lies beside the data folder, not in it: --screenshots may point outside, unlike
  // the script's screenshot command.
  const fs::path shots = dir / "shots";
  const Outcome o = run_program(dir,
                                {"--offscreen", "--autoplay", "--levels", "0", "--window", "320x180",
                                 "--data-dir", data.string(), "--screenshots", shots.string()},
                                "", kOffscreen);
  if (no_offscreen_renderer(o)) GTEST_SKIP() << o.err;
  ASSERT_EQ(o.exit_code, 0) << o.out << o.err;
  EXPECT_THAT(o.out, HasSubstr("level  0  complete"));
  EXPECT_THAT(o.out, HasSubstr("screenshots: 2 pictures in " + shots.string()));
  const std::optional<Picture> start = read_png(shots / "level-00-start.png");
  const std::optional<Picture> finish = read_png(shots / "level-00-finish.png");
  ASSERT_TRUE(start && finish);
  EXPECT_EQ((std::pair{start->width, finish->height}), (std::pair{320, 180}));
  EXPECT_GT(start->mean, 0.15f) << "the level, not a blank picture";
  // At this size more than 6912 of the 11520 middle pixels must be green, which a black backdrop
  // can't reach.
  EXPECT_GT(finish->green_middle, 0.6f) << "the completion panel, not the ad or the black backdrop behind it";
}

}  // namespace
}  // namespace haulroute
