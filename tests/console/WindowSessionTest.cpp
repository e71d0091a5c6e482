// The game's real window on an X server of the test's own (Xvfb), driven with real key and mouse events
// (xdotool): F9 saves a bug report whose replay plays back headless, and the same replay plays in a window
// with its pause and frame-step keys. Skipped only where no X server can be started.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/replay/BuildId.h"
#include "platform/replay/ReplayFile.h"
#include "tests/console/ProgramRunner.h"
#include "tests/support/Harness.h"

#include "tests/console/StbImage.h"

namespace haulroute {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::optional<fs::path> on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / name;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Polls `ready` every 20 ms for at most `timeout`; true once it holds.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
  for (const auto until = std::chrono::steady_clock::now() + timeout; !ready();) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

struct WindowSession : ::testing::Test {
  fs::path dir = engine::testing::make_scratch_dir("window-session");
  fs::path data = dir / "data";
  std::unique_ptr<Process> server;
  fs::path xdotool_program;
  Environment env;

  void SetUp() override {
    const auto xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "no X server can be started here: Xvfb is not installed";
    // Xvfb picks a free display and writes its number on standard output once it takes connections.
    server = std::make_unique<Process>(
        dir, xvfb->string(),
        std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, "",
        Environment{}, "xvfb-");
    if (!eventually([&] { return server->out().find('\n') != std::string::npos || !server->running(); },
                    30s) ||
        !server->running())
      GTEST_SKIP() << "no X server can be started here: " << server->err();
    const auto xdotool = on_path("xdotool");
    ASSERT_TRUE(xdotool) << "xdotool is missing (scripts/install-deps.sh installs it)";
    xdotool_program = *xdotool;
    std::string display = ":";  // appended to, not concatenated: GCC 12 warns falsely (-Wrestrict) at -O3
    display += trimmed(server->out());
    env = {{"DISPLAY", display},
           {"WAYLAND_DISPLAY", std::nullopt},
           {"SDL_VIDEODRIVER", std::nullopt},
           {"SDL_AUDIODRIVER", "dummy"},
           // The player's own data folder: a replay must leave it alone.
           {"XDG_DATA_HOME", (dir / "home").string()},
           {"HOME", (dir / "home").string()},
           // The GL driver keeps allocations until exit that are not the game's to free.
           {"ASAN_OPTIONS", "detect_leaks=0"}};
  }
  void TearDown() override {
    if (server) server->signal(SIGTERM);
    server.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // One xdotool command on the test's display; its output without the line end.
  std::string xdotool(const std::vector<std::string>& args) {
    Process p(dir, xdotool_program.string(), args, "", env, "xdotool-");
    const Outcome o = p.wait(60s);
    EXPECT_EQ(o.exit_code, 0) << "xdotool " << args.front() << ": " << o.err;
    return trimmed(o.out);
  }
  // The window whose title matches `pattern`, once it is there, with the keyboard's focus.
  std::string focused_window(const std::string& pattern) {
    const std::string id = xdotool({"search", "--sync", "--name", pattern});
    xdotool({"windowfocus", "--sync", id});
    return id;
  }
  // The window's title once `ready` holds for it (the last one seen when it does not within `timeout`).
  std::string title_when(const std::string& id, const std::function<bool(const std::string&)>& ready,
                         std::chrono::milliseconds timeout = 60s) {
    std::string title;
    eventually([&] { return ready(title = xdotool({"getwindowname", id})); }, timeout);
    return title;
  }
};

TEST_F(WindowSession, F9SavesABugReportWhoseReplayPlaysHeadlessAndInTheWindow) {
  // The log is appended to: the report's copy holds the earlier sessions' lines too.
  fs::create_directories(data);
  const std::string earlier = "an earlier session's line\n";
  std::ofstream(data / "haulroute.log", std::ios::binary) << earlier;
  Process game(dir, HR_HAULROUTE,
               {"--window", "640x360", "--mute", "--quality", "low", "--data-dir", data.string()}, "", env,
               "game-");
  const std::string id = focused_window("^Haul Route$");
  xdotool({"keydown", "Up"});
  std::this_thread::sleep_for(300ms);
  xdotool({"keyup", "Up"});
  xdotool({"mousemove", "--window", id, "60", "50", "click", "1"});

  // A report per F9, until one holds a session long enough for a digest and steps after the pause.
  const std::regex saved("haulroute: bug report saved in ([^\n]+)\n");
  fs::path report;
  engine::ReplayFile replay;
  for (int reports = 1; reports <= 30 && replay.end_frame < engine::ReplayFile::kDigestEvery + 20;
       ++reports) {
    std::this_thread::sleep_for(1s);
    xdotool({"key", "F9"});
    std::vector<std::string> folders;
    ASSERT_TRUE(eventually(
        [&] {
          const std::string out = game.out();
          folders.clear();
          for (std::sregex_iterator it(out.begin(), out.end(), saved), end; it != end; ++it)
            folders.push_back((*it)[1]);
          return static_cast<int>(folders.size()) >= reports || !game.running();
        },
        30s))
        << game.out() << game.err();
    ASSERT_EQ(static_cast<int>(folders.size()), reports) << game.out() << game.err();
    report = folders.back();
    replay = engine::ReplayFile::parse(slurp(report / "replay.jsonl"), engine::build_id());
  }
  EXPECT_TRUE(fs::equivalent(report.parent_path(), data / "reports")) << report;
  EXPECT_TRUE(std::regex_match(report.filename().string(), std::regex("[0-9]{8}-[0-9]{6}(-[0-9]+)?")))
      << report;

  // The replay of the session so far, with the window's own input in it.
  EXPECT_EQ(replay.header.mode, "window");
  EXPECT_EQ(replay.header.window_width, 640);
  EXPECT_EQ(replay.header.window_height, 360);
  std::vector<std::string> events;
  for (const engine::ReplayFrame& f : replay.frames)
    for (const engine::ReplayJson& e : f.events) events.push_back(e.dump());
  EXPECT_THAT(events, ::testing::IsSupersetOf({R"(["k","up",true])", R"(["k","up",false])",
                                               R"(["mp",60.0,310.0])", R"(["k","f9",true])"}));
  int width = 0, height = 0, channels = 0;
  unsigned char* picture = stbi_load((report / "screenshot.png").c_str(), &width, &height, &channels, 3);
  EXPECT_TRUE(picture) << "the screenshot is a PNG";
  stbi_image_free(picture);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 360);
  const std::string system = slurp(report / "system.txt");
  EXPECT_THAT(system, HasSubstr(std::string("build: ") + engine::build_id() + "\n"));
  EXPECT_THAT(system, ::testing::ContainsRegex("os: Linux [^\n]+\nrenderer: [^\n]*OpenGL ES 3[^\n]*\n"));
  EXPECT_THAT(system, HasSubstr("window: 640x360\nframe: " + std::to_string(replay.end_frame) + "\n"));
  const std::string log = slurp(report / "haulroute.log");
  EXPECT_EQ(log.substr(0, earlier.size()), earlier);

