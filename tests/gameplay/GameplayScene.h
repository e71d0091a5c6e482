#pragma once
// A small gameplay scene for scenario tests. The boot scene brings the ad facade (with its recording manager)
// and analytics, already started; then "Game_Play" is built with the level controller, the outcome panels,
// two trucks, a level root and a start pose per level index, the cut scenes, sounds, light and skyboxes that
// the gameplay classes reach, and a guide line with a few route points. Contacts are real: a test drops a
// tagged volume onto the driven truck and runs a frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "effects/Rotation.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/Line_Controll.h"
#include "gameplay/Timer.h"
#include "gameplay/Vehicle_collision.h"
#include "gameplay/camera_angle.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "services/FireBaseInitializer.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "tests/ads/AdFacadeRig.h"
#include "tests/support/Harness.h"

namespace gameplay_testing {

using engine::GameObject;
using engine::math::Vec3;
using Object = engine::Handle<GameObject>;

inline constexpr int kLevelCount = 20;
inline constexpr int kTruckCount = 2;
inline constexpr int kTrailerCount = 6;
inline constexpr int kRoutePoints = 5;

// Where each level starts its truck, and where a stage change puts it back ("POSITION").
inline Vec3 start_position(int level) { return {20.0f * static_cast<float>(level), 0.0f, 0.0f}; }
inline float start_yaw(int level) { return 10.0f * static_cast<float>(level); }
inline Vec3 stage_position(int level) { return {20.0f * static_cast<float>(level), 0.0f, 300.0f}; }
// Points awarded for level n.
inline std::int32_t level_points(int level) { return 100 + 10 * level; }

// The objects of one built "Game_Play" scene.
struct GameplayScene {
  engine::Handle<Game_Manager> manager;
  engine::Handle<GP_Manager> outcome;
  engine::Handle<Line_Controll> line;
  engine::Handle<Timer> timer;
  std::vector<Object> route;  // the guide line's points as built

