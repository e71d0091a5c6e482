// The builds of one source tree (debug, release, sanitizers) play the same game bit for bit: each build
// records the autopilot's first levels into a folder the builds share, and replays every recording that the
// other builds of the same sources left there. A recording of other sources is refused by its build id and
// left alone.
//
// HR_REPLAYS_FROM names builds whose recordings must be there (e.g. "debug" for the sanitizers' run in CI,
// which comes after the debug build's tests): their absence is a failure, not a quiet pass.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/replay/BuildId.h"
#include "tests/console/ProgramRunner.h"
#include "tests/support/Harness.h"

namespace haulroute {
namespace {

namespace fs = std::filesystem;

TEST(ReplaysAcrossBuilds, EachBuildReplaysTheRecordingsOfTheOtherBuildsOfTheseSources) {
  const fs::path dir = engine::testing::make_scratch_dir("replays-across-builds");
  const fs::path exchange = HR_REPLAY_EXCHANGE;
  const std::string own = HR_BUILD_NAME;
  fs::create_directories(exchange);

  // The excavator's level, rain, snow and a trailer: the physics, the saw arm and the weather all run.
  const fs::path fresh = exchange / (own + ".jsonl.new");
  const Outcome recorded = run_program(dir, {"--headless", "--autoplay", "--levels", "0-4", "--data-dir",
                                             (dir / "data").string(), "--record", fresh.string()});
  ASSERT_EQ(recorded.exit_code, 0) << recorded.out << recorded.err;
  // Whole or not at all, for a build whose tests are reading it right now.
  fs::rename(fresh, exchange / (own + ".jsonl"));

  std::map<std::string, std::string> outcomes;  // by build
  for (const fs::directory_entry& entry : fs::directory_iterator(exchange)) {
    const fs::path& file = entry.path();
    if (file.extension() != ".jsonl" || file.stem() == own) continue;
    const Outcome played = run_program(dir, {"--headless", "--replay", file.string()});
    if (played.exit_code == 2 && played.err.find("recorded by build") != std::string::npos) {
      outcomes[file.stem()] = "not replayed, another build id: " + played.err;
      continue;
    }
    const bool uncommitted = std::string_view(engine::build_id()).ends_with("+dirty");
    EXPECT_EQ(played.exit_code, 0)
        << "the " << file.stem() << " build's recording, replayed by the " << own << " build: " << played.out
        << played.err
        << (uncommitted ? "(all builds of uncommitted changes share one build id: build both from the same "
                          "changes)"
                        : "");
    EXPECT_THAT(played.out, ::testing::HasSubstr("digests match"));
    outcomes[file.stem()] = played.out;
  }
  for (const auto& [build, outcome] : outcomes) std::cout << build << ": " << outcome;

  const char* required = std::getenv("HR_REPLAYS_FROM");
  std::istringstream names(required ? required : "");
  for (std::string name; std::getline(names, name, ',');) {
    if (name.empty() || name == own) continue;
    const auto it = outcomes.find(name);
    EXPECT_TRUE(it != outcomes.end() && it->second.find("digests match") != std::string::npos)
        << "HR_REPLAYS_FROM names the " << name << " build, but " << exchange.string()
        << " holds no recording "
        << "of these sources by it" << (it == outcomes.end() ? "" : ": " + it->second)
        << "; its tests (./test " << name << ") record one";
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace haulroute
