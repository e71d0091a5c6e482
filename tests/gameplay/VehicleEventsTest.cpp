// What the driven truck's contacts do: the finish, stage changes and their comeback, route-point capture,
// the rain zone, traffic, failure, turn sounds, the car swap and the character stop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/RenderSettings.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "tests/gameplay/GameplayScene.h"

using namespace gameplay_testing;

namespace {

// Contacts are staged by dropping a tagged object on the truck and running a frame, after which
// the tests read the scene directory, the route points or the panels.
class VehicleEvents : public GameplayTest {
 protected:
  // Runs frames until `done` holds; returns how many it took (-1: not within `limit`).
  template <class F>
  int frames_until(F done, int limit = 20000) {
    // The condition is tested after each frame and not before the first, so the smallest result is
    // 1 and callers can check for success with "greater than 0".
    for (int n = 1; n <= limit; ++n) {
      h.run_frames(1);
      if (done()) return n;
    }
    return -1;
  }
  // Reads the guide line's live list, while `s.route` supplies the original waypoints to compare
  // with: an entry equal to the truck's handle has been captured.
  Object point(int index) { return s.line->points[index]; }
  static void expect_near(const Vec3& actual, const Vec3& expected) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-3f) << "axis " << k;
  }
  Object truck_handle(int index = 0) { return s.truck(index).handle(); }
};

TEST_F(VehicleEvents, FinishBrakesHandsTheCameraOverAndCompletesFiveScaledSecondsLater) {
  play_level(8);
  engine::Time::set_time_scale(0.5f);
  GameObject& finish = drop_on_truck("Finish");
  ASSERT_GT(frames_until([&] { return !finish.active_self(); }, 10), 0);

  auto& gm = s.gm();
  EXPECT_TRUE(h.engine().service<engine::VehicleRegistry>().external_braking());
  EXPECT_FALSE(gm.Torq_convas->active_self());
  EXPECT_FALSE(gm.Minimap->active_self());
  EXPECT_TRUE(s.orbit().enabled());
  EXPECT_TRUE(gm.fire_crackers_sound->is_playing());
  EXPECT_TRUE(gm.Finish_Particles->active_self());
  EXPECT_FALSE(s.gp().Complete_Panel->active_self());

  // 5 s of game time at half speed.
  const int waited = frames_until([&] { return s.gp().Complete_Panel->active_self(); });
  // Half speed turns each 0.02 s frame into 0.01 s of game time, so 5 s take 500 frames.
  EXPECT_NEAR(waited, 500, 1);
  EXPECT_EQ(events().back(), "LEVEL_COMPLETE_FUNCTION_CALLED");
  EXPECT_EQ(h.prefs().get_int("Points"), level_points(8));
}

TEST_F(VehicleEvents, RoutePointsTakeThePlayerAtMostOnceEveryHalfSecond) {
  play_level(8);
  GameObject& first = drop_on_truck("Path");
  h.run_frames(1);
  EXPECT_FALSE(first.active_self());
  // The first capture writes index 1, because the count moves on before the write; index 0, the
  // route's start, stays as it was.
  EXPECT_EQ(point(1), truck_handle());
  EXPECT_EQ(point(2), s.route[2]);

  // A second marker within half a second disappears but adds nothing.
  h.run_frames(frames(0.2));
  GameObject& second = drop_on_truck("Path");
  h.run_frames(1);
  EXPECT_FALSE(second.active_self());
  EXPECT_EQ(point(2), s.route[2]);

  // With this wait more than 0.7 s have passed since the first capture, so the half-second hold is
  // over and the third marker counts.
  h.run_frames(frames(0.5));
  drop_on_truck("Path");
  h.run_frames(1);
  EXPECT_EQ(point(2), truck_handle()) << "the count moved on by one only";
  EXPECT_EQ(point(3), s.route[3]);
  EXPECT_EQ(point(0), s.route[0]);
}

TEST_F(VehicleEvents, PathCycleRewritesTheCurrentPointWithoutCounting) {
  play_level(8);
  // This tag writes at the current count without raising it. The count is still 0 here, so entry 0
  // is replaced, and the later Path marker raises it to 1 and takes entry 1.
  drop_on_truck("path_cycle");
  h.run_frames(1);
  EXPECT_EQ(point(0), truck_handle()) << "before any Path marker it is the route's start";
  EXPECT_EQ(point(1), s.route[1]);

  h.run_frames(frames(0.6));
  drop_on_truck("Path");
  h.run_frames(1);
  EXPECT_EQ(point(1), truck_handle());
}

