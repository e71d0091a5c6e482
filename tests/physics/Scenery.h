#pragma once
// Small scene pieces for physics tests.

#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace engine::testing {

// A static box (a floor, a wall, a trigger volume).
inline GameObject& make_static_box(Engine& e, const std::string& name, const math::Vec3& position,
                                   const math::Vec3& size, bool trigger = false) {
  GameObject& o = e.create_object(name);
  o.set_position(position);
  o.add_component<BoxCollider>(size, math::Vec3(0.0f), trigger);
  return o;
}

// A 40 x 40 m floor whose top is at y = 0.
inline GameObject& make_floor(Engine& e) {
  return make_static_box(e, "Ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
}

// A dynamic box.
inline GameObject& make_crate(Engine& e, const std::string& name, const math::Vec3& position,
                              float mass = 1.0f, const math::Vec3& size = math::Vec3(1.0f)) {
  GameObject& o = e.create_object(name);
  o.set_position(position);
  o.add_component<RigidBody>(mass);
  o.add_component<BoxCollider>(size);
  return o;
}

}  // namespace engine::testing
