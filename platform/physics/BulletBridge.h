#pragma once
// Bullet's headers, and conversions between its types and the engine's. Both use the same numbers for the
// same point and the same quaternion convention, so every conversion is a plain copy.

#include <btBulletDynamicsCommon.h>

#include "platform/math/MathUtil.h"

namespace engine {

inline btVector3 to_bullet(const math::Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion to_bullet(const math::Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform to_bullet(const math::Vec3& position, const math::Quat& rotation) {
  return btTransform(to_bullet(rotation), to_bullet(position));
}
inline math::Vec3 from_bullet(const btVector3& v) { return math::Vec3(v.x(), v.y(), v.z()); }
inline math::Quat from_bullet(const btQuaternion& q) { return math::Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace engine
