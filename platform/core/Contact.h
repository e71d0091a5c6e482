#pragma once

#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {

class Collider;
class GameObject;

// What a behaviour is told about the other party of a trigger overlap or a collision.
struct Contact {
  Handle<Collider> collider;  // the other party's collider
  Handle<GameObject> object;  // the other party's object (the one carrying that collider)
  math::Vec3 point{0.0f};     // a contact point in world space (collisions only)
  math::Vec3 normal{0.0f};    // contact normal pointing towards the receiver (collisions only)
  math::Vec3 relative_velocity{0.0f};
};

}  // namespace engine
