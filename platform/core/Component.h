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

  GameObject& object() const;
  Handle<GameObject> game_object() const;
  Engine& engine() const;
  bool attached() const { return object_ != nullptr; }

 private:
  friend class GameObject;  // a component's owner, and its destroy mark, are set only by its object
  GameObject* object_ = nullptr;
};

}  // namespace engine
