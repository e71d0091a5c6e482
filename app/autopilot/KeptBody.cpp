/*
 * Remembers one object's id and body, so alternating between two objects searches every time.
 */
#include "app/autopilot/KeptBody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"

namespace haulroute {

engine::RigidBody* KeptBody::get(const engine::GameObject& object) {
  if (object.id() == object_)
    if (engine::RigidBody* body = body_.get(); body && !body->destroy_requested()) return body;
  // Also reached for an object without a body: null is never kept.
  ++searches_;
  body_ = object.get_component<engine::RigidBody>();
  object_ = object.id();
  return body_.get();
}

}  // namespace haulroute
