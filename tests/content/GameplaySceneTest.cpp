// The gameplay scene as built from the level files: each level's set-up, the trucks and what the level
// classes reach through them, and played-through scenarios of the ordinary and the special levels.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "behaviours/DrivingControls.h"
#include "content/LevelCache.h"
#include "content/LevelData.h"
#include "content/LevelIndex.h"
#include "content/TruckCatalog.h"
#include "effects/Rotation.h"
#include "gameplay/Checkpoint_Manager.h"
#include "gameplay/Line_Controll.h"
#include "gameplay/Saw_Controller.h"
#include "gameplay/Timer.h"
#include "gameplay/Vehicle_collision.h"
#include "gameplay/camera_angle.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/input/InputState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/TextFile.h"
#include "platform/vehicle/FootController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "tests/content/GameplayFixture.h"
#include "tests/content/LevelsFolder.h"

using namespace content_testing;

namespace {

float flat_distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The opening cut scene of each level that has one, by level index.
Object opening_of(Game_Manager& gm, int level) {
  switch (level) {
    case 3:
      return gm.cut_scene_lvl4_2;
    case 4:
      return gm.cut_scene_lvl5_2;
    case 5:
      return gm.cut_scene_lvl6_2;
    case 6:
      return gm.cut_scene_lvl7;
    case 7:
      return gm.cut_scene_lvl8;
    default:
      return {};
  }
}

}  // namespace

TEST_F(GameplaySceneTest, EveryLevelIndexSetsUpItsLevelFromAnEmptyStore) {
  for (int level = 0; level < content::kLevelCount; ++level) {
    SCOPED_TRACE(level);
    h.prefs().delete_all();
    play(level);
    h.run_frames(frames(1.0));
    EXPECT_EQ(h.log().error_lines(), std::vector<std::string>{});
    h.log().clear();

    ASSERT_EQ(gm().Level_Number, level);
    for (int other = 0; other < content::kLevelCount; ++other)
      EXPECT_EQ(gm().Levels[other]->active_self(), other == level) << other;
    EXPECT_TRUE(level_root().find_child("POSITION"));

    // The truck stands on the level's start, driven only where the level starts in it.
    GameObject& truck = *gm().Vehicle_Selected;
    const GameObject& start = *gm().Starting_point[level];
    const bool in_truck = level == 1 || level >= 8;
    EXPECT_EQ(truck.active_self(), in_truck);
    EXPECT_LT(flat_distance(truck.position(), start.position()), 0.5f);
    EXPECT_NEAR(truck.euler_angles().y, start.euler_angles().y, 2.0f);

    EXPECT_EQ(gm().TPS_Components->active_self(), level == 0);
    EXPECT_EQ(gm().Torq_Components->active_self(), level != 0 && !opening_of(gm(), level));
    auto driven = vehicles().player_vehicle();
    if (in_truck) {
      EXPECT_EQ(driven.get(), truck.get_component<engine::CarController>().get());
    } else if (level == 2) {
      EXPECT_EQ(driven->object().name(), "Excavator");
    } else if (level == 6) {
      EXPECT_EQ(driven->object().name(), "car1_lvl7");
    } else {
      EXPECT_FALSE(driven);
    }
    if (Object opening = opening_of(gm(), level)) {
      EXPECT_TRUE(opening->active_in_hierarchy());
    }

    auto& look = engine::RenderSettings::current();
    EXPECT_EQ(look.skybox()->name(), level == 3 ? "Night Sky" : level == 4 ? "Snow Sky" : "Day Sky");
    EXPECT_EQ(look.fog(), level == 4);
    EXPECT_EQ(gm().SNOW->active_self(), level == 4);
    if (level == 1) {
      EXPECT_TRUE(gm().VEHICOLLISION->Trailers->child(1).active_self());
      EXPECT_FLOAT_EQ(truck.get_component<camera_angle>()->camera_distance, 22.0f);
    }

    // The feeder has handed the level's waypoints to the guide line, and the first marker is on show.
    EXPECT_EQ(Line_Controll::_Inst->points.Length(), part("Waypoints").child_count());
    const GameObject& markers = part("Checkpoints");
    ASSERT_GT(markers.child_count(), 0);
    EXPECT_TRUE(markers.child(0).active_self());
    if (markers.child_count() > 1) {
      EXPECT_FALSE(markers.child(1).active_self());
    }
    EXPECT_EQ(gp().Total_Points[level], content::load_level(level).points);
  }
}

