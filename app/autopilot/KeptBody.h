#pragma once
// An object's rigid body as GameObject::get_component<RigidBody>() finds it, kept between ticks. Components
// are only ever added behind the ones an object has, so a body found stays the object's first one while it
// lives and no destroy has been asked of it; the object's components are looked through again only when the
// object is another one or the kept body fails that test.

#include "platform/core/Handle.h"
#include "platform/core/ObjectId.h"

namespace engine {
class GameObject;
class RigidBody;
}  // namespace engine

namespace haulroute {

class KeptBody {
 public:
  // The body, or null when the object has none.
  engine::RigidBody* get(const engine::GameObject& object);
  // How many times the components were looked through (for tests).
  int searches() const { return searches_; }

 private:
  engine::ObjectId object_{};
  engine::Handle<engine::RigidBody> body_;
  int searches_ = 0;
};

}  // namespace haulroute
