#pragma once
// The gameplay scene as the game builds it, for scenario tests: a boot scene with the ad facade and analytics
// (as the loading scene leaves them), then "Game_Play" for a chosen level and truck. Helpers move the driven
// vehicle onto scene objects and drive it along the level's route like a patient player.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "content/GameplayScene.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "services/FireBaseInitializer.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "tests/support/Harness.h"

namespace content_testing {

using engine::GameObject;
using engine::math::Vec3;
using Object = engine::Handle<GameObject>;

class GameplaySceneTest : public ::testing::Test {
 protected:
  GameplaySceneTest() {
    auto& sdk = h.engine().service<engine::AnalyticsSdk>();
    sdk.set_file_enabled(false);
    sdk.set_dependency_delay(0.0);
    h.load(0, "Loading", [](engine::Engine& e) {
      GameObject& ads = e.create_object("Ads");
      auto& manager = ads.add_component<AdmobManager>();
      // Banner slots 0 and 1 at the top and bottom, slot 2 for the panels; one slot of each full-screen kind.
      manager._BannerAdUnit.resize(3);
      manager._BannerAdUnit[1]._AdPosition = engine::AdPosition::Bottom;
      manager._InterstitialAdUnit.resize(1);
      manager._RewardedAdUnit.resize(1);
      manager._RewardedInterstitalAdUnit.resize(1);
      auto& facade = ads.add_component<AdsController>();
      facade._admobManager = manager;
      // The countdown overlay of the facade's loading calls.
      GameObject& panel = ads.create_child("Loading_Ad_Panel");
      facade._LoadingAdStuff._Timer_Panel = panel.handle();
      facade._LoadingAdStuff._BackGround = ads.create_child("Loading_Ad_Background").handle();
      facade._LoadingAdStuff._CountdownDisplay = panel.add_component<engine::Text>();
      facade.BlackBackgroundImage = ads.create_child("Black_Background").handle();
      ads.keep_alive();
      GameObject& analytics = e.create_object("Firebase");
      analytics.add_component<FirebaseAnalyticsHandler>();
      analytics.add_component<FireBaseInitializer>();
      analytics.keep_alive();
    });
    h.run_frames(1);
    h.engine().scenes().add(1, "Main_Menu", [](engine::Engine& e) { e.create_object("Menu"); });
    h.engine().scenes().add(2, "Game_Play", build_gameplay_scene);
  }

  // A behaviour that throws does not stop the frame; here every error line fails the test unless the test
  // expects some and clears this.
  void TearDown() override {
    if (errors_are_failures) {
      EXPECT_EQ(h.log().error_lines(), std::vector<std::string>{});
    }
  }

  // Stores the menu's choice and loads "Game_Play", then runs its first frames.
  void play(int level, int truck = 0) {
    h.prefs().set_int("level", level);
    h.prefs().set_int("Vehicle_no", truck);
    h.engine().load_scene_now(2);
    h.run_frames(2);
  }

  Game_Manager& gm() { return *Game_Manager::_Instance; }
  GP_Manager& gp() { return *GP_Manager::_Instance; }
  GameObject& level_root() { return *gm().Levels[gm().Level_Number]; }
  // A child of the played level's root, by path ("Finish", "Tree_Stops/1").
  GameObject& part(const std::string& path) {
    GameObject* o = &level_root();
    std::size_t from = 0;
    while (from <= path.size()) {
      const std::size_t to = std::min(path.find('/', from), path.size());
      auto next = o->find_child(path.substr(from, to - from));
      if (!next) throw std::runtime_error("no " + path + " under " + level_root().name());
      o = next.get();
      from = to + 1;
    }
    return *o;
  }
  // An object by its path from a root of the loaded scenes: "/Canvas/Complete_Panel/Next".
  GameObject& at(const std::string& path) {
    GameObject* o = nullptr;
    std::size_t from = 1;
    while (from <= path.size()) {
      const std::size_t to = std::min(path.find('/', from), path.size());
      const std::string name = path.substr(from, to - from);
      GameObject* next = nullptr;
      if (!o) {
        for (GameObject* root : h.engine().roots())
          if (root->name() == name) next = root;
      } else if (auto child = o->find_child(name)) {
        next = child.get();
      }
      if (!next) throw std::runtime_error("no object at " + path);
      o = next;
      from = to + 1;
    }
    return *o;
  }
  // Presses (or lets go of) an on-screen control that is held.
  void hold(const std::string& path, bool down) {
    auto trigger = at(path).get_component<engine::EventTrigger>();
    ASSERT_TRUE(
        trigger->dispatch(down ? engine::PointerEventType::PointerDown : engine::PointerEventType::PointerUp))
        << path << " is not active";
  }
  bool click(const std::string& path) { return at(path).get_component<engine::Button>()->click(); }

  engine::VehicleRegistry& vehicles() { return h.engine().service<engine::VehicleRegistry>(); }
  engine::CarController& driven() { return *vehicles().player_vehicle(); }

  // Puts the driven vehicle on `target`'s pose, facing its way, and lets physics see it there.
  void teleport(const GameObject& target, int frames = 3) {
    auto& body = *driven().object().get_component<engine::RigidBody>();
    body.set_velocity(Vec3(0.0f));
    body.set_angular_velocity(Vec3(0.0f));
    body.set_rotation(target.rotation());
    body.set_position(Vec3(target.position().x, 0.45f, target.position().z));
    h.run_frames(frames);
  }

  // Drives the player's vehicle along the played level's waypoints at about 40 km/h until `done` holds or
  // `seconds` of game time have passed; returns whether `done` held. While no vehicle is driven, or the
  // driving controls are hidden (a cut scene), it waits.
  template <class Done>
  bool drive_route(double seconds, Done done) {
    std::vector<Vec3> route;
    for (GameObject* w : part("Waypoints").children()) route.push_back(w->position());
    std::size_t next = 0;
    for (int frame = 0; frame < frames(seconds); ++frame) {
      if (done()) return true;
      auto vehicle = vehicles().player_vehicle();
      if (vehicle && gm().Torq_Components->active_self()) {
        const GameObject& body = vehicle->object();
        const Vec3 at = body.position();
        // The first waypoint ahead that is far enough away to steer for.
        while (next + 1 < route.size() && (std::hypot(route[next].x - at.x, route[next].z - at.z) < 16.0f ||
                                           glm::dot(glm::vec2(route[next].x - at.x, route[next].z - at.z),
                                                    glm::vec2(route[next + 1].x - route[next].x,
                                                              route[next + 1].z - route[next].z)) < 0.0f))
          ++next;
        const Vec3 to = route[next] - at;
        const float wanted = std::atan2(to.x, to.z) * engine::math::kRadToDeg;
        const Vec3 f = body.forward();
        float error = wanted - std::atan2(f.x, f.z) * engine::math::kRadToDeg;
        while (error > 180.0f) error -= 360.0f;
        while (error < -180.0f) error += 360.0f;
        vehicle->set_steering(std::clamp(error / 20.0f, -1.0f, 1.0f));
        const float target_speed = std::abs(error) < 12.0f ? 40.0f : 25.0f;
        const float speed = vehicle->speed();
        vehicle->set_throttle(speed < target_speed - 3.0f ? 1.0f
                                                          : (speed > target_speed + 3.0f ? -0.3f : 0.2f));
      }
      h.run_frames(1);
    }
    return done();
  }

  int frames(double seconds) const { return static_cast<int>(seconds * 50.0 + 0.5); }

  engine::testing::Harness h;
  bool errors_are_failures = true;
};

}  // namespace content_testing
