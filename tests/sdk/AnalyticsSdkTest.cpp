/*
 * Checks the analytics service: delayed dependency checks, events kept in memory and appended to a
 * JSON-lines file, and what happens when that file cannot be written. The fixture points the
 * current data folder at the harness's own directory, and the tests compare the events in memory
 * with the lines read back from there. Failure cases are judged by the number and text of logged
 * error lines, with the events still expected in memory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/AnalyticsSdk.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/Harness.h"

namespace {

using engine::DependencyStatus;

// The current data folder is shared by the whole process, so the fixture sets it for each test and
// resets it afterwards. The harness is a member, so it exists before the constructor body runs and
// is still there during the destructor body.
class AnalyticsSdkTest : public ::testing::Test {
 protected:
  AnalyticsSdkTest() { engine::DataFolder::set_current(h.data_dir()); }
  ~AnalyticsSdkTest() override { engine::DataFolder::set_current({}); }

  engine::AnalyticsSdk& sdk() { return h.engine().service<engine::AnalyticsSdk>(); }

  // A missing file gives an empty list. A line that is not complete JSON throws, so an event split
  // over two lines would fail the test.
  std::vector<nlohmann::json> file_lines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(h.data_dir() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  engine::testing::Harness h;
};

TEST_F(AnalyticsSdkTest, DependencyCheckContinuesOnALaterFrameAfterTheDelay) {
  struct Case {
    double delay;
    DependencyStatus status;
    std::int64_t completes_on_frame;
  };
  // 0.3 s of 0.02 s frames is 15 frames; no delay still waits for the next frame.
  for (const Case& c :
       {Case{0.3, DependencyStatus::Missing, 15}, Case{0.0, DependencyStatus::Available, 1}}) {
    SCOPED_TRACE(c.delay);
    // A new engine for each case starts its frame count afresh, so the frame seen in the callback
    // can be compared directly with the expected one.
    engine::testing::Harness local;
    auto& analytics = local.engine().service<engine::AnalyticsSdk>();
    analytics.set_dependency_delay(c.delay);
    analytics.set_dependency_status(c.status);

    std::optional<DependencyStatus> got;
    std::int64_t frame = -1;
    analytics.check_and_fix_dependencies([&](DependencyStatus s) {
      got = s;
      frame = local.engine().clock().frame;
    });
    EXPECT_FALSE(got) << "never inside the call";
    // The extra three frames let a late callback show its real frame, and a repeated one would
    // overwrite frame with a wrong number.
    local.run_frames(static_cast<int>(c.completes_on_frame) + 3);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.status);
    EXPECT_EQ(frame, c.completes_on_frame);
    EXPECT_EQ(analytics.pending_checks(), 0);
  }
}

TEST_F(AnalyticsSdkTest, FailingContinuationIsOneErrorLineAndTheNextStillRuns) {
  sdk().set_dependency_delay(0.0);
  bool second = false;
  // With no delay both callbacks are due on the next frame, so this exception has to be caught for
  // each callback separately or the second would be lost.
  sdk().check_and_fix_dependencies([](DependencyStatus) { throw std::runtime_error("boom"); });
  sdk().check_and_fix_dependencies([&](DependencyStatus) { second = true; });
  h.run_frames(2);
  EXPECT_TRUE(second);
  ASSERT_EQ(h.log().error_lines().size(), 1u);
  EXPECT_NE(h.log().error_lines()[0].find("boom"), std::string::npos);
}

TEST_F(AnalyticsSdkTest, EventsAreKeptInMemoryAndAsJsonLines) {
  sdk().set_collection_enabled(true);
  sdk().set_user_property(engine::AnalyticsSdk::kSignUpMethod, "Google");
  sdk().set_session_timeout(std::chrono::minutes(30));
  sdk().log_event("plain");
  // The quotes and the line break must be escaped in the file, or this event would take up two
  // lines.
  sdk().log_event("one", "kind", "say \"hi\"\nnext line");
  // The name b appears twice and out of alphabetical order. Parameters are a list, so both entries
  // and their order must be kept.
  sdk().log_event("group", {{"b", "2"}, {"a", "1"}, {"b", "3"}});

  EXPECT_EQ(sdk().operations(),
            (std::vector<std::string>{"set_collection_enabled", "set_user_property", "set_session_timeout",
                                      "log_event", "log_event", "log_event"}));
  EXPECT_EQ(sdk().user_property("sign_up_method"), "Google");
  EXPECT_EQ(sdk().session_timeout(), std::chrono::seconds(1800));

  const engine::EventParameters group{{"b", "2"}, {"a", "1"}, {"b", "3"}};
  ASSERT_EQ(sdk().events().size(), 3u);
  EXPECT_EQ(sdk().events()[0].name, "plain");
  EXPECT_TRUE(sdk().events()[0].parameters.empty());
  EXPECT_EQ(sdk().events()[2].parameters, group);

  const auto lines = file_lines();
  ASSERT_EQ(lines.size(), 3u) << "one line per event, whatever the texts hold";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& event = sdk().events()[i];
    EXPECT_EQ(lines[i]["event"], event.name);
    engine::EventParameters read;
    // The file stores parameters as an array of name and value pairs, since a JSON object keyed by
    // name could not hold b twice.
    for (const auto& p : lines[i]["parameters"]) read.emplace_back(p["name"], p["value"]);
    EXPECT_EQ(read, event.parameters) << event.name;
  }
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST_F(AnalyticsSdkTest, NothingIsCollectedWhileCollectionIsOff) {
  sdk().set_collection_enabled(false);
  sdk().log_event("dropped");
  sdk().set_collection_enabled(true);
  sdk().log_event("kept");
  ASSERT_EQ(sdk().events().size(), 1u);
  EXPECT_EQ(sdk().events()[0].name, "kept");
  EXPECT_EQ(file_lines().size(), 1u);
  // Two switches and two log_event calls make four. Turning collection off drops the event but not
  // the record of the call.
  EXPECT_EQ(sdk().calls().size(), 4u) << "the dropped call is still recorded";
}

TEST_F(AnalyticsSdkTest, AppendFailureIsOneErrorLineThenACountAndNothingIsLost) {
  // The data folder is a plain file, so nothing can be written under it.
  const auto blocked = h.data_dir() / "not-a-folder";
  std::ofstream(blocked) << "x";
  engine::DataFolder::set_current(blocked);
  // Collection is not switched on here, so the kept events also show that it is on from the start.
  // The first failure is logged with the event's name, and the next two are only counted.
  sdk().log_event("first");
  sdk().log_event("second");
  sdk().log_event("third");
  EXPECT_EQ(sdk().events().size(), 3u);
  ASSERT_EQ(h.log().error_lines().size(), 1u);
  EXPECT_NE(h.log().error_lines()[0].find("\"first\""), std::string::npos);

  // With the file turned off nothing is tried.
  sdk().set_file_enabled(false);
  // Nothing is tried while the file is off, so this event does not add to the failure count.
  sdk().log_event("fourth");
  EXPECT_EQ(h.log().error_lines().size(), 1u);
  EXPECT_EQ(sdk().events().size(), 4u);

  // The first event that is written again ends the run with its count.
  sdk().set_file_enabled(true);
  engine::DataFolder::set_current(h.data_dir());
  // This write succeeds and closes the run of failures. Three failed in all, one was reported at
  // the time, and so the summary says 2 more.
  sdk().log_event("fifth");
  ASSERT_EQ(h.log().error_lines().size(), 2u);
  EXPECT_NE(h.log().error_lines()[1].find("events not written: the same failure 2 more times"),
            std::string::npos)
      << h.log().error_lines()[1];
}

// A link in the file's place is refused, never written through.
TEST_F(AnalyticsSdkTest, ALinkInTheFilesPlaceIsNotFollowed) {
  const auto outside = h.data_dir() / "outside.txt";
  std::ofstream(outside) << "mine";
  // The link sits under the very name the service appends to, so following it would add a line to
  // outside.txt.
  std::filesystem::create_symlink(outside, h.data_dir() / engine::AnalyticsSdk::kFileName);
  sdk().log_event("first");
  ASSERT_EQ(h.log().error_lines().size(), 1u);
  EXPECT_NE(h.log().error_lines()[0].find("symbolic link"), std::string::npos);
  std::ifstream in(outside);
  // The exact old text must still be there, which shows that the refusal came before anything was
  // written.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
}

}  // namespace
