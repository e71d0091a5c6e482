/*
 * Keeps the force on the physics world's list from enabling until disabling or destruction.
 */
#include "platform/physics/ConstantForce.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

ConstantForce::~ConstantForce() {
  // The list holds raw pointers, so none may outlive this; after on_disable nothing is left to
  // erase.
  if (world_) world_->remove_constant_force(*this);
}

void ConstantForce::on_enable() {
  world_ = &engine().service<PhysicsWorld>();
  world_->add_constant_force(*this);
}

void ConstantForce::on_disable() {
  if (world_) world_->remove_constant_force(*this);
}

}  // namespace engine
