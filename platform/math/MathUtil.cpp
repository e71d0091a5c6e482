#include "platform/math/MathUtil.h"

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/norm.hpp>

namespace engine::math {

namespace {
// The turn about an axis already of length one.
Quat turn_about(float degrees, const Vec3& unit_axis) {
  return glm::angleAxis(degrees * kDegToRad, unit_axis);
}
}  // namespace

Quat angle_axis(float degrees, const Vec3& axis) { return turn_about(degrees, glm::normalize(axis)); }

Quat euler(float x, float y, float z) {
  // The world's axes: normalising one gives it back to the bit, so it is left out.
  return turn_about(y, kUp) * turn_about(x, kRight) * turn_about(z, kForward);
}

Quat euler(const Vec3& degrees) { return euler(degrees.x, degrees.y, degrees.z); }

float wrap_degrees(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // fmod of a tiny negative number can round up to exactly 360.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 euler_angles(const Quat& q) {
  // m[c][r] is row r, column c of Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: roll and yaw share one axis; keep roll at 0.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  auto deg = [](float rad) {
    float d = wrap_degrees(rad * kRadToDeg);
    // Snap values that round-trip to a hair under a whole degree (359.99997 -> 0).
    const float nearest = std::round(d);
    if (std::abs(d - nearest) < 1e-4f) d = wrap_degrees(nearest);
    return d;
  };
  return {deg(x), deg(y), deg(z)};
}

Quat rotate_local(const Quat& q, const Vec3& axis, float degrees) { return q * angle_axis(degrees, axis); }

Quat look_rotation(const Vec3& forward, const Vec3& up) {
  if (glm::length2(forward) < 1e-12f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  const Vec3 f = glm::normalize(forward);
  Vec3 u = up;
  if (glm::length2(glm::cross(u, f)) < 1e-10f) u = std::abs(f.z) < 0.9f ? kForward : kRight;
  return glm::quatLookAtLH(f, u);
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= max_delta || len == 0.0f) return target;
  return current + d / len * max_delta;
}

float move_towards(float current, float target, float max_delta) {
  if (std::abs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

float distance(const Vec3& a, const Vec3& b) { return glm::distance(a, b); }

float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace engine::math
