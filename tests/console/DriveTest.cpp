// drive and teleport: the player's inputs reach whoever the player controls.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "app/MethodBindings.h"
#include "platform/vehicle/FootController.h"
#include "tests/support/Harness.h"
#include "tests/vehicle/Truck.h"

namespace haulroute::testing {
namespace {

using Json = nlohmann::ordered_json;
using engine::math::Vec3;

// The console is built from the engine and the bindings, so it must be declared after both. No
// scene is loaded and nothing is bound: each test makes the objects it needs.
struct Road : ::testing::Test {
  // Only for lines that get an answer: the optional is not checked, and a blank line or a comment
  // yields none.
  Json ask(const std::string& line) { return Json::parse(console.execute(line)->line); }

  engine::testing::Harness h;
  MethodBindings bindings;
  Console console{h.engine(), bindings};
};

TEST_F(Road, NobodyToDriveIsRefused) {
  EXPECT_EQ(ask("drive 1 0 0")["ok"], false);
  // With the destination in place, the refusal can only mean that there is no player to move.
  h.engine().create_object("Finish");
  EXPECT_EQ(ask("teleport /Finish")["ok"], false);
}

TEST_F(Road, DriveAndTeleportMoveThePlayerVehicle) {
  engine::Engine& e = h.engine();
  engine::testing::make_road(e);
  engine::CarController& truck = engine::testing::make_truck(e);
  engine::GameObject& finish = e.create_object("Finish");
  finish.set_position({3.0f, 0.5f, 120.0f});
  finish.set_euler_angles({0.0f, 90.0f, 0.0f});
  h.run_frames(2);

  // The arguments are throttle, steering and brake, in that order.
  const Json driven = ask("drive 0.5 -0.25 1");
  EXPECT_EQ(driven["target"], "/Truck");
  EXPECT_EQ(driven["kind"], "vehicle");
  EXPECT_FLOAT_EQ(truck.throttle(), 0.5f);
  EXPECT_FLOAT_EQ(truck.steering(), -0.25f);
  EXPECT_FLOAT_EQ(truck.brake(), 1.0f);

  auto body = truck.object().get_component<engine::RigidBody>();
  // A teleport must also stop the body; otherwise the truck would arrive still moving at 12 along
  // its old heading.
  body->set_velocity({0.0f, 0.0f, 12.0f});
  EXPECT_EQ(ask("teleport /Finish")["ok"], true);
  EXPECT_EQ(truck.object().position(), finish.position());
  EXPECT_NEAR(truck.object().euler_angles().y, 90.0f, 1e-3f);
  EXPECT_EQ(body->velocity(), Vec3(0.0f));
  EXPECT_EQ(ask("teleport /Nowhere")["ok"], false);
}

// Both a truck and a walker exist here; the enabled foot controller wins, and the truck must
// receive nothing.
TEST_F(Road, AWalkingCharacterTakesTheInputsOverTheVehicle) {
  engine::Engine& e = h.engine();
  engine::testing::make_road(e);
  engine::CarController& truck = engine::testing::make_truck(e);
  engine::GameObject& walker = e.create_object("Walker");
  walker.set_position({4.0f, 0.0f, 0.0f});
  auto& feet = walker.add_component<engine::FootController>();
  e.create_object("Digger").set_position({-6.0f, 0.0f, 30.0f});

  const Json driven = ask("drive 1 0.5 0");
  EXPECT_EQ(driven["target"], "/Walker");
  EXPECT_EQ(driven["kind"], "walker");
  EXPECT_FLOAT_EQ(feet.move(), 1.0f);
  EXPECT_FLOAT_EQ(feet.turn(), 0.5f);
  EXPECT_FLOAT_EQ(truck.throttle(), 0.0f);
  // The third argument overrides the first on foot: with the brake at 1, `move` drops to 0 despite
  // full throttle.
  ask("drive 1 0 1");
  EXPECT_FLOAT_EQ(feet.move(), 0.0f) << "a brake on foot stands still";

  ask("teleport /Digger");
  EXPECT_EQ(walker.position(), Vec3(-6.0f, 0.0f, 30.0f));

  // Disabling the controller is enough to hand the inputs back; the walker object itself stays.
  feet.set_enabled(false);
  EXPECT_EQ(ask("drive 1 0 0")["kind"], "vehicle") << "back in the truck";
}

}  // namespace
}  // namespace haulroute::testing
