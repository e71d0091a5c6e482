// README's console examples run as written: the example script answers exactly the lines README shows and
// ends with the exit code it names, and the example of a `call` in the command table finds its object.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/console/ProgramRunner.h"
#include "tests/support/Harness.h"

namespace haulroute {
namespace {

namespace fs = std::filesystem;

// The text of the first fenced block after `marker`.
std::string block_after(const std::string& text, const std::string& marker) {
  const auto at = text.find(marker);
  if (at == std::string::npos) return {};
  const auto open = text.find("```\n", at);
  const auto close = text.find("\n```", open + 4);
  if (open == std::string::npos || close == std::string::npos) return {};
  return text.substr(open + 4, close - open - 4 + 1);
}

struct ReadmeExample : ::testing::Test {
  fs::path root = engine::testing::make_scratch_dir("readme");
  std::string readme = slurp(HR_README);
  ~ReadmeExample() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

TEST_F(ReadmeExample, TheExampleScriptAnswersWhatReadmeShows) {
  const std::string script = block_after(readme, "with `menu.hrs`");
  const std::string shown = block_after(readme, "answers (exit code 1");
  ASSERT_FALSE(script.empty());
  ASSERT_FALSE(shown.empty());
  std::ofstream(root / "menu.hrs") << script;
  const Outcome o = run_program(root, {"--headless", "--data-dir", (root / "first-run").string(), "--script",
                                       (root / "menu.hrs").string()});
  EXPECT_EQ(o.exit_code, 1) << o.err;
  const auto got = answers(o.out);
  const auto want = answers(shown);
  ASSERT_EQ(got.size(), want.size()) << o.out;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "answer " << i + 1;
}

TEST_F(ReadmeExample, TheCallExampleReachesItsObject) {
  const std::string table = "e.g. `call ";
  const auto at = readme.find(table);
  ASSERT_NE(at, std::string::npos);
  const auto end = readme.find('`', at + table.size());
  const std::string call = readme.substr(at + 6, end - at - 6);
  ASSERT_THAT(call, ::testing::StartsWith("call /"));
  // Into a level, where the gameplay's objects are, then the example.
  const Outcome o = run_program(root, {"--headless", "--data-dir", (root / "data").string(), "--script", "-"},
                                "wait 5.2\ncall /Menu LevelSelect 0\nwait 5.2\n" + call + "\n");
  const auto lines = answers(o.out);
  ASSERT_EQ(lines.size(), 4u) << o.out;
  EXPECT_EQ(lines[3]["ok"], true) << lines[3];
}

}  // namespace
}  // namespace haulroute