TEST_F(GameplaySceneTest, TrucksFollowTheCatalogueWithWhatTheirHandlersReach) {
  const auto catalog = content::truck_catalog();
  play(1, static_cast<int>(catalog.size()) - 1);
  ASSERT_EQ(gm().Vehicles.size(), catalog.size());
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    SCOPED_TRACE(catalog[i].name);
    GameObject& truck = *gm().Vehicles[i];
    EXPECT_EQ(truck.name(), catalog[i].name);
    EXPECT_TRUE(truck.compare_tag("Player"));
    EXPECT_TRUE(truck.get_component<camera_angle>());
    EXPECT_TRUE(truck.get_component<engine::CarController>());
    EXPECT_TRUE(truck.get_component<engine::RigidBody>());
    auto handler = truck.get_component<Vehicle_collision>();
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->Trailers->child_count(), 6);
    EXPECT_EQ(gm().Trucks_Enginestarted[i], truck.get_component<engine::CarController>());
  }
  // The menu's last truck is the one driven.
  EXPECT_EQ(gm().Vehicle_Selected->name(), catalog.back().name);

  // Every stage's cut scene has a copy of each truck at child 0 of its child 1.
  for (const Object& scene :
       {gm().cut_scene_lvl1, gm().cut_scene_lvl5, gm().cut_scene_lvl6, gm().cut_scene_lvl4_2,
        gm().cut_scene_lvl5_2, gm().cut_scene_lvl6_2, gm().cut_scene_lvl7, gm().cut_scene_lvl8})
    EXPECT_EQ(scene->child(1).child(0).child_count(), static_cast<int>(catalog.size())) << scene->name();
  EXPECT_TRUE(gm().torq_camera->child(0).child(0).get_component<Rotation>());
  EXPECT_GE(gm().TRAFFIC_COLLIDE.size(), 2u);
  EXPECT_GE(gm().BG_Musics.size(), 2u);
  EXPECT_TRUE(gm().BG_Musics[0]->is_playing());
  EXPECT_TRUE(gm().Directional_l8t->get_component<engine::Light>());
  for (const Object& o : {gm().excuvator_lvl1, gm().car1_lvl7, gm().car2_lvl7, gm().arrow1, gm().arrow2,
                          gm().Fade_Image, gm().excuvatr_controller_lvl3, gm().thunder_strom,
                          gm().thundr_scrpt, gm().Rain, gm().Finish_Particles, gm().Environmnt})
    EXPECT_TRUE(o);
}

TEST_F(GameplaySceneTest, OpeningCutScenesShowTheChosenTrucksCopyThenHandOver) {
  for (int level = 3; level <= 7; ++level) {
    SCOPED_TRACE(level);
    play(level, 1);
    const GameObject& copies = opening_of(gm(), level)->child(1).child(0);
    for (int i = 0; i < copies.child_count(); ++i) EXPECT_EQ(copies.child(i).active_self(), i == 1) << i;
  }
  // The night level's opening takes 18 s; then the truck drives from the start.
  play(3, 1);
  h.run_frames(frames(18.1));
  EXPECT_FALSE(gm().cut_scene_lvl4_2->active_self());
  EXPECT_TRUE(gm().Torq_Components->active_self());
  EXPECT_EQ(vehicles().player_vehicle()->object().name(), gm().Vehicles[1]->name());
}

