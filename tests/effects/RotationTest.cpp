#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "effects/Rotation.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/InputState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// The finish of a level: the player's truck at (5, 0, 5) held still, and the orbit camera on the camera rig,
// above and behind it, looking down at 45 degrees.
class OrbitScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Rotation::isDrag = false;
    Rotation::isMousePressed = false;
    h.load(2, "Game_Play", [&](Engine& e) {
      // A parked truck of another level comes first but is inactive: the orbit picks the active one.
      truck(e, "Parked truck", {-50.0f, 0.0f, 0.0f}).set_active(false);
      truck(e, "Player truck", kTarget);
      auto& rig = e.create_object("torq_camera");
      camera = &rig.create_child("Pivot").create_child("Camera");
      camera->set_position(kTarget + math::Vec3(0.0f, camera_height, -10.0f));
      body = &camera->add_component<RigidBody>();
      body->set_is_kinematic(true);
      orbit = &camera->add_component<Rotation>();
    });
  }

  static GameObject& truck(Engine& e, const char* name, const math::Vec3& at) {
    auto& o = e.create_object(name);
    o.set_position(at);
    o.add_component<BoxCollider>(math::Vec3(2.5f, 3.0f, 8.0f));
    auto& b = o.add_component<RigidBody>();
    b.set_is_kinematic(true);
    o.add_component<CarController>();
    return o;
  }

  InputState& input() { return h.engine().service<InputState>(); }
  float yaw() const { return camera->euler_angles().y; }
  // Signed, so that a camera below its target reads negative.
  float pitch() const {
    const float p = camera->euler_angles().x;
    return p > 180.0f ? p - 360.0f : p;
  }
  // The camera must always sit on its sphere and look at the target.
  void expect_on_orbit() const {
    EXPECT_NEAR(math::distance(camera->position(), kTarget), 40.0f, 1e-3f);
    const math::Vec3 to_target = glm::normalize(kTarget - camera->position());
    EXPECT_NEAR(glm::dot(camera->forward(), to_target), 1.0f, 1e-5f);
  }

  // Mouse: press, then moves of (dx, dy) pixels, one per frame.
  void press_at(const math::Vec2& at) {
    input().set_mouse_position(at);
    input().set_mouse_button(0, true);
    h.run_frames(1);
  }
  void move_by(const math::Vec2& d) {
    input().set_mouse_position(input().mouse_position() + d);
    h.run_frames(1);
  }
  void release() {
    input().set_mouse_button(0, false);
    h.run_frames(1);
  }

  static constexpr math::Vec3 kTarget{5.0f, 0.0f, 5.0f};
  float camera_height = 10.0f;
  Harness h;
  GameObject* camera = nullptr;
  RigidBody* body = nullptr;
  Rotation* orbit = nullptr;
};

}  // namespace

TEST_F(OrbitScene, FirstFrameMovesTheCameraOntoItsOrbitAroundTheActiveTruck) {
  h.run_frames(1);
  EXPECT_NEAR(pitch(), 45.0f, 1e-3f);
  EXPECT_NEAR(yaw(), 0.0f, 1e-3f);
  expect_on_orbit();
  EXPECT_NEAR(camera->position().y, 40.0f * std::sin(45.0f * math::kDegToRad), 1e-3f);
  EXPECT_TRUE(body->freeze_rotation());
  EXPECT_TRUE(Rotation::instance == orbit);
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST_F(OrbitScene, WithoutADragItHoldsStillOrDriftsATenthOfADegreeAFrame) {
  h.run_frames(1);
  h.run_frames(50);
  EXPECT_NEAR(yaw(), 0.0f, 1e-3f) << "rotationSpeed 0";
  EXPECT_NEAR(pitch(), 45.0f, 1e-3f);

  orbit->rotationSpeed = 1.0f;
  h.run_frames(1);
  EXPECT_NEAR(yaw(), 0.1f, 1e-3f);
  h.run_frames(99);
  EXPECT_NEAR(yaw(), 10.0f, 1e-2f);
  EXPECT_NEAR(pitch(), 45.0f, 1e-3f) << "the drift turns yaw only";
  expect_on_orbit();
}

TEST_F(OrbitScene, MouseDragTurnsYawAndPitchUpwardLowersThePitch) {
  h.run_frames(1);
  press_at({400.0f, 300.0f});
  move_by({10.0f, 0.0f});
  EXPECT_TRUE(Rotation::isDrag);
  EXPECT_TRUE(Rotation::isMousePressed);
  EXPECT_NEAR(yaw(), 0.0f, 1e-3f) << "the first movement only starts the drag";

  // "Mouse X" is pixels x 0.1: yaw gains 250 x 0.02 = 5 degrees per axis unit, pitch 120 x 0.02 = 2.4.
  move_by({10.0f, 10.0f});
  EXPECT_NEAR(yaw(), 5.0f, 1e-3f);
  EXPECT_NEAR(pitch(), 42.6f, 1e-3f);
  move_by({-10.0f, -20.0f});
  EXPECT_NEAR(yaw(), 0.0f, 1e-3f);
  EXPECT_NEAR(pitch(), 47.4f, 1e-3f);
  expect_on_orbit();
}

TEST_F(OrbitScene, PitchStaysWithinItsLimitsWhateverTheDrag) {
  h.run_frames(1);
  press_at({400.0f, 300.0f});
  move_by({1.0f, 0.0f});
  float lowest = 90.0f, highest = -90.0f;
  for (int frame = 0; frame < 40; ++frame) {
    move_by({10.0f, frame < 20 ? 60.0f : -60.0f});
    lowest = std::min(lowest, pitch());
    highest = std::max(highest, pitch());
  }
  EXPECT_NEAR(lowest, -20.0f, 1e-3f);
  EXPECT_NEAR(highest, 80.0f, 1e-3f);
  // Yaw is free meanwhile: 40 moves of 10 pixels, 5 degrees each.
  EXPECT_NEAR(yaw(), 200.0f, 1e-2f);
  expect_on_orbit();
}

TEST(OrbitClampAngle, WrapsOnceThenClamps) {
  struct Case {
    float angle, expected;
  };
  const std::vector<Case> cases = {
      {400.0f, 40.0f}, {-370.0f, -10.0f}, {30.0f, 30.0f},  {-20.0f, -20.0f}, {-25.0f, -20.0f},
      {80.0f, 80.0f},  {95.0f, 80.0f},    {350.0f, 80.0f}, {800.0f, 80.0f},  {-900.0f, -20.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Rotation::ClampAngle(c.angle, -20.0f, 80.0f), c.expected) << c.angle;
}

TEST_F(OrbitScene, AShortReleaseEndsTheDragAtOnceALongOneOnTheNextCountingTick) {
  struct Case {
    math::Vec2 travel;
    int frames_still_dragging;
  };
  // Travel between press and release: 10 across and 2 down, 2 across and 10 down, 10 and 10.
  const std::vector<Case> cases = {{{10.0f, -2.0f}, 0}, {{2.0f, -10.0f}, 0}, {{10.0f, -10.0f}, 1}};
  h.run_frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.travel.x << ", " << c.travel.y);
    press_at({400.0f, 300.0f});
    move_by(c.travel * 0.5f);
    move_by(c.travel * 0.5f);
    ASSERT_TRUE(Rotation::isDrag);
    release();
    EXPECT_FALSE(Rotation::isMousePressed);
    EXPECT_EQ(Rotation::isDrag, c.frames_still_dragging > 0) << "right after the release";
    h.run_frames(1);  // 0.02 s later
    EXPECT_FALSE(Rotation::isDrag);
  }
}

