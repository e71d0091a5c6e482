/*
 * Connects a collider to the PhysicsWorld. Enabling looks the world up and registers; disabling or
 * destruction unregisters, and trigger or shape changes in between are passed on. Apart from
 * registering, the world is called only while world_ and record_ are both set, so the setters also
 * work on a collider that is not registered.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace engine {

Collider::~Collider() {
  if (world_ && record_) world_->unregister_collider(*this);
}

void Collider::set_is_trigger(bool trigger) {
  if (is_trigger_ == trigger) return;
  is_trigger_ = trigger;
  // true marks a trigger change; shape_changed passes false.
  if (world_ && record_) world_->collider_changed(*this, true);
}

Handle<RigidBody> Collider::attached_body() const {
  if (world_ && record_) return world_->body_of(*this);
  // Unregistered, the collider looks for the body through its object; detached, it returns an
  // empty handle.
  return attached() ? object().get_component_in_parent<RigidBody>() : Handle<RigidBody>();
}

bool Collider::in_world() const { return world_ && record_ && world_->collider_in_world(*this); }

void Collider::on_enable() {
  world_ = &engine().service<PhysicsWorld>();
  world_->register_collider(*this);
}

void Collider::on_disable() {
  if (world_ && record_) world_->unregister_collider(*this);
}

void Collider::shape_changed() {
  if (world_ && record_) world_->collider_changed(*this, false);
}

bool Collider::usable_length(float value, const char* setting) const {
  // Zero passes; negative, infinite and NaN lengths do not.
  if (std::isfinite(value) && value >= 0.0f) return true;
  Log::error(fmt::format("{} on '{}': {} {} is not a usable length; the old value stays", class_name(),
                         attached() ? object().path() : std::string("(detached)"), setting, value));
  return false;
}

bool Collider::usable_point(const math::Vec3& value, const char* setting) const {
  if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return true;
  Log::error(fmt::format("{} on '{}': {} ({}, {}, {}) is not a usable point; the old value stays",
                         class_name(), attached() ? object().path() : std::string("(detached)"), setting,
                         value.x, value.y, value.z));
  return false;
}

}  // namespace engine
