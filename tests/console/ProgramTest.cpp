// The haulroute command line and the program run as a whole.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "tests/support/Harness.h"

extern char** environ;

namespace haulroute {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

ParsedOptions parse(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
  args.insert(args.begin(), "haulroute");
  std::vector<const char*> argv;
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

  const AppOptions all = *parse({"--headless", "--script", "run.hrs", "--fps", "1000", "--seed", "4294967295",
                                 "--ram-mb", "512", "--debug", "--real-ad-ids", "--data-dir", "saves"})
                              .options;
  EXPECT_EQ(all.fps, 1000);
  EXPECT_EQ(all.seed, 4294967295u);
  EXPECT_EQ(all.ram_mb, 512);
  EXPECT_TRUE(all.debug && all.real_ad_ids);
  EXPECT_EQ(all.data_dir, "saves");
  EXPECT_EQ(parse({"--headless", "--script", "x", "--seed", "0"}).options->seed, 0u);
}

TEST(AppOptions, BadArgumentsExitWithTwoAndSayWhy) {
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
  };
  for (const Row& row : rows) {
    std::string err;
    const ParsedOptions parsed = parse(row.args, nullptr, &err);
    EXPECT_FALSE(parsed.options) << ::testing::PrintToString(row.args);
    EXPECT_EQ(parsed.exit_code, 2) << ::testing::PrintToString(row.args);
    EXPECT_THAT(err, HasSubstr(row.message)) << ::testing::PrintToString(row.args);
  }
  std::string out;
  const ParsedOptions help = parse({"--help"}, &out);
  EXPECT_FALSE(help.options);
  EXPECT_EQ(help.exit_code, 0);
  for (const char* option :
       {"--headless", "--script", "--data-dir", "--fps", "--seed", "--debug", "--real-ad-ids", "--ram-mb"})
    EXPECT_THAT(out, HasSubstr(option));
}

#ifdef HR_HAULROUTE

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the built program with a fixed argument vector, `input` on its standard input.
Outcome run_program(const fs::path& dir, const std::vector<std::string>& args,
                    const std::string& input = "") {
  const fs::path in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
  std::ofstream(in, std::ios::binary) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> words{HR_HAULROUTE};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Outcome o;
  const int spawned = posix_spawn(&pid, HR_HAULROUTE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return o;
  int status = 0;
  waitpid(pid, &status, 0);
  o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = slurp(out);
  o.err = slurp(err);
  return o;
}

std::vector<nlohmann::json> answers(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

struct Program : ::testing::Test {
  fs::path dir = engine::testing::make_scratch_dir("haulroute");
  fs::path data = dir / "data";
  ~Program() override {
    std::error_code ec;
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
  EXPECT_THAT(run_program(dir, {}).err, HasSubstr("window mode is not available"));
  EXPECT_THAT(run_program(dir, {"--headless", "--script", dir.string()}).err, HasSubstr("is a folder"));
  EXPECT_EQ(run_program(dir, {"--help"}).exit_code, 0);
}

TEST_F(Program, RunsAScriptFromStandardInputAndKeepsItsDataInTheDataFolder) {
  const Outcome o =
      run_program(dir, {"--headless", "--data-dir", data.string(), "--script", "-", "--fps", "25"},
                  "# a note\n\ntime\nprefs set Points int 7\nframes 25\nwait 1\n");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  const auto lines = answers(o.out);
  ASSERT_EQ(lines.size(), 4u) << o.out;
  for (const auto& line : lines) EXPECT_EQ(line["ok"], true) << line;
  EXPECT_EQ(lines[3]["frames"], 25) << "--fps sets the step";
  EXPECT_THAT(slurp(data / "prefs.json"), HasSubstr("\"Points\"")) << "flushed when the script ends";
  EXPECT_TRUE(fs::exists(data / "haulroute.log"));
}

TEST_F(Program, AFailedExpectInAScriptFileExitsWithOne) {
  const fs::path script = dir / "check.hrs";
  std::ofstream(script) << "expect /Nowhere exists true\ntime\n";
  const Outcome o =
      run_program(dir, {"--headless", "--data-dir", data.string(), "--script", script.string()});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(answers(o.out).size(), 1u);
}

#endif

}  // namespace
}  // namespace haulroute