TEST_F(GameplaySceneTest, ScriptedDriveThroughTheFirstHaulCompletesIt) {
  h.prefs().set_int("level1", 2);
  play(1);
  const int markers = Checkpoint_Manager::instPath->CkChildNo;
  ASSERT_GE(markers, 3);
  int shown = 0;
  bool collapsed = false;
  const bool finished = drive_route(150.0, [&] {
    // Markers are passed one after the other, and the driven part of the guide line follows the truck.
    EXPECT_GE(Checkpoint_Manager::instPath->temp, shown);
    shown = Checkpoint_Manager::instPath->temp;
    if (Line_Controll::_Inst->points.Length() > 1 && Line_Controll::_Inst->points[1] == gm().Vehicle_Selected)
      collapsed = true;
    return !part("Finish").active_self();
  });
  ASSERT_TRUE(finished) << "the truck did not reach the finish";
  EXPECT_EQ(shown, markers - 1);
  EXPECT_TRUE(collapsed);
  EXPECT_TRUE(vehicles().external_braking());
  EXPECT_TRUE(gm().torq_camera->child(0).child(0).get_component<Rotation>()->enabled());
  EXPECT_FALSE(gp().Complete_Panel->active_self());

  h.run_frames(frames(5.1));
  EXPECT_TRUE(gp().Complete_Panel->active_self());
  EXPECT_EQ(h.prefs().get_int("Points"), content::load_level(1).points);
  EXPECT_EQ(h.prefs().get_int("level1"), 3);
  EXPECT_TRUE(click("/Canvas/Complete_Panel/Next"));
  h.run_frames(1);
  EXPECT_EQ(h.engine().active_scene_name(), "Main_Menu");
}

TEST_F(GameplaySceneTest, WalkingToTheExcavatorAndDrivingItToItsGoal) {
  play(0);
  hold("/TPS_Components/TPS_Canvas/Walk", true);
  for (int i = 0; i < frames(20.0) && !gm().excuvator_lvl1->active_self(); ++i) h.run_frames(1);
  ASSERT_TRUE(gm().excuvator_lvl1->active_self()) << "the walk did not reach the excavator";
  EXPECT_FALSE(part("Excavator_Parked").active_self());
  EXPECT_TRUE(gm().Torq_Components->active_self());
  h.run_frames(frames(1.0));
  EXPECT_FALSE(gm().Fade_Image->active_self()) << "the fade hides itself";
  // The walk button went away with the walking controls while held; the excavator does not inherit it.
  EXPECT_EQ(driven().object().name(), "excuvator_lvl1");
  EXPECT_FLOAT_EQ(driven().throttle(), 0.0f);

  ASSERT_TRUE(
      drive_route(120.0, [&] { return !part("Finish").get_component<engine::BoxCollider>()->enabled(); }));
  h.run_frames(frames(5.1));
  EXPECT_TRUE(gp().Complete_Panel->active_self());
  EXPECT_EQ(h.prefs().get_int("Points"), content::load_level(0).points);
}

TEST_F(GameplaySceneTest, TreeStopsHandTheSawArmToThePlayer) {
  play(2);
  teleport(part("Tree_Stops/1"));
  EXPECT_TRUE(vehicles().external_braking());
  EXPECT_TRUE(gm().excuvatr_controller_lvl3->active_self());
  EXPECT_FALSE(gm().torq_camera->active_self());
  EXPECT_TRUE(part("Excavator/Tree_Cut_Camera").active_self());

  // Swinging the arm with the back button brings the blade into the tree; two seconds later it falls.
  hold("/Canvas/excuvatr_controller_lvl3/Arm_Back", true);
  auto& tree = *part("Trees_To_Cut/Tree_1").get_component<engine::Animator>();
  for (int i = 0; i < frames(6.0) && !tree.get_bool("tree"); ++i) h.run_frames(1);
  EXPECT_TRUE(tree.get_bool("tree"));
  EXPECT_FALSE(Saw_Controller::INS->isrotation_back);
  EXPECT_FALSE(vehicles().external_braking());
  EXPECT_TRUE(gm().torq_camera->active_self());
  EXPECT_FALSE(part("Excavator/Tree_Cut_Camera").active_self());

  // The rest of the stops, then the goal.
  for (const std::string stop : {"2", "3"}) {
    teleport(part("Tree_Stops/" + stop));
    for (int i = 0; i < frames(6.0) && vehicles().external_braking(); ++i) h.run_frames(1);
    EXPECT_TRUE(part("Trees_To_Cut/Tree_" + stop).get_component<engine::Animator>()->get_bool("tree"))
        << stop;
  }
  teleport(part("Finish"));
  h.run_frames(frames(5.1));
  EXPECT_TRUE(gp().Complete_Panel->active_self());
}