  Game_Manager& gm() const { return *manager; }
  GP_Manager& gp() const { return *outcome; }
  GameObject& truck(int index) const { return *gm().Vehicles[index]; }
  Vehicle_collision& handler(int index) const { return *truck(index).get_component<Vehicle_collision>(); }
  camera_angle& camera(int index) const { return *truck(index).get_component<camera_angle>(); }
  GameObject& trailer(int truck_index, int child) const {
    return handler(truck_index).Trailers->child(child);
  }
  engine::VehicleCamera& vehicle_camera() const {
    return *gm().torq_camera->get_component<engine::VehicleCamera>();
  }
  Rotation& orbit() const { return *gm().torq_camera->child(0).child(0).get_component<Rotation>(); }
  engine::Light& light() const { return *gm().Directional_l8t->get_component<engine::Light>(); }
};

// Timer start for the scene's countdown; none when unset.
struct SceneOptions {
  std::optional<float> timer_start;
};

inline engine::AudioSource& add_sound(GameObject& parent, const std::string& name) {
  GameObject& o = parent.create_child(name);
  auto& source = o.add_component<engine::AudioSource>(engine::AudioClip::create(name, 30.0f));
  source.set_play_on_awake(false);
  return source;
}

inline GameObject& add_object(engine::Engine& e, const std::string& name, bool active = true) {
  GameObject& o = e.create_object(name);
  o.set_active(active);
  return o;
}

// A cut scene: child 0 its camera, child 1 -> child 0 one copy of each truck (hidden).
inline GameObject& add_cut_scene(engine::Engine& e, const std::string& name, bool active) {
  GameObject& root = e.create_object(name);
  root.create_child(name + " camera");
  GameObject& copies = root.create_child(name + " trucks").create_child(name + " copies");
  for (int t = 0; t < kTruckCount; ++t)
    copies.create_child(name + " truck " + std::to_string(t)).set_active(false);
  root.set_active(active);
  return root;
}

// A truck the player can drive: body, collider, controller, camera values, contact handler, trailers.
inline GameObject& add_truck(engine::Engine& e, int index) {
  GameObject& truck = e.create_object("Truck " + std::to_string(index));
  truck.set_tag("Player");
  auto& body = truck.add_component<engine::RigidBody>();
  body.set_use_gravity(false);  // no road here: the truck stays where the level puts it
  truck.add_component<engine::BoxCollider>(Vec3(2.5f, 2.0f, 6.0f), Vec3(0.0f, 1.0f, 0.0f));
  truck.add_component<engine::CarController>();
  truck.add_component<camera_angle>();
  auto& handler = truck.add_component<Vehicle_collision>();
  GameObject& trailers = truck.create_child("Trailers");
  for (int t = 0; t < kTrailerCount; ++t)
    trailers.create_child("Trailer " + std::to_string(t)).set_active(false);
  handler.Trailers = trailers.handle();
  return truck;
}

// Builds "Game_Play" into `scene`.
inline void build_gameplay(engine::Engine& e, GameplayScene& scene, const SceneOptions& options) {
  // The controller comes first, so its first frame runs before those of the trucks it sets up.
  GameObject& control = e.create_object("Game Manager");
  auto& gm = control.add_component<Game_Manager>();
  auto& gp = control.add_component<GP_Manager>();
  scene.manager = gm;
  scene.outcome = gp;

  GameObject& rig = e.create_object("Vehicle Camera");
  rig.add_component<engine::VehicleCamera>();
  rig.create_child("Pivot").create_child("Orbit").add_component<Rotation>().set_enabled(false);
  gm.torq_camera = rig.handle();

  gm.Torq_convas = add_object(e, "Driving Canvas").handle();
  gm.excuvator_lvl1 = add_object(e, "Excavator", false).handle();
  gm.Fade_Image = add_object(e, "Fade Image", false).handle();
  gm.excuvatr_controller_lvl3 = add_object(e, "Arm Controls", false).handle();
  gm.Minimap = add_object(e, "Minimap").handle();
  gm.Finish_Particles = add_object(e, "Finish Particles", false).handle();
  gm.ALL_Buttons_Torq = add_object(e, "Driving Buttons").handle();

  for (int n = 0; n < kLevelCount; ++n) {
    GameObject& level = e.create_object("Level " + std::to_string(n));
    level.create_child("POSITION").set_position(stage_position(n));
    gm.Levels.push_back(level.handle());
    GameObject& start = e.create_object("Start " + std::to_string(n));
    start.set_position(start_position(n));
    start.set_euler_angles({0.0f, start_yaw(n), 0.0f});
    gm.Starting_point.push_back(start.handle());
  }
  for (int t = 0; t < kTruckCount; ++t) {
    GameObject& truck = add_truck(e, t);
    gm.Vehicles.push_back(truck.handle());
    gm.Trucks_Enginestarted.push_back(truck.get_component<engine::CarController>());
  }

  gm.Torq_Components = add_object(e, "Driving Components").handle();
  gm.TPS_Components = add_object(e, "On Foot Components").handle();
  gm.cut_scene_lvl1 = add_cut_scene(e, "Cut Scene Woods", false).handle();
  GameObject& sun = e.create_object("Directional Light");
  sun.add_component<engine::Light>();
  gm.Directional_l8t = sun.handle();
  gm.thunder_strom = add_object(e, "Thunder Storm", false).handle();
  gm.thundr_scrpt = add_object(e, "Thunder Script", false).handle();
  gm.Rain = add_object(e, "Rain", false).handle();
  gm.SNOW = add_object(e, "Snow", false).handle();
  gm.cut_scene_lvl5 = add_cut_scene(e, "Cut Scene Trailer 5", false).handle();
  gm.cut_scene_lvl5_2 = add_cut_scene(e, "Opening 5", true).handle();
  gm.cut_scene_lvl6 = add_cut_scene(e, "Cut Scene Trailer 6", false).handle();
  gm.cut_scene_lvl6_2 = add_cut_scene(e, "Opening 6", true).handle();
  gm.cut_scene_lvl4_2 = add_cut_scene(e, "Opening 4", true).handle();
  gm.cut_scene_lvl7 = add_cut_scene(e, "Opening 7", true).handle();
  gm.cut_scene_lvl8 = add_cut_scene(e, "Opening 8", true).handle();
  gm.n8t_skybox = engine::Material::create("Night Sky", "skybox");
  gm.SNOW_SKYBOX = engine::Material::create("Snow Sky", "skybox");

  GameObject& sounds = e.create_object("Sounds");
  gm.Turn_Left = add_sound(sounds, "Turn Left");
  gm.Turn_Right = add_sound(sounds, "Turn Right");
  gm.BRAKE_SOUND = add_sound(sounds, "Brake");
  gm.fire_crackers_sound = add_sound(sounds, "Fire Crackers");
  gm.TRAFFIC_COLLIDE = {add_sound(sounds, "Hit 0"), add_sound(sounds, "Hit 1")};
  gm.BG_Musics = {add_sound(sounds, "Music 0"), add_sound(sounds, "Music 1")};

  gm.Environmnt = add_object(e, "Environment", false).handle();
  gm.car1_lvl7 = add_object(e, "Car 1").handle();
  GameObject& car2 = e.create_object("Car 2");
  car2.set_position({0.0f, 0.0f, -500.0f});
  car2.add_component<engine::RigidBody>().set_use_gravity(false);
  auto& car2_drive = car2.add_component<engine::CarController>();
  car2_drive.set_enabled(false);
  car2_drive.set_engine_running(false);
  gm.car2_lvl7 = car2.handle();
  gm.arrow1 = add_object(e, "Arrow 1").handle();
  gm.arrow2 = add_object(e, "Arrow 2", false).handle();

  gp.Complete_Panel = add_object(e, "Complete Panel", false).handle();
  gp.Failed_Panel = add_object(e, "Failed Panel", false).handle();
  gp.Pause_Panel = add_object(e, "Pause Panel", false).handle();
  gp.victroy_effects = add_object(e, "Victory Effects", false).handle();
  for (int n = 0; n < kLevelCount; ++n) gp.Total_Points.push_back(level_points(n));
  gp.points_text = e.create_object("Points Text").add_component<engine::Text>();
  gp.Total_Points_text = e.create_object("Total Points Text").add_component<engine::Text>();

  GameObject& guide = e.create_object("Guide Line");
  guide.add_component<engine::LineRenderer>();
  auto& line = guide.add_component<Line_Controll>();
  engine::Array<Object> points;
  for (int k = 0; k < kRoutePoints; ++k) {
    GameObject& p = guide.create_child("Route " + std::to_string(k));
    p.set_position({0.0f, 0.0f, 50.0f * static_cast<float>(k)});
    points.push_back(p.handle());
  }
  scene.route = points;
  line.SetUpLine(Line_Controll::PointList(std::move(points)));
  scene.line = line;

  if (options.timer_start) {
    GameObject& clock = e.create_object("Timer");
    auto& timer = clock.add_component<Timer>();
    timer.totalTimeSec = *options.timer_start;
    timer.TimeText = clock.add_component<engine::Text>();
    scene.timer = timer;
  }
}

// Boots the ad facade and analytics, then loads levels into a fresh gameplay scene.
class GameplayTest : public ::testing::Test {
 protected:
  GameplayTest() {
    auto& sdk = h.engine().service<engine::AnalyticsSdk>();
    sdk.set_file_enabled(false);
    sdk.set_dependency_delay(0.0);
    ads_testing::prepare_game_ads(h.engine());
    h.load(0, "Loading", [](engine::Engine& e) {
      ads_testing::add_game_ad_facade(e);
      GameObject& analytics = e.create_object("Firebase");
      analytics.add_component<FirebaseAnalyticsHandler>();
      analytics.add_component<FireBaseInitializer>();
    });
    ads_testing::prepare_banner_views();
    h.run_seconds(ads_testing::kBannerViewsReady);
    ad_calls.mark();
    h.engine().scenes().add(1, "Main_Menu", [](engine::Engine& e) { e.create_object("Menu"); });
  }

