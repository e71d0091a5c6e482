#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <numeric>
#include <string>
#include <vector>

#include "app/autopilot/Controls.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "platform/render/Animator.h"
#include "platform/replay/ReplayPlayer.h"
#include "tests/autopilot/Playthrough.h"

using autopilot_testing::Playthrough;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

std::int32_t stored(Playthrough& game, const char* key) { return game.h.prefs().get_int(key); }

}  // namespace

TEST(AutopilotPlay, PlaysALevelFromAColdStartAndReportsIt) {
  Playthrough game;
  std::vector<int> started, ended;
  int level_frames = 0, other_frames = 0;
  haulroute::AutoplayHooks hooks;
  hooks.level_started = [&](int level) { started.push_back(level); };
  hooks.level_ended = [&](const haulroute::LevelOutcome& o) { ended.push_back(o.complete ? o.level : -1); };
  hooks.after_frame = [&](int level, double seconds) {
    EXPECT_GE(seconds, 0.0);
    ++(level == 10 ? level_frames : other_frames);
  };
  const auto outcomes = game.play({10}, hooks);
  ASSERT_EQ(outcomes.size(), 1u);
  ASSERT_TRUE(outcomes[0].complete) << outcomes[0].note;

  // The points are the level's own, as the completion panel and the store have them.
  ASSERT_TRUE(GP_Manager::_Instance);
  const std::int32_t points = GP_Manager::_Instance->Total_Points[10];
  EXPECT_EQ(outcomes[0].points_earned, points);
  EXPECT_EQ(outcomes[0].points_balance, points);
  EXPECT_EQ(stored(game, "Points"), points);
  EXPECT_EQ(stored(game, "level2"), 2) << "the next level of mode 2 is open";
  EXPECT_EQ(stored(game, "level1"), 1);
  EXPECT_GT(outcomes[0].game_seconds, 10.0);
  EXPECT_EQ(started, std::vector<int>{10});
  EXPECT_EQ(ended, std::vector<int>{10});
  // Every frame of the level, and the menu's before it, went through the frame hook.
  EXPECT_NEAR(level_frames, outcomes[0].game_seconds / game.h.engine().config().frame_delta, 2.0);
  EXPECT_GT(other_frames, 10.0 / game.h.engine().config().frame_delta) << "the loading scene and the menu";
  EXPECT_TRUE(game.h.log().error_lines().empty()) << game.h.log().error_lines().front();

  const auto lines = game.report_lines();
  ASSERT_EQ(lines.size(), 3u) << game.report.str();
  EXPECT_EQ(lines[0], "autoplay: levels 10");
  EXPECT_THAT(lines[1], StartsWith("level 10  complete"));
  EXPECT_THAT(lines[1], HasSubstr(fmt::format("+{} points", points)));
  EXPECT_THAT(lines[1], HasSubstr(fmt::format("balance {:>6}", points)));
  EXPECT_THAT(lines[1], EndsWith("camera in collider   0"));
  EXPECT_EQ(outcomes[0].camera_inside_frames, 0);
  EXPECT_THAT(lines[2], StartsWith("summary: 1 of 1 levels complete"));
}

// Level index 2 is locked on a fresh store: the walk to the excavator (index 0) and the first haul open the
// way, played on with "Next"; then the saw fells every tree at the stops.
TEST(AutopilotPlay, ReachesALockedLevelThroughTheLevelsBeforeIt) {
  Playthrough game;
  const auto outcomes = game.play({2});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].complete) << outcomes[0].note;
  const auto lines = game.report_lines();
  ASSERT_EQ(lines.size(), 5u) << game.report.str();
  EXPECT_THAT(lines[1], StartsWith("level  0  complete"));
  EXPECT_THAT(lines[1], EndsWith("(to unlock level 2)"));
  EXPECT_THAT(lines[2], StartsWith("level  1  complete"));
  EXPECT_THAT(lines[3], StartsWith("level  2  complete"));
  EXPECT_EQ(stored(game, "level1"), 4);

  ASSERT_TRUE(Game_Manager::_Instance);
  engine::GameObject& level = *Game_Manager::_Instance->Levels[2];
  int trees = 0;
  for (engine::GameObject* o : level.descendants()) {
    if (!o->compare_tag("TREE")) continue;
    ++trees;
    EXPECT_TRUE(o->parent()->get_component<engine::Animator>()->get_bool("tree"))
        << o->parent()->name() << " stands";
  }
  EXPECT_GE(trees, 2);
}

TEST(AutopilotPlay, ALevelThatNeverStartsIsReportedFailedWithExitCodeOne) {
  Playthrough game;
  haulroute::AutoplayOptions options;
  options.levels = {10};
  // Less than the loading scene's own five seconds.
  options.screen_timeout_seconds = 3.0;
  EXPECT_EQ(haulroute::run_autoplay(game.h.engine(), options, game.report), 1);
  const auto lines = game.report_lines();
  ASSERT_EQ(lines.size(), 3u) << game.report.str();
  EXPECT_THAT(lines[1], StartsWith("level 10  failed"));
  EXPECT_THAT(lines[1], HasSubstr("no level started"));
  EXPECT_THAT(lines[2], StartsWith("summary: 0 of 1 levels complete"));
}

// The whole game from a cold start with the default seed: every level within its timer, both modes opened to
// the end, and the points of all twenty levels in the balance. Its replay, played on a fresh game, reaches
// every recorded state: nothing but the inputs decides the run.
TEST(AutopilotPlay, CompletesAllTwentyLevels) {
  engine::ReplayFile replay;
  {
    Playthrough game;
    EXPECT_EQ(haulroute::run_autoplay(game.h.engine(), {}, game.report), 0) << game.report.str();
    const auto lines = game.report_lines();
    ASSERT_EQ(lines.size(), 22u) << game.report.str();
    EXPECT_EQ(lines[0], "autoplay: levels 0-19");
    // No camera of any level, cut scenes included, is ever inside a wall, a building or a vehicle.
    for (int level = 0; level < 20; ++level) {
      EXPECT_THAT(lines[static_cast<std::size_t>(level) + 1], HasSubstr("complete")) << lines[level + 1];
      EXPECT_THAT(lines[static_cast<std::size_t>(level) + 1], EndsWith("camera in collider   0"))
          << lines[level + 1];
    }

    ASSERT_TRUE(GP_Manager::_Instance);
    const auto& table = GP_Manager::_Instance->Total_Points;
    ASSERT_EQ(table.Length(), 20);
    const std::int32_t sum = std::accumulate(table.begin(), table.end(), 0);
    EXPECT_EQ(stored(game, "level1"), 11);
    EXPECT_EQ(stored(game, "level2"), 11);
    EXPECT_EQ(stored(game, "Points"), sum);
    EXPECT_THAT(lines.back(), HasSubstr("20 of 20 levels complete"));
    EXPECT_THAT(lines.back(), EndsWith(fmt::format("balance {}", sum)));
    replay = engine::ReplayFile::parse(game.replay().format(), "test");
  }

  engine::testing::Harness again;
  auto& player = again.engine().service<engine::ReplayPlayer>();
  player.play(replay,
              [&](const engine::ReplayJson& e) { return haulroute::Controls::replay(again.engine(), e); });
  game_testing::start_game(again);
  while (player.step()) {
  }
  EXPECT_FALSE(player.mismatch()) << player.mismatch()->frame << ": " << player.mismatch()->what;
  EXPECT_EQ(player.frames_run(), replay.end_frame);
  EXPECT_EQ(player.digests_checked(), replay.digests.size());
  EXPECT_GT(replay.digests.size(), 1000u);
}
