#pragma once
// Rotation and vector helpers with the game's conventions: left-handed, y up, z forward, x right.
// Euler angles are in degrees and applied z, then x, then y (matrix Ry * Rx * Rz).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// The degree-to-radian factor the game's formulas are written with.
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// Quaternion from Euler angles (degrees) about x, y and z.
Quat euler(const Vec3& degrees);
Quat euler(float x, float y, float z);

// Euler angles (degrees) of a rotation, each read back in [0, 360).
Vec3 euler_angles(const Quat& q);

// Wraps an angle in degrees into [0, 360).
float wrap_degrees(float degrees);

// Rotation about a world axis by an angle in degrees.
Quat angle_axis(float degrees, const Vec3& axis);

// Turns q about one of its own axes: the extra rotation multiplies on the right.
Quat rotate_local(const Quat& q, const Vec3& axis, float degrees);

// Rotation whose forward is `forward` and whose up leans towards `up`.
// A zero forward gives the identity; a forward parallel to `up` picks another up.
Quat look_rotation(const Vec3& forward, const Vec3& up = kUp);

// Spherical interpolation, t clamped to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);

// Moves `current` towards `target` by at most `max_delta`, never overshooting.
Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta);
float move_towards(float current, float target, float max_delta);

float distance(const Vec3& a, const Vec3& b);

// Linear interpolation, t clamped to [0, 1].
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);

}  // namespace engine::math
