#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;
struct ColliderRecord;

// A collision shape on a scene object. With a RigidBody on its object or an ancestor it is part of the
// nearest such body (a child collider of a truck moves with the truck); without one it is static and follows
// its object's transform. A trigger reports overlaps (trigger enter / stay / exit) instead of colliding. The
// behaviour's enabled flag switches the collider on and off. The object's scale applies to the shape.
//
// Contacts go to the enabled behaviours of the collider's own object and, when the collider is part of a body
// on another (ancestor) object, to that object's behaviours too. Contact::object is always the object
// carrying the other party's collider, so a trailer's collider is reported as the trailer, not as the truck.
//
// A collider whose body is disabled takes no part in the simulation until the body is enabled again.
class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool is_trigger() const { return is_trigger_; }
  // Switching ends the collider's current contacts without exit calls; overlaps start afresh.
  void set_is_trigger(bool trigger);

  // The body this collider is part of, or empty when it is static.
  Handle<RigidBody> attached_body() const;
  // Taking part in the simulation (from the first physics step after it was enabled).
  bool in_world() const;

  void on_enable() override;
  void on_disable() override;

 protected:
  Collider() = default;
  explicit Collider(bool is_trigger) : is_trigger_(is_trigger) {}

  // The shape at the object's scale, centred on shape_center(); nullptr when the settings cannot make one.
  virtual std::unique_ptr<btCollisionShape> make_shape(const math::Vec3& scale) const = 0;
  // The shape's centre in the object's local space.
  virtual math::Vec3 shape_center() const { return math::Vec3(0.0f); }
  // Subclasses call this when a dimension changes; the shape is rebuilt before the next step.
  void shape_changed();
  // True for a finite length >= 0; otherwise writes an error line naming the collider and the setting.
  bool usable_length(float value, const char* setting) const;
  bool usable_point(const math::Vec3& value, const char* setting) const;

 private:
  friend class PhysicsWorld;
  bool is_trigger_ = false;
  std::uint64_t order_ = 0;  // creation order in the world: the stable key that sorts contact pairs
  PhysicsWorld* world_ = nullptr;
  ColliderRecord* record_ = nullptr;  // set while registered with the world
};

}  // namespace engine