TEST_F(GameplaySceneTest, StageChangesBringTheTruckBackWithItsTrailer) {
  struct Case {
    int level;
    double opening;
    int trailer;
  };
  for (const Case& c : {Case{4, 18.1, 3}, Case{8, 0.0, 0}}) {
    SCOPED_TRACE(c.level);
    play(c.level);
    h.run_frames(frames(c.opening));
    GameObject& truck = *gm().Vehicle_Selected;
    teleport(part("Stage_Trigger"));
    EXPECT_FALSE(truck.active_self());
    const Object scene = c.level == 4 ? gm().cut_scene_lvl5 : gm().cut_scene_lvl1;
    EXPECT_TRUE(scene->active_self());
    EXPECT_TRUE(scene->child(1).child(0).child(0).active_self());

    h.run_frames(frames(4.6));
    EXPECT_FALSE(scene->active_self());
    EXPECT_TRUE(truck.active_self());
    EXPECT_TRUE(gm().VEHICOLLISION->Trailers->child(c.trailer).active_self());
    EXPECT_LT(flat_distance(truck.position(), part("POSITION").position()), 0.5f);
    if (c.level == 4) {
      EXPECT_TRUE(gm().BG_Musics[1]->is_playing());
    }
    // And the route goes on from there.
    ASSERT_TRUE(drive_route(150.0, [&] { return !part("Finish").active_self(); }));
  }
}

TEST_F(GameplaySceneTest, TheCarSwapAndTheCharacterStop) {
  play(6);
  h.run_frames(frames(16.1));
  teleport(part("Swap_Trigger"));
  EXPECT_EQ(vehicles().player_vehicle(), gm().car2_lvl7->get_component<engine::CarController>());
  EXPECT_FALSE(gm().arrow1->active_self());
  EXPECT_TRUE(gm().arrow2->active_self());
  ASSERT_TRUE(drive_route(150.0, [&] { return !part("Finish").active_self(); }));

  // The man walks up and talks; his scene ends by giving the truck and its controls back.
  play(5);
  h.run_frames(frames(36.1));
  teleport(part("H_LVL6"));
  auto& body = *gm().Vehicle_Selected->get_component<engine::RigidBody>();
  EXPECT_TRUE(body.is_kinematic());
  EXPECT_FALSE(gm().Torq_convas->active_self());
  EXPECT_TRUE(part("H_LVL6/Walking_Man").active_self());
  h.run_frames(frames(10.0));
  EXPECT_FALSE(body.is_kinematic());
  EXPECT_TRUE(gm().Torq_convas->active_self());
  EXPECT_TRUE(gm().Minimap->active_self());
  EXPECT_FALSE(part("H_LVL6").active_self());
}

TEST_F(GameplaySceneTest, TheRainZoneBringsTheStormToTheNightLevel) {
  play(3);
  h.run_frames(frames(18.1));
  teleport(part("Rain_Zone"));
  h.run_frames(frames(13.1));
  EXPECT_TRUE(gm().thunder_strom->active_self());
  EXPECT_TRUE(gm().thundr_scrpt->active_self());
  EXPECT_FALSE(gm().Rain->active_self());
  h.run_frames(frames(10.6));
  EXPECT_TRUE(gm().Rain->active_self());
  EXPECT_LT(gm().VEHICOLLISION->TIME_WEATHER, 200.0f);
}

