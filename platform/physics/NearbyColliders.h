#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/StaticColliderGrid.h"

namespace engine {

class RigidBody;

// The solid colliders around a few short rays cast close together within one physics step (the wheels of one
// vehicle), gathered once for all of them by PhysicsWorld::gather_near() and tested by raycast_near() in
// place of the whole world. They hold only for the step they were gathered in: nothing moves during a step,
// and after it the world has.
class NearbyColliders {
 private:
  friend class PhysicsWorld;

  // The static colliders whose padded bounds meet the box: boxes, which a ray tests exactly at once, and
  // the other shapes, which it tests only where it meets their bounds (as the whole world's grid offers
  // them).
  std::vector<const btCollisionObject*> boxes_;
  std::vector<StaticColliderGrid::Entry> others_;
  std::vector<const btCollisionObject*> movers_;  // movers the broadphase bounds in or near the box
  btVector3 low_{0.0f, 0.0f, 0.0f};               // the box every ray must lie in
  btVector3 high_{0.0f, 0.0f, 0.0f};
  const RigidBody* ignore_ = nullptr;
  std::int64_t step_ = -1;     // the step they were gathered in, or -1 for none
  std::uint64_t version_ = 0;  // of the world's ray sets when gathered
};

}  // namespace engine