TEST_F(OrbitScene, ANewDragCancelsTheCountingOfALongRelease) {
  h.run_frames(1);
  press_at({400.0f, 300.0f});
  move_by({20.0f, 20.0f});
  release();
  ASSERT_TRUE(Rotation::isDrag);
  // Pressed again and dragging before the counting tick: the camera follows every frame of the new drag.
  input().set_mouse_button(0, true);
  input().set_mouse_position(input().mouse_position() + math::Vec2(5.0f, 0.0f));
  h.run_frames(1);
  EXPECT_FALSE(orbit->is_invoking("StartCounting"));
  for (int frame = 1; frame <= 5; ++frame) {
    const float before = yaw();
    move_by({2.0f, 0.0f});
    EXPECT_NEAR(yaw() - before, 1.0f, 1e-3f) << frame;
  }
}

TEST_F(OrbitScene, OnAPhoneTheFirstFingerDragsAndASecondOneEndsTheDrag) {
  input().set_mobile_platform(true);
  h.run_frames(1);
  input().begin_touch(3, {400.0f, 300.0f});
  h.run_frames(1);
  input().move_touch(3, {410.0f, 300.0f});
  h.run_frames(1);
  ASSERT_TRUE(Rotation::isDrag);

  // Touch movement in pixels: 250 x 0.008 = 2 degrees of yaw per pixel, 120 x 0.008 = 0.96 of pitch.
  input().move_touch(3, {415.0f, 305.0f});
  h.run_frames(1);
  EXPECT_NEAR(yaw(), 10.0f, 1e-3f);
  EXPECT_NEAR(pitch(), 45.0f - 4.8f, 1e-3f);

  input().begin_touch(4, {100.0f, 100.0f});
  h.run_frames(1);
  EXPECT_FALSE(Rotation::isDrag);
  for (int frame = 0; frame < 5; ++frame) {
    input().move_touch(3, input().touch(0).position + math::Vec2(10.0f, 10.0f));
    h.run_frames(1);
  }
  EXPECT_NEAR(yaw(), 10.0f, 1e-3f) << "the first finger no longer turns the camera";
  EXPECT_NEAR(pitch(), 40.2f, 1e-3f);
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST_F(OrbitScene, OnAPhoneADragThatOutlivesTheFingerTurnsNothingAndLogsNothing) {
  input().set_mobile_platform(true);
  h.run_frames(1);
  input().begin_touch(3, {400.0f, 300.0f});
  h.run_frames(1);
  input().move_touch(3, {420.0f, 320.0f});
  h.run_frames(1);
  // At time scale 0 the counting tick of a long swipe never comes, so the drag flag stays on.
  Time::set_time_scale(0.0f);
  input().end_touch(3);
  h.run_frames(1);
  const float resting_yaw = yaw();
  h.run_frames(20);
  EXPECT_TRUE(Rotation::isDrag);
  EXPECT_EQ(yaw(), resting_yaw);
  EXPECT_TRUE(h.log().error_lines().empty());
}

class OrbitFromBelow : public OrbitScene {
 protected:
  void SetUp() override {
    camera_height = -10.0f * std::tan(10.0f * math::kDegToRad);
    OrbitScene::SetUp();
  }
};

TEST_F(OrbitFromBelow, ACameraLookingUpAtItsTargetKeepsItsPitch) {
  h.run_frames(10);
  EXPECT_NEAR(pitch(), -10.0f, 1e-3f) << "not thrown to the top limit";
  expect_on_orbit();
}
