#pragma once
// A firework piece: a physics object pushed by a constant force from the moment it becomes active. After its
// flight time it stops where it is and switches off the burst mesh object of its name, looked up over the
// whole scene. The push itself is scene data; the pieces differ only in flight time and mesh name.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/RigidBody.h"

class FireworkPiece : public engine::Behaviour {
 public:
  engine::Handle<engine::RigidBody> rig;
  engine::Handle<engine::ConstantForce> cf;
  // Declared for the scene; the flight does not use it.
  engine::Handle<engine::GameObject> IsKinematic;

  void on_first_frame() override;

  const engine::MethodTable& methods() const override;

  float flight_seconds() const { return flight_seconds_; }
  const std::string& mesh_name() const { return mesh_name_; }

 protected:
  FireworkPiece(float flight_seconds, std::string mesh_name);

 private:
  engine::Sequence Flight();

  float flight_seconds_;
  std::string mesh_name_;
};