  // A behaviour that throws does not stop the frame, so a scenario could pass over a swallowed error; a test
  // that expects error lines clears this.
  void TearDown() override {
    if (errors_are_failures) {
      EXPECT_EQ(h.log().error_lines(), std::vector<std::string>{});
    }
  }

  // Stores the menu's choice and loads "Game_Play"; its first frame has not run yet.
  void load_level(int level, int truck = 0, SceneOptions options = {}) {
    h.prefs().set_int("level", level);
    h.prefs().set_int("Vehicle_no", truck);
    h.load(2, "Game_Play", [this, options](engine::Engine& e) {
      s = GameplayScene{};
      build_gameplay(e, s, options);
    });
  }
  // Loads the level and runs frames until its set-up and the trucks' first frames are done and the driven
  // truck is in the physics world.
  void play_level(int level, int truck = 0, SceneOptions options = {}) {
    load_level(level, truck, options);
    h.run_frames(2);
  }

  // A tagged box on the truck: a trigger volume, or a solid collider. Contacts come with the next step.
  GameObject& drop_on_truck(const std::string& tag, bool trigger = true, int truck = 0) {
    GameObject& o = h.engine().create_object(tag + " volume");
    o.set_tag(tag);
    o.set_position(s.truck(truck).position());
    o.add_component<engine::BoxCollider>(Vec3(4.0f), Vec3(0.0f, 1.0f, 0.0f), trigger);
    return o;
  }

  // What the game asked of the ad layer since the boot scene, as the SDK saw it.
  std::vector<std::string> ad_requests() { return ad_calls.since_mark(); }
  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const auto& event : h.engine().service<engine::AnalyticsSdk>().events()) names.push_back(event.name);
    return names;
  }
  int frames(double seconds) { return static_cast<int>(seconds * 50.0 + 0.5); }

  engine::testing::Harness h;
  ads_testing::GameAdCalls ad_calls{h.engine().service<engine::MobileAdsSdk>()};
  GameplayScene s;
  bool errors_are_failures = true;
};

}  // namespace gameplay_testing