// `cut_scene` is a pointer to member because the scene directory is built anew for each row; it is
// applied to that row's `gm` only after loading. `trailer` is the index of the one trailer shown
// after the comeback, and `music_switch` tells whether track 0 pauses and track 1 starts.
struct StageRow {
  const char* tag;
  int level;
  Object Game_Manager::*cut_scene;  // nullptr: no stage change
  int trailer;
  bool music_switch;
};

TEST_F(VehicleEvents, StageChangeHidesTheTruckAndTheDelayedCallBringsItBackHooked) {
  // The "woods" rows share one cut scene in both levels, while "trailer" chooses cut scene and
  // trailer by level. Level 8 has no choice for "trailer", so there the truck stays and nothing is
  // scheduled to bring the controls back.
  const std::vector<StageRow> rows = {
      {"woods", 8, &Game_Manager::cut_scene_lvl1, 0, false},
      {"woods", 14, &Game_Manager::cut_scene_lvl1, 0, false},
      {"trailer", 4, &Game_Manager::cut_scene_lvl5, 3, true},
      {"trailer", 5, &Game_Manager::cut_scene_lvl6, 4, false},
      {"trailer", 8, nullptr, -1, false},
  };
  // The second truck is driven so that code which took index 0 regardless would fail the checks on
  // the copy and the trailers.
  const int truck = 1;
  for (const StageRow& row : rows) {
    SCOPED_TRACE(std::string(row.tag) + " in level " + std::to_string(row.level));
    play_level(row.level, truck);
    auto& gm = s.gm();
    if (!s.truck(truck).active_self()) h.run_frames(frames(36.0) + 2);  // the level's opening
    ASSERT_TRUE(s.truck(truck).active_self());
    // Track 0 has to be playing beforehand, or its paused state at the end would say nothing about
    // the switch.
    gm.BG_Musics[0]->play();

    GameObject& volume = drop_on_truck(row.tag, true, truck);
    h.run_frames(1);
    EXPECT_FALSE(volume.active_self());
    EXPECT_FALSE(gm.Torq_Components->active_self());

    if (!row.cut_scene) {
      h.run_frames(frames(6.0));
      EXPECT_TRUE(s.truck(truck).active_self());
      EXPECT_FALSE(gm.Torq_Components->active_self()) << "the driving controls stay hidden";
      for (auto cut : {gm.cut_scene_lvl1, gm.cut_scene_lvl5, gm.cut_scene_lvl6})
        EXPECT_FALSE(cut->active_self());
      continue;
    }
    // Member access binds tighter than `.*`, so this reads `gm.*(row.cut_scene)` and then
    // dereferences the handle.
    GameObject& cut = *(gm.*row.cut_scene);
    EXPECT_TRUE(cut.active_self());
    // The cut scene keeps one copy per truck under child(1).child(0), in truck order, so the index
    // of the driven truck picks its copy.
    EXPECT_TRUE(cut.child(1).child(0).child(truck).active_self()) << "the copy of the driven truck";
    EXPECT_FALSE(cut.child(1).child(0).child(0).active_self());
    EXPECT_FALSE(s.truck(truck).active_self());

    // Deactivated, the truck still gets its delayed call 4.5 s later.
    h.run_frames(frames(4.5) - 2);
    // The comeback is pinned to a window of two frames: still hidden here, back after the next
    // two.
    EXPECT_FALSE(s.truck(truck).active_self());
    h.run_frames(2);
    ASSERT_TRUE(s.truck(truck).active_self());
    EXPECT_FALSE(cut.active_self());
    EXPECT_TRUE(gm.Torq_Components->active_self());
    // Exactly the row's trailer may be active; checking the others too catches one left on from
    // the truck's earlier state.
    for (int t = 0; t < kTrailerCount; ++t)
      EXPECT_EQ(s.trailer(truck, t).active_self(), t == row.trailer) << "trailer " << t;
    EXPECT_FLOAT_EQ(s.camera(truck).camera_distance, 25.0f);
    EXPECT_FLOAT_EQ(s.camera(truck).camera_height, 9.0f);
    expect_near(s.truck(truck).position(), stage_position(row.level));
    EXPECT_NEAR(s.truck(truck).euler_angles().y, 0.0f, 1e-3f);
    EXPECT_EQ(gm.BG_Musics[0]->paused(), row.music_switch);
    EXPECT_EQ(gm.BG_Musics[1]->is_playing(), row.music_switch);
  }
}

