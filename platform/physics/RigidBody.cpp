/*
 * Wraps one Bullet body and its compound shape, and passes changes on to the physics world.
 * Setters for mass, kinematic state, gravity and centre of mass store the value and call
 * changed(), which reaches the world only while record_ is set; velocities and the rotation freeze
 * go straight to the Bullet body. Poses are read from the object. Forces and torques pass through
 * dynamic_in_world() first, so on a kinematic or unregistered body they are dropped, not kept for
 * later.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

// An unusable mass leaves mass_ at its default of 1, so the Bullet body is still built with a
// valid one. The body keeps a raw pointer to the compound, which is declared before it and
// therefore destroyed after it.
RigidBody::RigidBody(float mass) : compound_(std::make_unique<btCompoundShape>()) {
  set_mass(mass);
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), btVector3(0, 0, 0));
  body_ = std::make_unique<btRigidBody>(info);
}

// world_ stays set after a disable, so a body that is no longer registered still has to be
// forgotten by the world.
RigidBody::~RigidBody() {
  if (!world_) return;
  if (record_) world_->unregister_body(*this);
  world_->forget_body(*this);
}

void RigidBody::reject(float value, const char* setting) const {
  Log::error(fmt::format("RigidBody on '{}': {} {} is not usable; the old value stays",
                         attached() ? object().path() : std::string("(detached)"), setting, value));
}

void RigidBody::changed() {
  if (world_ && record_) world_->body_changed(*this);
}

void RigidBody::set_mass(float mass) {
  // Written as a negated test so that NaN is refused along with infinities, zero and negatives.
  if (!(std::isfinite(mass) && mass > 0.0f)) {
    reject(mass, "mass");
    return;
  }
  if (mass == mass_) return;
  mass_ = mass;
  changed();
}

void RigidBody::set_is_kinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  changed();
}

void RigidBody::set_use_gravity(bool use_gravity) {
  if (use_gravity == use_gravity_) return;
  use_gravity_ = use_gravity;
  changed();
}

void RigidBody::set_freeze_rotation(bool freeze) {
  freeze_rotation_ = freeze;
  body_->setAngularFactor(freeze ? 0.0f : 1.0f);
  // A zero angular factor only blocks later torques; spin the body already has must be cleared
  // here.
  if (freeze) body_->setAngularVelocity(btVector3(0, 0, 0));
}

void RigidBody::set_drag(float drag) {
  if (!(std::isfinite(drag) && drag >= 0.0f)) {
    reject(drag, "drag");
    return;
  }
  drag_ = drag;
}

void RigidBody::set_angular_drag(float drag) {
  if (!(std::isfinite(drag) && drag >= 0.0f)) {
    reject(drag, "angular drag");
    return;
  }
  angular_drag_ = drag;
}

void RigidBody::set_center_of_mass(const math::Vec3& offset) {
  if (!(std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z))) {
    // One bad component makes the sum infinite or NaN, so a single number is enough for the log.
    reject(offset.x + offset.y + offset.z, "centre of mass");
    return;
  }
  if (offset == center_of_mass_) return;
  center_of_mass_ = offset;
  changed();
}

math::Vec3 RigidBody::world_center_of_mass() const {
  // The offset is rotated but not scaled: (0, -1, 0) on an object at (5, 2, 0) rolled half a turn
  // about z gives (5, 3, 0).
  return object().position() + object().rotation() * center_of_mass_;
}

math::Vec3 RigidBody::velocity() const { return from_bullet(body_->getLinearVelocity()); }

void RigidBody::set_velocity(const math::Vec3& velocity) { body_->setLinearVelocity(to_bullet(velocity)); }

math::Vec3 RigidBody::angular_velocity() const { return from_bullet(body_->getAngularVelocity()); }

void RigidBody::set_angular_velocity(const math::Vec3& velocity) {
  // Bullet's setter ignores the angular factor, so it is applied here to keep a frozen body from
  // turning.
  body_->setAngularVelocity(to_bullet(velocity) * body_->getAngularFactor());
}

math::Vec3 RigidBody::position() const { return object().position(); }

void RigidBody::set_position(const math::Vec3& position) {
  object().set_position(position);
  // teleport() is given no pose, so the object must have moved before this call.
  if (world_ && record_) world_->teleport(*this);
}

math::Quat RigidBody::rotation() const { return object().rotation(); }

void RigidBody::set_rotation(const math::Quat& rotation) {
  object().set_rotation(rotation);
  if (world_ && record_) world_->teleport(*this);
}

bool RigidBody::in_world() const { return world_ && record_ && world_->body_in_world(*this); }

bool RigidBody::dynamic_in_world() const { return !kinematic_ && in_world(); }

void RigidBody::add_force(const math::Vec3& force, ForceKind kind) {
  if (!dynamic_in_world()) return;
  const btVector3 f = to_bullet(force);
  switch (kind) {
    case ForceKind::Force:
      body_->applyCentralForce(f);
      break;
    case ForceKind::Acceleration:
      body_->applyCentralForce(f * mass_);
      break;
    case ForceKind::Impulse:
      body_->applyCentralImpulse(f);
      break;
    case ForceKind::VelocityChange:
      // Bullet divides an impulse by the mass, so multiplying first cancels it: 2 m/s on 1500 kg
      // is an impulse of 3000, which adds 2 m/s.
      body_->applyCentralImpulse(f * mass_);
      break;
  }
}

void RigidBody::add_relative_force(const math::Vec3& force, ForceKind kind) {
  add_force(object().rotation() * force, kind);
}

void RigidBody::add_force_at_position(const math::Vec3& force, const math::Vec3& world_point,
                                      ForceKind kind) {
  if (!dynamic_in_world()) return;
  const btVector3 f = to_bullet(force);
  // Bullet expects the point relative to the centre of mass, in world axes.
  const btVector3 arm = to_bullet(world_point) - body_->getCenterOfMassPosition();
  switch (kind) {
    case ForceKind::Force:
      body_->applyForce(f, arm);
      break;
    case ForceKind::Acceleration:
      body_->applyForce(f * mass_, arm);
      break;
    case ForceKind::Impulse:
      body_->applyImpulse(f, arm);
      break;
    case ForceKind::VelocityChange:
      body_->applyImpulse(f * mass_, arm);
      break;
  }
}

void RigidBody::add_torque(const math::Vec3& torque, ForceKind kind) {
  if (!dynamic_in_world()) return;
  const btVector3 t = to_bullet(torque);
  switch (kind) {
    case ForceKind::Force:
      body_->applyTorque(t);
      break;
    case ForceKind::Impulse:
      body_->applyTorqueImpulse(t);
      break;
    // Inertia plays no part: 10 rad/s² with a fixed step of 0.02 s adds 0.2 rad/s.
    case ForceKind::Acceleration:
      // Spread over one step, like a force.
      body_->setAngularVelocity(body_->getAngularVelocity() +
                                t * engine().clock().fixed_delta * body_->getAngularFactor());
      break;
    case ForceKind::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
      break;
  }
}

void RigidBody::add_relative_torque(const math::Vec3& torque, ForceKind kind) {
  add_torque(object().rotation() * torque, kind);
}

void RigidBody::on_enable() {
  world_ = &engine().service<PhysicsWorld>();
  world_->register_body(*this);
}

void RigidBody::on_disable() {
  if (world_ && record_) world_->unregister_body(*this);
  // The Bullet body survives a disable, so without this its old motion and collected forces would
  // return on the next enable.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->clearForces();
}

}  // namespace engine
