/*
 * Leads from a component to its object and engine; unattached, game_object() wraps a null pointer,
 * while engine() throws through object().
 */
#include "platform/core/Component.h"

#include <stdexcept>

#include "platform/core/GameObject.h"

namespace engine {

void Component::not_attached() { throw std::logic_error("component is not attached to an object"); }

Handle<GameObject> Component::game_object() const { return Handle<GameObject>(object_); }

Engine& Component::engine() const { return object().engine(); }

}  // namespace engine
