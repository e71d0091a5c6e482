/*
 * Keeps each object registered for its lifetime, which handles check.
 */
#include "platform/core/Object.h"

#include "platform/core/ObjectRegistry.h"

namespace engine {

Object::Object() : id_(ObjectRegistry::instance().add(this)) {}

Object::~Object() { ObjectRegistry::instance().remove(id_); }

}  // namespace engine