TEST_F(GameplaySceneTest, OnScreenControlsDriveTheVehicleOfTheCurrentMode) {
  play(10);
  const std::string buttons = "/Torq_Components/Torq_convas/ALL_Buttons_Torq/";
  EXPECT_TRUE(at(buttons + "Buttons_Mode").active_self());
  EXPECT_FALSE(at(buttons + "Wheel_Mode").active_self());
  hold(buttons + "Buttons_Mode/Gas", true);
  hold(buttons + "Buttons_Mode/Right", true);
  h.run_frames(frames(3.0));
  EXPECT_GT(driven().speed(), 10.0f);
  EXPECT_FLOAT_EQ(driven().steering(), 1.0f);
  hold(buttons + "Buttons_Mode/Gas", false);
  hold(buttons + "Buttons_Mode/Right", false);
  h.run_frames(1);
  EXPECT_FLOAT_EQ(driven().throttle(), 0.0f);
  EXPECT_FLOAT_EQ(driven().steering(), 0.0f);

  // Inputs set from elsewhere (the automation console) are left alone while no control is held.
  driven().set_throttle(0.5f);
  h.run_frames(5);
  EXPECT_FLOAT_EQ(driven().throttle(), 0.5f);

  // The control button moves to the steering wheel.
  EXPECT_TRUE(click(buttons + "Control_Mode"));
  h.run_frames(1);
  EXPECT_FALSE(at(buttons + "Buttons_Mode").active_self());
  EXPECT_TRUE(at(buttons + "Wheel_Mode").active_self());
  hold(buttons + "Wheel_Mode/Steering_Wheel/Wheel_Left", true);
  h.run_frames(1);
  EXPECT_FLOAT_EQ(driven().steering(), -1.0f);
}

// A gamepad drives in proportion: half the stick turns the wheels about half as far as full lock and opens
// half the throttle; a stick resting inside its dead zone drives nothing. The keyboard's steering eases in.
TEST_F(GameplaySceneTest, AnalogInputsSteerAndAccelerateInProportion) {
  play(10);
  auto& input = h.engine().service<engine::InputState>();
  const float lock = driven().max_steer_angle;
  GameObject& start = h.engine().create_object("Start");
  start.set_position(driven().object().position());
  start.set_rotation(driven().object().rotation());
  struct Case {
    const char* what;
    engine::InputState::Gamepad pad;
    float throttle, steering;
  };
  for (const Case& c : {Case{"half the stick up and right", {{0.5f, 0.5f}, 0.0f, 0.0f}, 0.5f, 0.5f},
                        Case{"full lock left", {{-1.0f, 0.0f}, 0.0f, 0.0f}, 0.0f, -1.0f},
                        Case{"the right trigger half in", {{0.0f, 0.0f}, 0.0f, 0.5f}, 0.5f, 0.0f},
                        Case{"the left trigger backs", {{0.0f, 0.0f}, 1.0f, 0.0f}, -1.0f, 0.0f},
                        Case{"resting in the dead zone", {{0.05f, -0.06f}, 0.04f, 0.07f}, 0.0f, 0.0f}}) {
    input.set_gamepad(c.pad);
    // Back at the start and stopped, so the steering lock is the standing one.
    teleport(start, 1);
    h.run_frames(frames(1.0));
    EXPECT_NEAR(driven().throttle(), c.throttle, 0.06f) << c.what;
    EXPECT_NEAR(driven().steering(), c.steering, 0.06f) << c.what;
    EXPECT_NEAR(driven().steer_angle(), c.steering * lock, 0.1f * lock) << c.what;
  }
  input.set_gamepad({});
  h.run_frames(1);
  EXPECT_FLOAT_EQ(driven().steering(), 0.0f);

  // A held key turns the wheel over a quarter second instead of at once, and lets it come back.
  input.set_key("right", true);
  h.run_frames(frames(0.1));
  EXPECT_GT(driven().steering(), 0.2f);
  EXPECT_LT(driven().steering(), 0.6f);
  h.run_frames(frames(0.3));
  EXPECT_FLOAT_EQ(driven().steering(), 1.0f);
  input.set_key("right", false);
  h.run_frames(frames(0.3));
  EXPECT_FLOAT_EQ(driven().steering(), 0.0f);
}

