// The level countdown: its display, the single time-over failure, and the clock stopping once the level is
// won.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "tests/gameplay/GameplayScene.h"

using namespace gameplay_testing;

namespace {

// Each test reads the countdown through the text it displays and counts failures by recorded
// events, so a second failure would show even with the failure panel already open.
class LevelTimer : public GameplayTest {
 protected:
  void play_with_timer(float start) { play_level(8, 0, SceneOptions{start}); }
  const std::string& shown() { return s.timer->TimeText->text(); }
  int failures() {
    int n = 0;
    for (const auto& name : events()) n += name == "LEVEL_FAILED_FUNCTION_CALLED";
    return n;
  }
};

TEST_F(LevelTimer, ShowsMinutesAndRoundedSeconds) {
  struct Case {
    float left;  // after the first frame's step
    const char* text;
  };
  // Seconds are rounded after the minutes are split off and do not carry: 59.6 s shows "0:60", and
  // 179.6 s is 2 minutes plus 59.6 s, hence "2:60".
  for (const Case& c : {Case{65.0f, "1:05"}, Case{59.6f, "0:60"}, Case{0.3f, "0:00"}, Case{179.6f, "2:60"},
                        Case{9.4f, "0:09"}, Case{600.0f, "10:00"}}) {
    SCOPED_TRACE(c.text);
    // A frame lasts 0.02 s, so this addition leaves the row's value on the clock once the first
    // frame has been counted.
    load_level(8, 0, SceneOptions{c.left + 0.02f});
    h.run_frames(1);
    EXPECT_EQ(shown(), c.text);
    EXPECT_FALSE(s.gp().Failed_Panel->active_self());
  }
}

TEST_F(LevelTimer, RunsOutOnceAndFailsTheLevelOnce) {
  struct Case {
    float start;
    int frames_to_zero;  // the frame in which "Time Over" appears
  };
  // At 0.02 s a frame, 0.05 goes to 0.03, 0.01 and -0.01, so it ends in the third frame; 1.01
  // still has 0.01 left after fifty. A start at or below zero ends in the first frame.
  for (const Case& c : {Case{0.0f, 1}, Case{-3.0f, 1}, Case{0.05f, 3}, Case{1.01f, 51}}) {
    SCOPED_TRACE(c.start);
    const int before = failures();  // the analytics record spans the rows
    load_level(8, 0, SceneOptions{c.start});
    h.run_frames(c.frames_to_zero - 1);
    EXPECT_NE(shown(), "Time Over");
    EXPECT_EQ(failures(), before);
    h.run_frames(1);
    EXPECT_EQ(shown(), "Time Over") << "the frame that crosses zero ends on the time-over text";
    EXPECT_TRUE(s.gp().Failed_Panel->active_self());

    h.run_frames(100);
    EXPECT_EQ(shown(), "Time Over");
    EXPECT_EQ(failures(), before + 1);
    EXPECT_EQ(h.log().count("timeover"), 1);
    // Log lines are counted afresh in each row, whereas the failure events add up and need
    // `before`.
    h.log().clear();
  }
}

TEST_F(LevelTimer, CountsGameTimeSoItHoldsWhileTimeIsFrozen) {
  play_with_timer(30.0f);
  engine::Time::set_time_scale(0.0f);
  const float left = s.timer->totalTimeSec;
  h.run_frames(100);
  EXPECT_EQ(s.timer->totalTimeSec, left);
  engine::Time::set_time_scale(0.5f);
  h.run_frames(100);
  // 100 frames of 0.02 s at half speed make 1 s of game time.
  EXPECT_NEAR(s.timer->totalTimeSec, left - 1.0f, 1e-3f);
  EXPECT_EQ(Timer::Instance, s.timer);
}

TEST_F(LevelTimer, PutsItsTextBackOverAnyOtherAndMovesOnEachSecond) {
  play_with_timer(30.0f);
  const std::string before = shown();
  s.timer->TimeText->set_text("written over");
  h.run_frames(1);
  EXPECT_EQ(shown(), before);
  h.run_seconds(1.0);
  EXPECT_NE(shown(), before);
}

// Winning decides the level: a countdown that runs out during the finish celebration or behind the completion
// panel must not fail it afterwards.
TEST_F(LevelTimer, AWonLevelStopsTheClock) {
  enum class Win { FinishContact, Complete };
  for (const Win win : {Win::FinishContact, Win::Complete}) {
    SCOPED_TRACE(win == Win::FinishContact ? "finish contact" : "Complete()");
    play_with_timer(3.0f);
    if (win == Win::FinishContact) {
      drop_on_truck("Finish");
    } else {
      s.gp().Complete();
    }
    h.run_frames(1);
    const std::string frozen = shown();
    // Eight seconds outlast both the 3 s on the clock and the 5 s between a finish contact and the
    // completion panel.
    h.run_frames(frames(8.0));
    EXPECT_EQ(shown(), frozen);
    EXPECT_EQ(failures(), 0);
    EXPECT_FALSE(s.gp().Failed_Panel->active_self());
    EXPECT_TRUE(s.gp().Complete_Panel->active_self());
  }
}

}  // namespace
