// Offscreen frames of a simulated truck seen from cameras riding on it: its wheel meshes turn as the wheels
// roll, only the steered ones turn with the steering, and a machine on tracks draws none.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "tests/presenter/Offscreen.h"

namespace presenter::testing {
namespace {

using engine::math::Vec3;

class VehicleRender : public Offscreen {
 protected:
  // A truck on a plain floor, a box for its body, and two cameras riding on it side by side: the left half
  // of the picture looks at the front right wheel, the right half at the rear right one.
  engine::CarController& build() {
    engine::GameObject& floor = engine().create_object("Floor");
    floor.add_component<engine::BoxCollider>(Vec3(400.0f, 1.0f, 400.0f), Vec3(0.0f, -0.5f, 0.0f));
    engine::GameObject& slab = floor.create_child("Slab");
    slab.set_local_position({0.0f, -0.5f, 0.0f});
    slab.add_component<engine::Renderer>("box", Vec3(400.0f, 1.0f, 400.0f))
        .material()
        ->set_colour({0.5f, 0.55f, 0.5f, 1.0f});
    engine::GameObject& sun = engine().create_object("Sun");
    sun.set_local_euler_angles({50.0f, -30.0f, 0.0f});
    sun.add_component<engine::Light>(engine::LightType::Directional);

    engine::GameObject& truck = engine().create_object("Truck");
    truck.set_position({0.0f, 0.45f, 0.0f});
    truck.add_component<engine::RigidBody>();
    truck.add_component<engine::BoxCollider>(Vec3(2.5f, 1.6f, 7.0f), Vec3(0.0f, 1.3f, -0.2f));
    auto& car = truck.add_component<engine::CarController>();
    engine::GameObject& body = truck.create_child("Body");
    body.set_local_position({0.0f, 1.6f, -0.2f});
    body.add_component<engine::Renderer>("box", Vec3(2.4f, 1.6f, 7.0f))
        .material()
        ->set_colour({0.8f, 0.2f, 0.1f, 1.0f});
    for (int i = 0; i < 2; ++i) {
      const Vec3 wheel(1.05f, 0.05f, i == 0 ? 2.3f : -1.85f);
      engine::GameObject& eye = truck.create_child(i == 0 ? "Front_Eye" : "Rear_Eye");
      eye.set_local_position(wheel + Vec3(3.2f, 0.9f, 0.0f));
      eye.look_at(truck.transform_point(wheel));
      eye.add_component<engine::Camera>().set_viewport({0.5f * static_cast<float>(i), 0.0f, 0.5f, 1.0f});
    }
    return car;
  }

  static float turned_degrees(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
  }

  // Around the front wheel in the left view, the first rear wheel in the right one, the body above.
  static constexpr Region kFrontWheel{47, 62, 103, 118};
  static constexpr Region kRearWheel{177, 62, 233, 118};
  static constexpr Region kFrontBody{0, 0, 125, 25};
};

TEST_F(VehicleRender, WheelMeshesTurnAsTheWheelsRoll) {
  engine::CarController& car = build();
  h.run_seconds(1.0);
  const glm::quat before = car.wheel_rotation(0);
  const Pixels standing = draw(engine());

  // Roll a few metres, then stand still again, so the springs are where they were.
  car.set_throttle(1.0f);
  h.run_seconds(0.8);
  car.set_throttle(0.0f);
  car.set_brake(1.0f);
  h.run_seconds(2.0);
  ASSERT_LT(std::fabs(car.speed()), 0.5f);
  const float turned = std::fmod(turned_degrees(before, car.wheel_rotation(0)), 360.0f);
  ASSERT_GT(std::min(turned, 360.0f - turned), 20.0f) << "the wheel turned by a whole number of turns";
  const Pixels rolled = draw(engine());

  EXPECT_GT(changed_share(standing, rolled, kFrontWheel), 0.05f) << "the front wheel's tread and nuts moved";
  EXPECT_GT(changed_share(standing, rolled, kRearWheel), 0.05f) << "the rear wheel's too";
  EXPECT_LT(changed_share(standing, rolled, kFrontBody), 0.02f) << "the cameras ride with the truck";
}

TEST_F(VehicleRender, OnlyTheSteeredWheelsTurnWithTheSteering) {
  engine::CarController& car = build();
  h.run_seconds(1.0);
  const Pixels straight = draw(engine());
  car.set_brake(1.0f);
  car.set_steering(1.0f);
  h.run_seconds(1.0);
  ASSERT_GT(car.steer_angle(), 20.0f);
  const Pixels steered = draw(engine());
  EXPECT_GT(changed_share(straight, steered, kFrontWheel), 0.1f) << "the front wheel turned";
  EXPECT_LT(changed_share(straight, steered, kRearWheel), 0.02f) << "the rear wheel did not";
}

// A machine that rolls on unseen wheels (the excavator on its tracks) keeps its wheels but draws no tyres.
TEST_F(VehicleRender, UndrawnWheelsLeaveNoTyres) {
  engine::CarController& car = build();
  h.run_seconds(1.0);
  const Pixels with_tyres = draw(engine());
  const int instances = presenter().stats().instances;
  car.wheels_drawn = false;
  const Pixels without = draw(engine());
  // Each view draws the tyres in its sight: at least the one it looks at, at most all of them.
  const int tyres = instances - presenter().stats().instances;
  EXPECT_GE(tyres, 2) << "a tyre in each of two views";
  EXPECT_LE(tyres, 2 * car.wheel_count());
  EXPECT_GT(changed_share(with_tyres, without, kFrontWheel), 0.2f) << "the front tyre is still drawn";
  EXPECT_LT(changed_share(with_tyres, without, kFrontBody), 0.02f) << "only the tyres went";
}

}  // namespace
}  // namespace presenter::testing
