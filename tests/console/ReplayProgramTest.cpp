// Replays of the whole program: a run recorded with --record (or the console's `record`) plays back with
// --replay to the same states, a changed input is caught at its frame, and a bad file is refused before
// anything is written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/replay/BuildId.h"
#include "platform/replay/ReplayFile.h"
#include "tests/console/ProgramRunner.h"
#include "tests/support/Harness.h"

namespace haulroute {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

struct Replays : ::testing::Test {
  fs::path dir = engine::testing::make_scratch_dir("replays");
  fs::path data = dir / "data";
  // The player's own data folder: a replay must leave it alone.
  Environment home{{"XDG_DATA_HOME", (dir / "home").string()}, {"HOME", (dir / "home").string()}};
  ~Replays() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  Outcome replay(const fs::path& file, std::vector<std::string> mode = {"--headless"}) {
    mode.push_back("--replay");
    mode.push_back(file.string());
    return run_program(dir, mode, "", home);
  }
};

// The first level reached through the menus as a player gets there (the scenario script), then driven, with
// inputs of the other kinds the console has on the way: the pointer, pause, the store and the SDKs.
const std::string kDrive = slurp(fs::path(HR_CONSOLE_SCRIPTS) / "level_one.hrs") +
                           "pointer down 960 540\npointer up 960 540\n"
                           "app pause\napp resume\n"
                           "sdk fill off\n"
                           "drive 1 0.3 0\n"
                           "frames 120\n"
                           "drive 0 0 1\n"
                           "frames 60\n"
                           "prefs set Marker int 5\n"
                           "frames 20\n";

TEST_F(Replays, AScriptRunReplaysHeadlessWithEveryDigestMatching) {
  const fs::path file = dir / "drive.jsonl";
  // Low quality builds fewer props: the replay must build the level the same way.
  const Outcome recorded = run_program(dir,
                                       {"--headless", "--data-dir", data.string(), "--script", "-",
                                        "--quality", "low", "--record", file.string()},
                                       kDrive);
  ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
  const engine::ReplayFile replay_file = engine::ReplayFile::parse(slurp(file), engine::build_id());
  EXPECT_EQ(replay_file.header.quality, "low");
  EXPECT_THAT(replay_file.format(), HasSubstr("\"drive 1 0.3 0\""))
      << "the console's acting commands are the inputs";

  const Outcome played = replay(file);
  EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
  EXPECT_THAT(played.out, HasSubstr("digests match"));
  EXPECT_FALSE(fs::exists(dir / "home")) << "nothing written to the player's data folder";
}

TEST_F(Replays, AChangedInputIsReportedAtTheFrameItShowsAndNamesTheObject) {
  const fs::path file = dir / "drive.jsonl";
  ASSERT_EQ(run_program(
                dir, {"--headless", "--data-dir", data.string(), "--script", "-", "--record", file.string()},
                kDrive)
                .exit_code,
            0);
  // The steering turned the other way, at the frame it was given; it shows at the next digest.
  engine::ReplayFile replay_file = engine::ReplayFile::parse(slurp(file), engine::build_id());
  std::int64_t frame = -1;
  for (engine::ReplayFrame& f : replay_file.frames)
    for (engine::ReplayJson& e : f.events)
      if (e[0] == "cmd" && e[1] == "drive 1 0.3 0") {
        e[1] = "drive 1 -0.3 0";
        frame = f.frame;
      }
  ASSERT_GT(frame, 0);
  const std::int64_t digest = (frame / 50 + 1) * 50;
  const fs::path changed = dir / "changed.jsonl";
  std::ofstream(changed, std::ios::binary) << replay_file.format();

  const Outcome played = replay(changed);
  EXPECT_EQ(played.exit_code, 1) << played.out << played.err;
  EXPECT_THAT(played.out, HasSubstr("mismatch at frame " + std::to_string(digest) + ": the object /"));
}

TEST_F(Replays, TheAutopilotsRunReplaysHeadless) {
  const fs::path file = dir / "autopilot.jsonl";
  // Two levels keep the test short in a debug build; the autopilot's own test plays all twenty.
  const Outcome recorded = run_program(dir, {"--headless", "--autoplay", "--levels", "0-1", "--data-dir",
                                             data.string(), "--record", file.string()});
  ASSERT_EQ(recorded.exit_code, 0) << recorded.out << recorded.err;
  const Outcome played = replay(file);
  EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
  EXPECT_THAT(played.out, ::testing::MatchesRegex("replay: [0-9]+ frames, [0-9]+ digests match\n"));
  // At most about 1 MB per ten minutes of play: the two levels take about 72 game seconds.
  EXPECT_LT(fs::file_size(file), 120u * 1024u);
}

TEST_F(Replays, TheConsoleRecordsTheSessionIntoTheDataFolder) {
  const Outcome o = run_program(
      dir, {"--headless", "--data-dir", data.string(), "--script", "-"},
      "record stop\nrecord start ../out.jsonl\nrecord start runs/one.jsonl\nrecord start two.jsonl\n"
      "wait 2\nprefs set A int 1\nframes 60\nrecord stop\n");
  ASSERT_EQ(o.exit_code, 0) << o.err;
  const auto lines = answers(o.out);
  ASSERT_EQ(lines.size(), 8u) << o.out;
  EXPECT_EQ(lines[0]["error"], "no recording was started");
  EXPECT_EQ(lines[1]["ok"], false) << "a file inside the data folder only";
  EXPECT_EQ(lines[2]["ok"], true);
  EXPECT_THAT(lines[3]["error"].get<std::string>(), HasSubstr("already recording"));
  EXPECT_EQ(lines[7]["frames"], 160) << "the replay holds the session from its start";
  const Outcome played = replay(data / "runs/one.jsonl");
  EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
}

TEST_F(Replays, BadReplayFilesAreRefusedWithTwoAndNothingWritten) {
  const fs::path good = dir / "good.jsonl";
  ASSERT_EQ(run_program(
                dir, {"--headless", "--data-dir", data.string(), "--script", "-", "--record", good.string()},
                "frames 60\n")
                .exit_code,
            0);
  const std::string text = slurp(good);
  const std::string header = text.substr(0, text.find('\n') + 1);
  struct Row {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const std::string future = std::regex_replace(header, std::regex("\"replay\":1"), "\"replay\":7");
  const std::string other =
      std::regex_replace(header, std::regex("\"build\":\"[^\"]*\""), "\"build\":\"old\"");
  const Row rows[] = {
      {"damaged", text.substr(0, text.size() / 2) + "#garbage#\n" + text.substr(text.size() / 2), "damaged"},
      {"truncated", text.substr(0, text.size() - 5), "truncated"},
      {"future version", future + "{\"end\":0}\n", "newer"},
      {"another build", other + "{\"end\":0}\n", "build old"},
      {"not a replay", "hello\n", "not"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path file = dir / "bad.jsonl";
    std::ofstream(file, std::ios::binary) << row.bytes;
    const Outcome o = replay(file);
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_THAT(o.err, HasSubstr(row.reason));
    EXPECT_EQ(o.out, "");
  }
  const fs::path big = dir / "big.jsonl";
  std::ofstream(big).close();
  fs::resize_file(big, 65u * 1024u * 1024u);
  const Outcome o = replay(big);
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_THAT(o.err, HasSubstr("more than"));
  EXPECT_EQ(
      run_program(dir, {"--headless", "--replay", (dir / "missing.jsonl").string()}, "", home).exit_code, 2);
  EXPECT_FALSE(fs::exists(dir / "home")) << "nothing written to the player's data folder";
}

// The GL driver keeps allocations until exit that are not the game's to free.
const Environment kOffscreen{{"ASAN_OPTIONS", "detect_leaks=0"}};

TEST_F(Replays, AnOffscreenReplayDrawsTheRecordedPicturesByteForByte) {
  const fs::path file = dir / "offscreen.jsonl";
  const Outcome recorded = run_program(
      dir,
      {"--offscreen", "--window", "160x90", "--data-dir", data.string(), "--script", "-", "--record",
       file.string()},
      "frames 50\nscreenshot a.png\nclick /Canvas/Intro/Start\nframes 250\nscreenshot b.png\nframes 10\n",
      kOffscreen);
  if (recorded.exit_code == 2 && recorded.err.find("no offscreen renderer") != std::string::npos)
    GTEST_SKIP() << recorded.err;
  ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
  const fs::path shots = dir / "shots";
  Environment env = home;
  env.insert(env.end(), kOffscreen.begin(), kOffscreen.end());
  const Outcome played =
      run_program(dir, {"--offscreen", "--replay", file.string(), "--screenshots", shots.string()}, "", env);
  ASSERT_EQ(played.exit_code, 0) << played.out << played.err;
  ASSERT_TRUE(fs::exists(shots / "frame-000050.png"));
  EXPECT_TRUE(slurp(shots / "frame-000050.png") == slurp(data / "a.png"));
  EXPECT_TRUE(slurp(shots / "frame-000300.png") == slurp(data / "b.png"));
  EXPECT_FALSE(slurp(data / "a.png") == slurp(data / "b.png")) << "the two pictures show different screens";
}

}  // namespace
}  // namespace haulroute