// A stage change within half a second of a captured point cuts the re-arming short; capture must come back
// with the truck instead of staying off for the rest of the level.
TEST_F(VehicleEvents, RouteCaptureIsArmedAgainAfterAStageChangeCutItShort) {
  play_level(8);
  drop_on_truck("Path");
  h.run_frames(frames(0.1));
  drop_on_truck("woods");
  h.run_frames(1);
  ASSERT_FALSE(s.truck(0).active_self());
  // The 4.5 s bring the truck back, and the extra 0.6 s exceed the half second that re-arming
  // takes.
  h.run_frames(frames(4.5) + frames(0.6));
  ASSERT_TRUE(s.truck(0).active_self());

  drop_on_truck("Path");
  h.run_frames(1);
  // Entry 2 rather than 1 is taken, so the count of one capture survived the truck's deactivation.
  EXPECT_EQ(point(2), truck_handle());
}

TEST_F(VehicleEvents, RainZoneStormsAndDimsTheLightOverTwoMinutes) {
  // Level 3 is the night level, whose ambient light and sky follow the handler; level 8 runs the
  // same countdown but leaves the render settings at their defaults.
  for (const int level : {3, 8}) {
    SCOPED_TRACE("level " + std::to_string(level));
    play_level(level);
    // Where the opening hides the truck there is nothing for the zone to touch, so the test waits
    // until the truck is out.
    if (!s.truck(0).active_self()) h.run_frames(frames(18.0) + 2);
    auto& gm = s.gm();
    auto& weather = s.handler(0);
    auto& render = engine::RenderSettings::current();
    GameObject& zone = drop_on_truck("rain");
    h.run_frames(1);
    EXPECT_TRUE(zone.active_self());

    h.run_frames(frames(12.9));
    // The checks at 12.9 s and 13.1 s bracket the start of the storm; the rain itself follows
    // later and is still off at the second check.
    EXPECT_FALSE(gm.thunder_strom->active_self());
    h.run_frames(frames(0.2));  // 13.1 s
    EXPECT_TRUE(gm.thunder_strom->active_self());
    EXPECT_TRUE(gm.thundr_scrpt->active_self());
    EXPECT_FALSE(gm.Rain->active_self());
    h.run_frames(frames(10.5));  // 23.6 s
    EXPECT_TRUE(gm.Rain->active_self());
    // Exposure starts at 1.8 and loses 0.1 per step, so the steps at 5, 10, 15 and 20 s leave 1.4.
    // One more brings it to 1.3, where it stays.
    EXPECT_NEAR(weather.time_exposure, 1.4f, 1e-4f) << "four 5 s steps so far";

    h.run_frames(frames(119.5 - 23.6));
    // The value falls from 200 by one each second: after 119 whole seconds it is 81, and the next
    // second brings it to 80, where the dimming stops.
    EXPECT_FLOAT_EQ(weather.TIME_WEATHER, 81.0f);
    // The night level's light is already at 0.3, whereas in level 8 it holds 1.0 until the dimming
    // reaches its end.
    EXPECT_FLOAT_EQ(s.light().intensity(), level == 3 ? 0.3f : 1.0f);
    h.run_frames(frames(1.0));  // 120.5 s
    EXPECT_FLOAT_EQ(weather.TIME_WEATHER, 80.0f);
    EXPECT_FLOAT_EQ(s.light().intensity(), 0.3f);
    h.run_frames(frames(60.0));
    EXPECT_FLOAT_EQ(weather.TIME_WEATHER, 80.0f) << "the dimming ended";
    EXPECT_NEAR(weather.time_exposure, 1.3f, 1e-4f);

    if (level == 3) {
      // The night level's ambient and sky follow the handler's values.
      EXPECT_FLOAT_EQ(render.ambient_light().g, 80.0f / 255.0f);
      EXPECT_FLOAT_EQ(render.ambient_light().a, 0.0f);
      EXPECT_NEAR(gm.n8t_skybox->get_float("_Exposure"), 1.3f, 1e-4f);
    } else {
      EXPECT_EQ(render.ambient_light(), engine::RenderSettings::kDefaultAmbient);
      EXPECT_EQ(render.skybox(), nullptr);
    }

    // Driving through the zone again dims one more step and ends, rather than dimming without end.
    zone.set_active(false);
    // These frames let the truck's contact with the switched-off volume lapse, so that switching
    // it on again counts as a new entry without moving the truck.
    h.run_frames(2);
    zone.set_active(true);
    h.run_frames(frames(10.0));
    EXPECT_FLOAT_EQ(weather.TIME_WEATHER, 79.0f);
  }
}

