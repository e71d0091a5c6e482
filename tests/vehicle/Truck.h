#pragma once
// A truck on a long road for vehicle tests.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "tests/physics/Scenery.h"

namespace engine::testing {

// A 4 km road along +z whose surface passes through the origin, tilted downhill towards +z by `slope`
// degrees.
inline GameObject& make_road(Engine& e, float slope = 0.0f) {
  GameObject& road = e.create_object("Road");
  road.set_euler_angles({slope, 0.0f, 0.0f});
  road.add_component<BoxCollider>(math::Vec3(400.0f, 1.0f, 4000.0f), math::Vec3(0.0f, -0.5f, 1500.0f));
  return road;
}

// The default six-wheeled truck standing on the road at `position`, turned by `yaw` degrees and tilted like a
// road of the given slope.
inline CarController& make_truck(Engine& e, const math::Vec3& position = math::Vec3(0.0f), float yaw = 0.0f,
                                 float slope = 0.0f, const std::string& name = "Truck") {
  GameObject& truck = e.create_object(name);
  truck.set_euler_angles({slope, yaw, 0.0f});
  truck.set_position(position + truck.up() * 0.45f);
  truck.add_component<RigidBody>();
  truck.add_component<BoxCollider>(math::Vec3(2.5f, 1.6f, 7.0f), math::Vec3(0.0f, 1.3f, -0.2f));
  return truck.add_component<CarController>();
}

}  // namespace engine::testing