  game.signal(SIGTERM);
  const Outcome ended = game.wait(60s);
  EXPECT_EQ(ended.exit_code, 0) << ended.err;
  EXPECT_EQ(slurp(data / "haulroute.log").substr(0, log.size()), log) << "the report keeps the log so far";

  const Outcome headless =
      run_program(dir, {"--headless", "--replay", (report / "replay.jsonl").string()}, "", env);
  EXPECT_EQ(headless.exit_code, 0) << headless.out << headless.err;
  EXPECT_THAT(headless.out, HasSubstr("replay: " + std::to_string(replay.end_frame) + " frames, "));

  // In the window: paused at once, held, stepped a frame at a time, then played to the end.
  Process shown(dir, HR_HAULROUTE, {"--replay", (report / "replay.jsonl").string()}, "", env, "shown-");
  const std::string replay_window = focused_window("^Haul Route replay");
  xdotool({"key", "space"});
  const std::regex at("Haul Route replay: frame ([0-9]+) of ([0-9]+), paused");
  std::smatch m;
  std::string title =
      title_when(replay_window, [&](const std::string& t) { return std::regex_match(t, at); });
  ASSERT_TRUE(std::regex_match(title, m, at)) << title << shown.err();
  const long paused_at = std::stol(m[1]);
  EXPECT_EQ(std::stol(m[2]), replay.end_frame);
  ASSERT_LT(paused_at + 2, replay.end_frame) << "paused too late to step";
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(xdotool({"getwindowname", replay_window}), title) << "the replay stays paused";
  struct Step {
    const char* key;
    long frame;
  };
  for (const Step& step : {Step{"Right", paused_at + 1}, Step{"n", paused_at + 2}}) {
    const std::string next = "Haul Route replay: frame " + std::to_string(step.frame) + " of " +
                             std::to_string(replay.end_frame) + ", paused";
    xdotool({"key", step.key});
    EXPECT_EQ(title_when(
                  replay_window, [&](const std::string& t) { return t == next; }, 30s),
              next);
  }
  xdotool({"key", "p"});
  const std::string over = "Haul Route replay: frame " + std::to_string(replay.end_frame) + " of " +
                           std::to_string(replay.end_frame) + ", ended: every digest matches";
  EXPECT_EQ(
      title_when(replay_window, [&](const std::string& t) { return t.find("ended") != std::string::npos; }),
      over);
  xdotool({"key", "Escape"});
  const Outcome played = shown.wait(60s);
  EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
  EXPECT_THAT(played.out, ::testing::MatchesRegex("replay: " + std::to_string(replay.end_frame) +
                                                  " frames, [1-9][0-9]* digests match\n"));
  EXPECT_FALSE(fs::exists(dir / "home")) << "nothing written to the player's data folder";
}

}  // namespace
}  // namespace haulroute