// The minimap's line from the destination to the player is drawn by the minimap camera only; every other
// camera of the scene (driving, cut scenes, the finish's orbit) leaves it out.
TEST_F(GameplaySceneTest, OnlyTheMinimapCameraDrawsTheMinimapLine) {
  play(1);
  const GameObject& line = at("/Torq_Components/Minimap/Minimap_Line");
  int others = 0;
  for (const auto& camera : h.engine().find_components<engine::Camera>(true)) {
    const bool minimap = camera->object().name() == "Minimap_Camera";
    EXPECT_EQ(camera->draws_layer(line.layer()), minimap) << camera->object().path();
    EXPECT_TRUE(camera->draws_layer(0)) << camera->object().path();
    others += minimap ? 0 : 1;
  }
  EXPECT_GE(others, 3);
}

// The desktop keys reach the same controls as the fingers: Esc pauses and resumes, E swings the saw arm back
// into the tree while held, and keys do nothing to controls that are not on screen.
TEST_F(GameplaySceneTest, KeysPauseResumeAndSwingTheSawArm) {
  play(2);
  auto& input = h.engine().service<engine::InputState>();
  const auto tap = [&](const char* key) {
    input.set_key(key, true);
    h.run_frames(1);
    input.set_key(key, false);
    h.run_frames(1);
  };
  tap("escape");
  EXPECT_TRUE(gp().Pause_Panel->active_self()) << "one press pauses and does not resume at once";
  tap("escape");
  EXPECT_FALSE(gp().Pause_Panel->active_self());
  EXPECT_FLOAT_EQ(engine::Time::time_scale(), 1.0f);

  // The arm panel is hidden while driving: its keys press nothing.
  input.set_key("e", true);
  h.run_frames(2);
  input.set_key("e", false);
  EXPECT_FALSE(Saw_Controller::INS->isrotation_back);

  teleport(part("Tree_Stops/1"));
  ASSERT_TRUE(gm().excuvatr_controller_lvl3->active_self());
  input.set_key("e", true);
  h.run_frames(2);
  EXPECT_TRUE(Saw_Controller::INS->isrotation_back) << "held E is the held back button";
  auto& tree = *part("Trees_To_Cut/Tree_1").get_component<engine::Animator>();
  for (int i = 0; i < frames(6.0) && !tree.get_bool("tree"); ++i) h.run_frames(1);
  EXPECT_TRUE(tree.get_bool("tree"));
  input.set_key("e", false);
  h.run_frames(1);
  EXPECT_FALSE(Saw_Controller::INS->isrotation_back);
}

