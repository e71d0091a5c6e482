#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace engine {

class Engine;
class GameObject;

// Something attached to a scene object: a behaviour, a collider, a renderer...
class Component : public Object {
 public:
  Component() = default;

  // Throws std::logic_error when not attached. Asked all the time, so it stays inline.
  GameObject& object() const {
    if (!object_) not_attached();
    return *object_;
  }
  Handle<GameObject> game_object() const;
  Engine& engine() const;
  bool attached() const { return object_ != nullptr; }

 private:
  [[noreturn]] static void not_attached();
  friend class GameObject;  // a component's owner, and its destroy mark, are set only by its object
  GameObject* object_ = nullptr;
};

}  // namespace engine
