// Level set-up: which truck and controls a level starts with, where the truck stands, the weather, the
// opening cut scenes and their timing, and the truck's camera values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/RenderSettings.h"
#include "tests/gameplay/GameplayScene.h"

using namespace gameplay_testing;

namespace {

// Selects the group of render checks for a row. Unchanged still checks something: no skybox, no
// fog, no snow, full light and the default ambient colour.
enum class Weather { Unchanged, Night, Snow };

// One level's expected start. A row with an opening must also name its cut scene, since the test
// dereferences that member; with opening at 0 the test leaves the loop body first and the null
// pointer is never used.
struct SetupRow {
  int level;
  bool truck_active;  // right after set-up
  bool driving;       // driving components shown right after set-up
  Weather weather;
  float opening = 0.0f;  // seconds; 0 = none
  Object Game_Manager::*cut_scene = nullptr;
  // False only for level 6, where the driving controls appear after the opening but the chosen
  // truck stays hidden.
  bool truck_after_opening = true;
};

std::string describe(const SetupRow& row) { return "level " + std::to_string(row.level); }

class LevelSetup : public GameplayTest {
 protected:
  // Reads the values held on the truck itself, not those of the vehicle camera, so it also works
  // while the truck is inactive.
  void expect_camera(int truck, float distance, float height) {
    EXPECT_FLOAT_EQ(s.camera(truck).camera_distance, distance);
    EXPECT_FLOAT_EQ(s.camera(truck).camera_height, height);
  }
};

// Each row loads a fresh scene, checks the state after one frame, and then runs on to see what the
// opening's end changes, or that nothing changes without one.
TEST_F(LevelSetup, EachLevelStartsWithItsTruckControlsWeatherAndOpening) {
  const std::vector<SetupRow> rows = {
      {0, false, false, Weather::Unchanged},
      {1, true, true, Weather::Unchanged},
      {2, false, true, Weather::Unchanged},
      {3, false, false, Weather::Night, 18.0f, &Game_Manager::cut_scene_lvl4_2},
      {4, false, false, Weather::Snow, 18.0f, &Game_Manager::cut_scene_lvl5_2},
      {5, false, false, Weather::Unchanged, 36.0f, &Game_Manager::cut_scene_lvl6_2},
      {6, false, false, Weather::Unchanged, 16.0f, &Game_Manager::cut_scene_lvl7, false},
      {7, false, false, Weather::Unchanged, 42.0f, &Game_Manager::cut_scene_lvl8},
      {8, true, true, Weather::Unchanged},
      {13, true, true, Weather::Unchanged},  // mode 2
  };
  for (const SetupRow& row : rows) {
    SCOPED_TRACE(describe(row));
    // The second truck, so that falling back to index 0 would fail the checks.
    const int truck = 1;
    // Uses load_level because the time scale has to be changed before the controller's first
    // frame; play_level would already have run it.
    load_level(row.level, truck);
    engine::Time::set_time_scale(0.25f);  // the controller puts the clock back to normal
    h.run_frames(1);

    auto& gm = s.gm();
    EXPECT_EQ(Game_Manager::_Instance, s.manager);
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
    EXPECT_EQ(gm.Level_Number, row.level);
    EXPECT_EQ(gm.Truck_Number, truck);
    EXPECT_TRUE(gm.Environmnt->active_self());
    ASSERT_EQ(gm.Vehicle_Selected, gm.Vehicles[truck]);
    EXPECT_EQ(gm.VEHICOLLISION.get(), &s.handler(truck));

    // Only this level's content and, at most, the chosen truck.
    for (int n = 0; n < kLevelCount; ++n) EXPECT_EQ(gm.Levels[n]->active_self(), n == row.level) << n;
    EXPECT_FALSE(s.truck(0).active_self());
    EXPECT_EQ(s.truck(truck).active_self(), row.truck_active);
    // The pose comes from the start object with the level's index: level 3 stands at x = 60 with a
    // yaw of 30 degrees. The angle gets a tolerance because it is read back from the truck's
    // rotation.
    EXPECT_FLOAT_EQ(s.truck(truck).position().x, start_position(row.level).x);
    EXPECT_NEAR(s.truck(truck).euler_angles().y, start_yaw(row.level), 1e-3f);

    EXPECT_EQ(gm.TPS_Components->active_self(), row.level == 0);
    EXPECT_EQ(gm.Torq_Components->active_self(), row.driving);

    // The trailer and the wider camera are level 1's from the start.
    EXPECT_EQ(s.trailer(truck, 1).active_self(), row.level == 1);
    if (row.level == 1) {
      expect_camera(truck, 22.0f, 6.5f);
    } else {
      expect_camera(truck, 10.0f, 4.0f);
    }

    auto& render = engine::RenderSettings::current();
    switch (row.weather) {
      case Weather::Night:
        EXPECT_EQ(render.skybox(), gm.n8t_skybox);
        EXPECT_FLOAT_EQ(s.light().intensity(), 0.3f);
        EXPECT_FLOAT_EQ(gm.n8t_skybox->get_float("_Exposure"), 1.8f);
        EXPECT_FLOAT_EQ(render.ambient_light().r, 180.0f / 255.0f);
        EXPECT_FLOAT_EQ(render.ambient_light().b, 180.0f / 255.0f);
        EXPECT_FLOAT_EQ(render.ambient_light().a, 0.0f);
        EXPECT_FALSE(render.fog());
        break;
      case Weather::Snow:
        EXPECT_TRUE(gm.SNOW->active_self());
        EXPECT_EQ(render.skybox(), gm.SNOW_SKYBOX);
        EXPECT_TRUE(render.fog());
        EXPECT_FLOAT_EQ(s.light().intensity(), 1.0f);
        break;
      case Weather::Unchanged:
        // Level 5 comes right after the snow row, so this also shows that skybox and fog do not
        // carry over into the next load.
        EXPECT_EQ(render.skybox(), nullptr);
        EXPECT_FALSE(render.fog());
        EXPECT_FALSE(gm.SNOW->active_self());
        EXPECT_FLOAT_EQ(s.light().intensity(), 1.0f);
        EXPECT_EQ(render.ambient_light(), engine::RenderSettings::kDefaultAmbient);
        break;
    }

    if (row.opening == 0.0f) {
      // Nothing comes later either: the longest opening's time passes without a change.
      h.run_frames(frames(43.0));
      EXPECT_EQ(s.truck(truck).active_self(), row.truck_active);
      EXPECT_EQ(gm.Torq_Components->active_self(), row.driving);
      EXPECT_FALSE(s.trailer(truck, 5).active_self());
      continue;
    }
    // The opening plays until its end: no truck, no driving controls.
    GameObject& cut = *(gm.*row.cut_scene);
    // At 50 frames a second an 18 s opening is 900 frames. With the set-up frame already run, 898
    // more reach frame 899, still inside the opening; the two frames below reach 901, just past
    // it. The end is thus pinned to within a frame on either side.
    h.run_frames(frames(row.opening) - 2);
    EXPECT_TRUE(cut.active_self());
    EXPECT_FALSE(gm.Torq_Components->active_self());
    EXPECT_FALSE(s.truck(truck).active_self());
    h.run_frames(2);
    EXPECT_FALSE(cut.active_self());
    EXPECT_TRUE(gm.Torq_Components->active_self());
    EXPECT_EQ(s.truck(truck).active_self(), row.truck_after_opening);
    // Level 7 gets its trailer and the wider camera only when its opening ends; right after set-up
    // the camera was still at 10 and 4.
    EXPECT_EQ(s.trailer(truck, 5).active_self(), row.level == 7);
    if (row.level == 7) expect_camera(truck, 22.0f, 6.5f);
  }
}

TEST_F(LevelSetup, AnEmptyStorePlaysLevelZeroOnFootWithTruckZeroParkedAtTheStart) {
  // Loads directly because load_level would write both the level and the truck number, and this
  // case needs those keys absent.
  h.load(2, "Game_Play", [this](engine::Engine& e) { build_gameplay(e, s, {}); });
  h.run_frames(1);
  EXPECT_EQ(s.gm().Level_Number, 0);
  EXPECT_EQ(s.gm().Vehicle_Selected, s.gm().Vehicles[0]);
  EXPECT_FALSE(s.truck(0).active_self());
  EXPECT_EQ(s.truck(0).position(), start_position(0));
  EXPECT_TRUE(s.gm().TPS_Components->active_self());
}

TEST_F(LevelSetup, TheTrucksCameraValuesReachTheVehicleCameraWhileItIsActive) {
  // Level 1 has its truck active from the start and uses 22 and 6.5 instead of the usual 10 and 4,
  // so the values seen must have come from this truck.
  play_level(1);
  EXPECT_FLOAT_EQ(s.vehicle_camera().distance, 22.0f);
  EXPECT_FLOAT_EQ(s.vehicle_camera().height, 6.5f);

  // Written at any time, they take over at the next late update and hold against the camera's own values.
  s.camera(0).camera_distance = 30.0f;
  s.vehicle_camera().height = 1.0f;
  h.run_frames(1);
  EXPECT_FLOAT_EQ(s.vehicle_camera().distance, 30.0f);
  EXPECT_FLOAT_EQ(s.vehicle_camera().height, 6.5f);
}

TEST_F(LevelSetup, AReloadHandsTheInstanceToTheNewController) {
  play_level(8);
  // Copied before the reload, since the loader overwrites s.manager with the new controller.
  const auto first = s.manager;
  s.gp().GP_Buttons_Fun("Restart");
  h.run_frames(1);  // the reload happens at the end of this frame
  EXPECT_FALSE(first);
  EXPECT_FALSE(Game_Manager::_Instance)
      << "the destroyed controller reads as empty until the next first frame";
  // The new controller takes over the instance in its own first frame. The stored level and truck
  // number are unchanged, so level 8 shows truck 0 again.
  h.run_frames(1);
  EXPECT_EQ(Game_Manager::_Instance, s.manager);
  EXPECT_TRUE(s.truck(0).active_self());
}

TEST_F(LevelSetup, BrakeSoundOnlyWhileRollingSlowlyForwards) {
  struct Case {
    float kmh;
    bool plays;
  };
  // The rows place the limits above 0 and between 14.5 and 15.5 km/h. Standing still and rolling
  // backwards are both silent.
  for (const Case& c : {Case{0.0f, false}, Case{8.0f, true}, Case{14.5f, true}, Case{15.5f, false},
                        Case{40.0f, false}, Case{-5.0f, false}}) {
    SCOPED_TRACE(c.kmh);
    // A fresh scene for each row gives a fresh sound source, so a sound started by one row cannot
    // count for the next.
    play_level(8);
    GameObject& truck = s.truck(0);
    // The speed is set in metres per second: 8 km/h / 3.6 is about 2.2. It follows the truck's own
    // forward axis because level 8 starts it turned by 80 degrees.
    truck.get_component<engine::RigidBody>()->set_velocity(truck.forward() * (c.kmh / 3.6f));
    h.log().clear();
    // Called directly with no frame in between, so physics cannot alter the velocity and the
    // cleared log holds only this call's lines.
    s.gm().BARKE_SOUND_CONTROL();
    EXPECT_EQ(s.gm().BRAKE_SOUND->is_playing(), c.plays);
    EXPECT_EQ(h.log().debug_lines().size(), c.plays ? 1u : 0u);
  }
}

}  // namespace
