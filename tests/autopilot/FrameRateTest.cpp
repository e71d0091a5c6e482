// A level's outcome does not hang on the frame rate. Physics and the saw arm step at their own fixed step
// whatever the frame length, and the autopilot sets its controls once a frame: at one frame a second a whole
// stop at a tree can come and go between two of its looks, and at a thousand a physics step falls only on
// every twentieth frame.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/autopilot/Autopilot.h"
#include "gameplay/ProgressKeys.h"
#include "tests/support/GameStart.h"
#include "tests/support/Harness.h"

namespace {

constexpr int kSawLevel = 2;

haulroute::AppOptions at_rate(int fps) {
  haulroute::AppOptions app;
  app.headless = true;
  app.fps = fps;
  return app;
}

// The saw level, whose arm and blade are the most sensitive to long frames, played to its end from the
// slowest rate the program takes to common ones. The level is opened in the store first, so only it is
// played.
TEST(AutopilotFrameRate, TheSawLevelIsCompletedFromTheSlowestRateToCommonOnes) {
  for (const int fps : {haulroute::AppOptions::kMinFps, 2, 5, 30, 50, 60, 120}) {
    SCOPED_TRACE("--fps " + std::to_string(fps));
    engine::testing::Harness h(haulroute::engine_config(at_rate(fps)));
    h.prefs().set_int(ProgressKeys::kOpenLevelsMode1, kSawLevel + 1);
    game_testing::start_game(h);

    haulroute::AutoplayOptions options;
    options.levels = {kSawLevel};
    std::ostringstream report;
    const auto outcomes = haulroute::autoplay(h.engine(), options, report);
    ASSERT_EQ(outcomes.size(), 1u) << report.str();
    EXPECT_TRUE(outcomes[0].complete) << report.str();
  }
}

// Every level, one after the other from a cold start, at the slowest rate.
TEST(AutopilotFrameRate, EveryLevelIsCompletedAtOneFrameASecond) {
  engine::testing::Harness h(haulroute::engine_config(at_rate(haulroute::AppOptions::kMinFps)));
  game_testing::start_game(h);
  std::ostringstream report;
  const auto outcomes = haulroute::autoplay(h.engine(), {}, report);
  ASSERT_EQ(outcomes.size(), 20u) << report.str();
  for (const auto& outcome : outcomes) EXPECT_TRUE(outcome.complete) << "level " << outcome.level;
}

// The first level at the fastest rate the program takes ends as it does at the default one: complete, with
// the same points, in about the same game time. It is entered straight from the loading scene, as the menu
// would leave it, so the run stays short.
TEST(AutopilotFrameRate, TheFirstLevelPlaysAtTheFastestRateAsAtTheDefaultOne) {
  const auto play = [](int fps) {
    engine::testing::Harness h(haulroute::engine_config(at_rate(fps)));
    game_testing::start_level(h, 0, 0.0);
    haulroute::AutoplayOptions options;
    options.levels = {0};
    std::ostringstream report;
    const auto outcomes = haulroute::autoplay(h.engine(), options, report);
    EXPECT_EQ(outcomes.size(), 1u) << report.str();
    return outcomes.empty() ? haulroute::LevelOutcome{} : outcomes[0];
  };
  const haulroute::LevelOutcome fastest = play(haulroute::AppOptions::kMaxFps);
  const haulroute::LevelOutcome usual = play(haulroute::AppOptions::kDefaultFps);
  ASSERT_TRUE(usual.complete);
  EXPECT_TRUE(fastest.complete);
  EXPECT_EQ(fastest.points_earned, usual.points_earned);
  EXPECT_NEAR(fastest.game_seconds, usual.game_seconds, 0.05 * usual.game_seconds);
}

}  // namespace