// The view button and V take the driving camera through its views, and the choice stays for the next level.
// A stage change still sets its own distance and height, in the chosen view; the tree-cutting camera hides
// the button with the other driving controls.
TEST_F(GameplaySceneTest, TheViewButtonCyclesTheCameraAndStageChangesStillSetItsDistance) {
  using View = engine::VehicleCamera::View;
  const std::string button = "/Torq_Components/Torq_convas/ALL_Buttons_Torq/Camera_View";
  auto& input = h.engine().service<engine::InputState>();
  play(8);
  const auto camera = [&] { return gm().torq_camera->get_component<engine::VehicleCamera>(); };
  EXPECT_EQ(camera()->view(), View::Chase);
  EXPECT_FALSE(h.prefs().has_key("camera_view")) << "nothing stored until the player picks a view";
  ASSERT_TRUE(click(button));
  EXPECT_EQ(camera()->view(), View::Far);
  input.set_key("v", true);
  h.run_frames(1);
  input.set_key("v", false);
  h.run_frames(1);
  EXPECT_EQ(camera()->view(), View::Close);
  ASSERT_TRUE(click(button));
  EXPECT_EQ(camera()->view(), View::Chase);
  ASSERT_TRUE(click(button));
  EXPECT_EQ(h.prefs().get_int("camera_view"), 1);

  // The woods: the stage change moves the camera out to 25 / 9; the far view shapes that.
  GameObject& truck = *gm().Vehicle_Selected;
  teleport(part("Stage_Trigger"));
  h.run_frames(frames(4.6));
  ASSERT_TRUE(truck.active_self());
  h.run_frames(frames(3.0));
  EXPECT_FLOAT_EQ(camera()->distance, 25.0f);
  EXPECT_FLOAT_EQ(camera()->height, 9.0f);
  EXPECT_EQ(camera()->view(), View::Far);
  const Vec3 rig = gm().torq_camera->position();
  EXPECT_NEAR(flat_distance(rig, truck.position()), 25.0f * 1.5f, 0.5f);
  EXPECT_NEAR(rig.y - truck.position().y, 9.0f * 1.8f, 0.5f);

  // The next level starts in the view the player left.
  play(2);
  EXPECT_EQ(camera()->view(), View::Far);
  teleport(part("Tree_Stops/1"));
  ASSERT_TRUE(gm().excuvatr_controller_lvl3->active_self());
  EXPECT_FALSE(at(button).active_in_hierarchy()) << "hidden while the tree-cutting camera shows";
  EXPECT_FALSE(gm().torq_camera->active_self());
}

TEST_F(GameplaySceneTest, ABrokenLevelFileShowsItsErrorInPlaceOfTheLevel) {
  const auto dir = engine::testing::make_scratch_dir("levels");
  for (int i = 0; i < content::kLevelCount; ++i)
    std::filesystem::copy_file(content::levels_dir() / content::level_file_name(i),
                               dir / content::level_file_name(i));
  auto broken = nlohmann::json::parse(engine::TextFile::read(dir / "level05.json"));
  broken["timer_seconds"] = "soon";
  engine::TextFile::write(dir / "level05.json", broken.dump(2));
  {
    const LevelsFolder moved(dir);
    play(5);
    h.run_frames(frames(2.0));
  }
  const auto errors = h.log().error_lines();
  ASSERT_EQ(errors.size(), 1u) << "one line for the file, then the level runs without errors";
  EXPECT_NE(errors[0].find("level05.json: timer_seconds: expected a number, got a string"), std::string::npos)
      << errors[0];
  GameObject& label = part("Load_Error");
  EXPECT_TRUE(label.active_in_hierarchy());
  EXPECT_NE(label.find_descendant("Message")->get_component<engine::Text>()->text().find("level05.json"),
            std::string::npos);
  h.log().clear();

  // The other levels still play.
  {
    const LevelsFolder moved(dir);
    play(1);
  }
  h.log().clear();
  hold("/Torq_Components/Torq_convas/ALL_Buttons_Torq/Buttons_Mode/Gas", true);
  h.run_frames(frames(2.0));
  EXPECT_GT(driven().speed(), 5.0f);
  std::filesystem::remove_all(dir);
}

// Loading the scene again reads only the level files that changed since they were last read, and a file that
// changed is read again, whether it was fixed or broken.
TEST_F(GameplaySceneTest, ALoadParsesOnlyTheLevelFilesThatChanged) {
  const auto dir = engine::testing::make_scratch_dir("levels");
  for (int i = 0; i < content::kLevelCount; ++i)
    std::filesystem::copy_file(content::levels_dir() / content::level_file_name(i),
                               dir / content::level_file_name(i));
  content::LevelCache& cache = content::LevelCache::shared();
  const LevelsFolder moved(dir);
  play(1);
  const auto after_first = cache.parse_count();
  play(2);
  EXPECT_EQ(cache.parse_count(), after_first) << "nothing changed";

  auto level = nlohmann::json::parse(engine::TextFile::read(dir / "level02.json"));
  const auto good = level;
  level["timer_seconds"] = "soon";
  engine::TextFile::write(dir / "level02.json", level.dump(2));
  h.log().clear();
  play(2);
  EXPECT_EQ(cache.parse_count(), after_first + 1);
  EXPECT_TRUE(part("Load_Error").active_in_hierarchy());
  ASSERT_FALSE(h.log().error_lines().empty());
  EXPECT_NE(h.log().error_lines()[0].find("level02.json: timer_seconds"), std::string::npos);

  engine::TextFile::write(dir / "level02.json", good.dump(2));
  h.log().clear();
  play(2);
  EXPECT_EQ(cache.parse_count(), after_first + 2);
  EXPECT_TRUE(h.log().error_lines().empty());
  std::filesystem::remove_all(dir);
}

