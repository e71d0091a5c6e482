// The end of a level and the gameplay panels: points and unlocking, the panels with their ads and events, the
// panel buttons and the control-mode button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "tests/gameplay/GameplayScene.h"

using namespace gameplay_testing;

namespace {

using Strings = std::vector<std::string>;

// Adds to the shared fixture a way to look at the ad requests of a single action. Each scenario
// notes how many requests exist, calls one panel method, and then compares only what was added.
class LevelOutcome : public GameplayTest {
 protected:
  // Copies the tail of the request list from index start. The list grows from the mark set in the
  // fixture's constructor, so start must be a size read earlier in the same test; a larger value
  // would step past the end. With nothing new the result is empty.
  Strings requests_since(std::size_t start) {
    const Strings all = ad_requests();
    return Strings(all.begin() + static_cast<std::ptrdiff_t>(start), all.end());
  }
};

// Boot-time requests lie before the fixture's mark, so this list holds only what loading the level
// and its two frames asked for.
TEST_F(LevelOutcome, EnteringALevelShowsThePlayingBannersAndLogsIt) {
  play_level(12);
  EXPECT_EQ(GP_Manager::_Instance, s.outcome);
  EXPECT_EQ(s.gp().levelno_gp, 12);
  EXPECT_EQ(s.gp().Controler_GP, 3);
  // Every banner slot hidden, then the two playing banners shown.
  EXPECT_EQ(ad_requests(),
            (Strings{"HideBanner 0", "HideBanner 1", "HideBanner 2", "ShowBanner 0", "ShowBanner 1"}));
  EXPECT_EQ(events(), Strings{"User_ENTERED_IN_GAMEPLAY"});
}

TEST_F(LevelOutcome, CompleteAwardsPointsAndUnlocksOnlyFromTheLastOpenLevel) {
  struct Case {
    int level, level1, level2;
    int level1_after, level2_after;
  };
  // The rows agree with one rule: a counter goes up by one when the level's one-based place in its
  // mode is at least the counter. Level 12 is place 3 of mode 2, and 3 >= 2 raises level2 to 3.
  // Level 15 is place 6, and 6 < 8 leaves it at 8.
  const std::vector<Case> cases = {
      {0, 1, 1, 2, 1},                                       // the last open level of mode 1
      {0, 2, 1, 2, 1},                                       // replayed: points only
      {9, 10, 1, 11, 1},                                     // no upper bound here
      {5, 3, 1, 4, 1},                                       // beyond the frontier still raises it by one
      {10, 1, 1, 1, 2},                                      // mode 2
      {12, 1, 2, 1, 3},  {15, 1, 8, 1, 8}, {3, 1, 9, 2, 9},  // a mode-1 level leaves mode 2 alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    h.prefs().set_int("level1", c.level1);
    h.prefs().set_int("level2", c.level2);
    // Reset for each row, because the store outlives the scene and totals would otherwise add up.
    // Level 12 awards 100 + 120 = 220, so its total must read 270.
    h.prefs().set_int("Points", 50);
    play_level(c.level);
    // The store must start with nothing pending, or the dirty check after Complete() would tell
    // nothing about that call.
    ASSERT_FALSE(h.prefs().dirty());
    const std::size_t asked = ad_requests().size();

    s.gp().Complete();

    const int points = level_points(c.level);
    EXPECT_EQ(s.gp().points_text->text(), std::to_string(points));
    EXPECT_EQ(h.prefs().get_int("Points"), 50 + points);
    EXPECT_EQ(s.gp().Total_Points_text->text(), std::to_string(50 + points));
    EXPECT_EQ(h.prefs().get_int("level1"), c.level1_after);
    EXPECT_EQ(h.prefs().get_int("level2"), c.level2_after);
    const bool unlocked = c.level1_after != c.level1 || c.level2_after != c.level2;
    // The points are written in every row. Where a counter rises, a clean store therefore means
    // the flush came after both writes.
    EXPECT_EQ(h.prefs().dirty(), !unlocked) << "only a raised counter flushes; the points alone wait";

    EXPECT_TRUE(s.gp().victroy_effects->active_self());
    EXPECT_TRUE(s.gp().Complete_Panel->active_self());
    EXPECT_FALSE(s.gm().torq_camera->active_self());
    EXPECT_EQ(requests_since(asked), (Strings{"ShowBanner 2", "ShowInterstitial 0"}));
    EXPECT_EQ(events().back(), "LEVEL_COMPLETE_FUNCTION_CALLED");
  }
}

TEST_F(LevelOutcome, FailAndPauseShowTheirPanelAndAskForAnInterstitial) {
  // Pointers to members let one body check both calls, each with its own panel and event name.
  struct Case {
    void (GP_Manager::*call)();
    Object GP_Manager::*panel;
    const char* event;
  };
  for (const Case& c :
       {Case{&GP_Manager::Faild, &GP_Manager::Failed_Panel, "LEVEL_FAILED_FUNCTION_CALLED"},
        Case{&GP_Manager::Paused, &GP_Manager::Pause_Panel, "LEVEL_PAUSED_FUNCTION_CALLED"}}) {
    SCOPED_TRACE(c.event);
    play_level(8);
    // Set after play_level because the controller's first frame puts the scale back to 1. A value
    // that is neither 0 nor 1 shows up both a pause and a reset.
    engine::Time::set_time_scale(0.7f);
    const std::size_t asked = ad_requests().size();
    (s.gp().*c.call)();
    EXPECT_TRUE((s.gp().*c.panel)->active_self());
    EXPECT_FALSE(s.gp().Complete_Panel->active_self());
    EXPECT_EQ(requests_since(asked), (Strings{"ShowBanner 2", "ShowInterstitial 0"}));
    EXPECT_EQ(events().back(), c.event);
    EXPECT_EQ(engine::Time::time_scale(), 0.7f) << "game time is left alone";
  }
}

// Commands match exactly: a different case, a trailing space or an empty text logs nothing, asks
// for no ads and loads no scene.
TEST_F(LevelOutcome, PanelButtonsByCommandText) {
  struct Case {
    const char* command;
    const char* event;  // nullptr: nothing happens
    const char* scene;  // scene shown after the frame
  };
  const std::vector<Case> cases = {
      {"Home", "User_CLICKED_HOME_BTN", "Main_Menu"},
      {"Restart", "User_CLICKED_RESTART_BTN", "Game_Play"},
      {"Resume", "User_CLICKED_RESUME_BTN", "Game_Play"},
      {"Next", "User_CLICKED_NEXT_BTN", "Main_Menu"},
      {"home", nullptr, "Game_Play"},
      {"Resume ", nullptr, "Game_Play"},
      {"", nullptr, "Game_Play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.command + "\"");
    h.prefs().set_int("Next_Level", 0);
    play_level(8);
    // Shown directly instead of through Paused(), so no event or ad request of the panel mixes
    // with those of the button.
    s.gp().Pause_Panel->set_active(true);
    engine::Time::set_time_scale(0.3f);
    // A handle to this scene's object, kept to tell after a restart whether the object was
    // replaced.
    const auto before = s.outcome;
    const std::size_t asked = ad_requests().size();
    const std::size_t logged = events().size();

    s.gp().GP_Buttons_Fun(c.command);

    // The event and the writes come before the scene changes.
    if (c.event) {
      ASSERT_EQ(events().size(), logged + 1);
      EXPECT_EQ(events().back(), c.event);
    } else {
      EXPECT_EQ(events().size(), logged);
      EXPECT_FALSE(h.engine().scene_load_pending());
    }
    const bool next = std::string(c.command) == "Next";
    EXPECT_EQ(h.prefs().get_int("Next_Level"), next ? 1 : 0);
    if (next) {
      EXPECT_FALSE(h.prefs().dirty()) << "flushed at once";
    }
    const bool resume = std::string(c.command) == "Resume";
    // Resume takes away banner 2, the one the panels ask for when they open, and is the only
    // command here that touches ads, the panel or the time scale.
    EXPECT_EQ(requests_since(asked), resume ? Strings{"HideBanner 2"} : Strings{});
    EXPECT_EQ(s.gp().Pause_Panel->active_self(), !resume);
    EXPECT_EQ(engine::Time::time_scale(), resume ? 1.0f : 0.3f);

    // The scene change waits for this frame, which is why the checks above can still reach the old
    // scene's objects through s.
    h.run_frames(1);
    EXPECT_EQ(h.engine().active_scene_name(), c.scene);
    if (std::string(c.command) == "Restart") {
      // The restart runs the loader again, which refills s. The old handle reads as empty while
      // s.outcome refers to the new object.
      EXPECT_FALSE(before);
      EXPECT_TRUE(s.outcome);
    }
  }
}

TEST_F(LevelOutcome, ControlButtonCyclesWheelButtonsTiltAndNeverTheJoystick) {
  play_level(8);
  auto& vehicles = h.engine().service<engine::VehicleRegistry>();
  std::vector<engine::ControlMode> modes;
  // Four presses are one round of three modes plus one step, so the fourth mode must equal the
  // first.
  for (int press = 0; press < 4; ++press) {
    s.gp().control_change_GP();
    modes.push_back(vehicles.control_mode());
  }
  using engine::ControlMode;
  EXPECT_EQ(modes, (std::vector<ControlMode>{ControlMode::SteeringWheel, ControlMode::TouchButtons,
                                             ControlMode::GyroTilt, ControlMode::SteeringWheel}));
  EXPECT_EQ(s.gp().Controler_GP, 2);

  // A position outside the cycle does nothing.
  vehicles.set_control_mode(ControlMode::Joystick);
  s.gp().Controler_GP = 0;
  s.gp().control_change_GP();
  EXPECT_EQ(vehicles.control_mode(), ControlMode::Joystick);
  EXPECT_EQ(s.gp().Controler_GP, 0);
}

}  // namespace
