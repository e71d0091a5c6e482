// A level's outcome does not hang on the frame rate: the autopilot plays the saw level, the one whose arm
// and blade are the most sensitive to long frames, to its end at the slowest rate it takes and at common
// ones. The level is opened in the store first, so only it is played.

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

TEST(AutopilotFrameRate, TheSawLevelIsCompletedFromTheSlowestRateItTakesToCommonOnes) {
  for (const int fps : {haulroute::AppOptions::kMinAutoplayFps, 30, 60, 120}) {
    SCOPED_TRACE("--fps " + std::to_string(fps));
    haulroute::AppOptions app;
    app.headless = true;
    app.fps = fps;
    engine::testing::Harness h(haulroute::engine_config(app));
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

}  // namespace