namespace {

// What the scene holds, object by object: a change anywhere shows as a line that differs.
std::vector<std::string> scene_lines(engine::Engine& e) {
  std::vector<std::string> lines;
  for (const GameObject* o : e.all_objects()) {
    const Vec3 p = o->local_position();
    const engine::math::Quat q = o->local_rotation();
    const Vec3 s = o->local_scale();
    lines.push_back(fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {} {}", o->path(), o->tag(),
                                o->active_self(), o->component_count(), p.x, p.y, p.z, q.w, q.x, q.y, q.z,
                                s.x, s.y, s.z));
  }
  return lines;
}

// The first line where two scenes differ; empty when they are the same.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return a[i] + "\n  against\n" + b[i];
  return a.size() == b.size() ? std::string() : fmt::format("{} objects against {}", a.size(), b.size());
}

}  // namespace

// The first load of a process parses only the level it plays; the others are built from the levels' index,
// into the very scene their files build. A file changed since the index was written is parsed, and so is
// every file when the index cannot be read.
TEST_F(GameplaySceneTest, AFirstLoadParsesOnlyItsLevelAndTakesTheOthersFromTheIndex) {
  const auto dir = engine::testing::make_scratch_dir("levels");
  for (int i = 0; i < content::kLevelCount; ++i)
    std::filesystem::copy_file(content::levels_dir() / content::level_file_name(i),
                               dir / content::level_file_name(i));
  std::filesystem::copy_file(content::levels_dir() / content::LevelIndex::kFileName,
                             dir / content::LevelIndex::kFileName);
  content::LevelCache& cache = content::LevelCache::shared();
  const LevelsFolder moved(dir);
  const auto first_load = [&] {
    cache.clear();
    const auto before = cache.parse_count();
    h.prefs().set_int("level", 7);
    h.engine().load_scene_now(2);
    return cache.parse_count() - before;
  };

  EXPECT_EQ(first_load(), 1);
  const auto from_index = scene_lines(h.engine());
  for (int i = 0; i < content::kLevelCount; ++i) cache.get(i);
  h.engine().load_scene_now(2);
  EXPECT_EQ(first_difference(scene_lines(h.engine()), from_index), "") << "every file parsed";

  auto level = nlohmann::json::parse(engine::TextFile::read(dir / "level03.json"));
  const float moved_x = level["waypoints"][0][0].get<float>() + 5.0f;
  level["waypoints"][0][0] = moved_x;
  engine::TextFile::write(dir / "level03.json", level.dump(2));
  EXPECT_EQ(first_load(), 2) << "the level played and the one changed";
  auto levels = h.engine().find("Levels");
  ASSERT_TRUE(levels);
  EXPECT_FLOAT_EQ(levels->find_child("Level_03")->find_child("Waypoints")->child(0).position().x, moved_x);
  const auto changed = scene_lines(h.engine());

  engine::TextFile::write(dir / content::LevelIndex::kFileName, "{\"format\": 2, \"levels\": [");
  EXPECT_EQ(first_load(), content::kLevelCount);
  EXPECT_EQ(first_difference(scene_lines(h.engine()), changed), "");
  std::filesystem::remove_all(dir);
}
