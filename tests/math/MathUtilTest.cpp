/*
 * Checks the rotation and movement helpers against figures worked out by hand. Rotations are
 * tested by turning a vector and by reading the angles back, so both directions of the conversion
 * are covered. Angles are in degrees, and a positive pitch tilts forward downward. The tests share
 * no state.
 */
#include "platform/math/MathUtil.h"

#include <gtest/gtest.h>

namespace m = engine::math;

namespace {

void expect_near(const m::Vec3& actual, const m::Vec3& expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

struct EulerCase {
  m::Vec3 euler;
  m::Vec3 vector;
  m::Vec3 rotated;
};

}  // namespace

TEST(MathEuler, RotatesVectorsAndReadsAnglesBack) {
  // Hand-computed with the matrix Ry * Rx * Rz.
  const EulerCase cases[] = {
      {{30, 0, 0}, {0, 0, 1}, {0, -0.5f, 0.866025f}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{30, 45, 0}, {0, 0, -40}, {-24.4949f, 20, -24.4949f}},
      {{10, 20, 30}, {0, 0, 1}, {0.3368f, -0.1736f, 0.9254f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    const m::Quat q = m::euler(c.euler);
    expect_near(q * c.vector, c.rotated);
    expect_near(m::euler_angles(q), c.euler);
    // The three turns about the world's axes, to the bit: saved games and replays hold figures made by it.
    EXPECT_EQ(q, m::angle_axis(c.euler.y, m::kUp) * m::angle_axis(c.euler.x, m::kRight) *
                     m::angle_axis(c.euler.z, m::kForward));
  }
}

TEST(MathEuler, ReadsBackInZeroTo360) {
  // Whole turns are removed: -10 comes back as 350 and 400 as 40. The range is half open, so 360
  // itself must come back as 0.
  const std::pair<m::Vec3, m::Vec3> cases[] = {
      {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}}, {{45, 0, 400}, {45, 0, 40}},
      {{0, 0, 0}, {0, 0, 0}},     {{0, 360, 0}, {0, 0, 0}},
  };
  for (const auto& [in, out] : cases) {
    const m::Vec3 back = m::euler_angles(m::euler(in));
    expect_near(back, out);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
}

TEST(MathEuler, StraightDownKeepsYaw) {
  // Pitch 90: yaw and roll share an axis; the yaw must still come back as set.
  const m::Quat q = m::euler(90, 30, 0);
  expect_near(q * m::Vec3(0, 0, 1), {0, -1, 0});
  const m::Vec3 back = m::euler_angles(q);
  EXPECT_NEAR(back.x, 90, 1e-2);
  // At pitch 90 many yaw and roll pairs give the same turn, so the turned x axis is compared, not
  // the numbers.
  expect_near(m::euler(back) * m::Vec3(1, 0, 0), q * m::Vec3(1, 0, 0));
}

TEST(MathLook, CameraLookingAtOriginTiltsDown) {
  const m::Quat q = m::look_rotation(m::Vec3(0, 0, 0) - m::Vec3(0, 10, -10));
  expect_near(m::euler_angles(q), {45, 0, 0});
  expect_near(q * m::kForward, glm::normalize(m::Vec3(0, -1, 1)));
}

TEST(MathLook, DegenerateDirections) {
  expect_near(m::euler_angles(m::look_rotation({0, 0, 0})), {0, 0, 0});
  // Not unit length and parallel to world up, so no heading follows from it; only the forward axis
  // is checked.
  const m::Quat down = m::look_rotation({0, -5, 0});
  expect_near(down * m::kForward, {0, -1, 0});
}

TEST(MathRotate, OwnAxisMultipliesOnTheRight) {
  const m::Quat yawed = m::euler(0, 90, 0);
  // Pitching about the own x axis after a yaw of 90 tilts the forward (now +x) downward.
  const m::Quat pitched = m::rotate_local(yawed, m::kRight, 30);
  // Cos 30 and -sin 30. Multiplying on the left would pitch about the world's x axis and leave
  // this forward, already +x, where it was.
  expect_near(pitched * m::kForward, {0.866025f, -0.5f, 0});
  expect_near(m::euler_angles(pitched), {30, 90, 0});
}

TEST(MathInterpolate, SlerpAndMoveTowards) {
  const m::Quat a = m::euler(0, 0, 0);
  const m::Quat b = m::euler(0, 90, 0);
  expect_near(m::euler_angles(m::slerp(a, b, 0.5f)), {0, 45, 0});
  // A fraction past 1 stops at the end: 2.0 gives 90 degrees, not 180.
  expect_near(m::euler_angles(m::slerp(a, b, 2.0f)), {0, 90, 0});

  expect_near(m::move_towards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  expect_near(m::move_towards({0, 0, 0}, {10, 0, 0}, 30), {10, 0, 0});
  EXPECT_FLOAT_EQ(m::move_towards(5.0f, 0.0f, 2.0f), 3.0f);
  // A step longer than the gap ends on the target: 5 towards 6 by 2 gives 6, not 7.
  EXPECT_FLOAT_EQ(m::move_towards(5.0f, 6.0f, 2.0f), 6.0f);
  EXPECT_FLOAT_EQ(m::distance({1, 2, 3}, {4, 6, 3}), 5.0f);
  EXPECT_FLOAT_EQ(m::kDegToRad, 0.017453292f);
}
