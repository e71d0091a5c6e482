#include "platform/core/Component.h"

#include <stdexcept>

#include "platform/core/GameObject.h"

namespace engine {

GameObject& Component::object() const {
  if (!object_) throw std::logic_error("component is not attached to an object");
  return *object_;
}

Handle<GameObject> Component::game_object() const { return Handle<GameObject>(object_); }

Engine& Component::engine() const { return object().engine(); }

}  // namespace engine
