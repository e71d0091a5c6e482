#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/math/MathUtil.h"

class btCompoundShape;
class btRigidBody;

namespace engine {

class PhysicsWorld;
struct BodyRecord;

enum class ForceKind {
  Force,           // newtons, over the next step
  Acceleration,    // metres per second squared over the next step, whatever the mass
  Impulse,         // newton seconds, at once
  VelocityChange,  // metres per second, at once, whatever the mass
};

// A simulated body. Its shape is made of the colliders on its object and on descendants that have no nearer
// RigidBody of their own. A dynamic body is moved by the simulation, which writes its pose back to the object
// after every step; a kinematic body is moved only by its object's transform (it pushes dynamic bodies and
// feels neither gravity nor forces). Sleeping is off, so the same inputs give the same results.
//
// Enabling the behaviour (or activating its object) puts the body into the world at its object's pose from
// the next physics step; disabling it takes the body and its colliders out at once and clears its velocities.
class RigidBody : public Behaviour {
 public:
  explicit RigidBody(float mass = 1.0f);
  ~RigidBody() override;

  float mass() const { return mass_; }
  // Above zero; other values are rejected with an error line.
  void set_mass(float mass);

  bool is_kinematic() const { return kinematic_; }
  void set_is_kinematic(bool kinematic);

  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool use_gravity);

  // No rotation from the simulation (the object's rotation may still be set).
  bool freeze_rotation() const { return freeze_rotation_; }
  void set_freeze_rotation(bool freeze);

  // Slowing per second: each step scales the velocity by 1 / (1 + drag * dt). Zero or more.
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);

  // Offset of the centre of mass from the object's origin, in the object's rotated frame, in metres.
  // A low centre of mass keeps a truck on its wheels.
  const math::Vec3& center_of_mass() const { return center_of_mass_; }
  void set_center_of_mass(const math::Vec3& offset);
  math::Vec3 world_center_of_mass() const;

  // World space, metres per second; angular velocity in radians per second about each world axis.
  math::Vec3 velocity() const;
  void set_velocity(const math::Vec3& velocity);
  math::Vec3 angular_velocity() const;
  void set_angular_velocity(const math::Vec3& velocity);

  // The object's world pose. Setting it moves body and object together (a teleport, not a sweep).
  math::Vec3 position() const;
  void set_position(const math::Vec3& position);
  math::Quat rotation() const;
  void set_rotation(const math::Quat& rotation);

  // Forces act on a dynamic body in the world; on others they do nothing. `Force` and `Acceleration` are
  // collected until the next step.
  void add_force(const math::Vec3& force, ForceKind kind = ForceKind::Force);
  // The force in the object's own frame.
  void add_relative_force(const math::Vec3& force, ForceKind kind = ForceKind::Force);
  void add_force_at_position(const math::Vec3& force, const math::Vec3& world_point,
                             ForceKind kind = ForceKind::Force);
  void add_torque(const math::Vec3& torque, ForceKind kind = ForceKind::Force);
  void add_relative_torque(const math::Vec3& torque, ForceKind kind = ForceKind::Force);

  // In the world's simulation now.
  bool in_world() const;

  // The Bullet body, for modules that build on it (vehicles). It lives as long as this component.
  btRigidBody* bullet_body() const { return body_.get(); }

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  btCompoundShape* bullet_shape() const { return compound_.get(); }
  bool dynamic_in_world() const;
  void reject(float value, const char* setting) const;
  void changed();

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool use_gravity_ = true;
  bool freeze_rotation_ = false;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  math::Vec3 center_of_mass_{0.0f};
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  PhysicsWorld* world_ = nullptr;
  BodyRecord* record_ = nullptr;  // set while registered with the world
};

}  // namespace engine