TEST_F(VehicleEvents, NightLevelDrivesAmbientFromTheHandlerOnceTheTruckIsOut) {
  play_level(3);
  auto& render = engine::RenderSettings::current();
  EXPECT_FLOAT_EQ(render.ambient_light().r, 180.0f / 255.0f) << "the opening keeps the set-up's colour";
  h.run_frames(frames(18.0) + 2);
  EXPECT_FLOAT_EQ(render.ambient_light().r, 200.0f / 255.0f);
  EXPECT_FLOAT_EQ(s.gm().n8t_skybox->get_float("_Exposure"), 1.8f);
}

TEST_F(VehicleEvents, TrafficAndFailureContacts) {
  struct Case {
    const char* tag;
    bool trigger;
    bool traffic;
    bool failed;
  };
  // Traffic reacts to volumes and solid colliders alike, but "Failed" fails the level only as a
  // solid collider.
  for (const Case& c :
       {Case{"Car", true, true, false}, Case{"Car", false, true, false}, Case{"Failed", false, false, true},
        Case{"Failed", true, false, false}, Case{"Untagged", false, false, false}}) {
    SCOPED_TRACE(std::string(c.tag) + (c.trigger ? " volume" : " collider"));
    play_level(8);
    h.log().clear();
    GameObject& other = drop_on_truck(c.tag, c.trigger);
    h.run_frames(1);
    auto& gm = s.gm();
    // Either of the two crash sounds may be the one played, so the playing flags are added and the
    // sum must be exactly 1.
    const int hits = gm.TRAFFIC_COLLIDE[0]->is_playing() + gm.TRAFFIC_COLLIDE[1]->is_playing();
    EXPECT_EQ(hits, c.traffic ? 1 : 0);
    EXPECT_EQ(h.log().count("traffic_collided"), c.traffic ? 1 : 0);
    EXPECT_EQ(s.gp().Failed_Panel->active_self(), c.failed);
    EXPECT_TRUE(other.active_self());
    EXPECT_TRUE(h.log().error_lines().empty());
  }
}

TEST_F(VehicleEvents, TurnSoundsRestartOnEveryStepInsideTheirVolume) {
  play_level(8);
  GameObject& left = drop_on_truck("Left");
  h.run_frames(frames(1.0));
  auto& gm = s.gm();
  EXPECT_TRUE(gm.Turn_Left->is_playing());
  // After a full second inside the volume the playback position is still below 0.03 s, which only
  // repeated restarts can give.
  EXPECT_LT(gm.Turn_Left->time(), 0.03);
  EXPECT_FALSE(gm.Turn_Right->is_playing());

  left.set_active(false);
  h.run_frames(frames(0.5));
  EXPECT_GT(gm.Turn_Left->time(), 0.45) << "out of the volume it plays on";

  drop_on_truck("Right");
  h.run_frames(frames(0.5));
  EXPECT_TRUE(gm.Turn_Right->is_playing());
  EXPECT_LT(gm.Turn_Right->time(), 0.03);
}

TEST_F(VehicleEvents, CarOneSwapsThePlayerToTheSecondCar) {
  play_level(8);
  drop_on_truck("car1");
  h.run_frames(1);
  auto& gm = s.gm();
  // The first truck is held in place as well as switched off, so it no longer moves under physics
  // once the second car takes over.
  EXPECT_TRUE(s.truck(0).get_component<engine::RigidBody>()->is_kinematic());
  EXPECT_FALSE(s.truck(0).get_component<engine::CarController>()->enabled());
  auto car2 = gm.car2_lvl7->get_component<engine::CarController>();
  EXPECT_TRUE(car2->enabled());
  EXPECT_TRUE(car2->engine_running());
  EXPECT_FALSE(gm.arrow1->active_self());
  EXPECT_TRUE(gm.arrow2->active_self());
}

TEST_F(VehicleEvents, CharacterStopHoldsTheTruckAndShowsTheScene) {
  play_level(8);
  GameObject& stop = drop_on_truck("H_LVL6");
  // The children are added before the frame in which the contact is handled, and hidden, so their
  // being active afterwards is the contact's doing.
  stop.create_child("Character").set_active(false);
  stop.create_child("Character Camera").set_active(false);
  h.run_frames(1);
  EXPECT_TRUE(s.truck(0).get_component<engine::RigidBody>()->is_kinematic());
  EXPECT_TRUE(stop.child(0).active_self());
  EXPECT_TRUE(stop.child(1).active_self());
  EXPECT_TRUE(stop.active_self());
  EXPECT_FALSE(s.gm().Minimap->active_self());
  EXPECT_FALSE(s.gm().Torq_convas->active_self());
}

}  // namespace
