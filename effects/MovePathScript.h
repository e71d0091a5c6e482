#pragma once
// Moves a scenery object round an EditorPath at a constant speed, turning it smoothly to face where it goes.
// It heads for one waypoint at a time and takes the next once it comes within reach, wrapping to the first
// after the last.

#include <cstdint>
#include <string>

#include "effects/EditorPath.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

class MovePathScript : public engine::Behaviour {
  // Fields keep their declared order; access changes along the way.
 public:
  engine::Handle<EditorPath> PathFollow;
  std::int32_t currentWayPointID = 0;
  float speed = 0.0f;

 private:
  float reachDisance = 1.0f;

 public:
  float rotationSpeed = 5.0f;
  std::string pathName;  // a label for the scene; the follower does not read it

 private:
  engine::math::Vec3 last_position{0.0f};
  engine::math::Vec3 current_position{0.0f};  // where this frame's move starts

 public:
  void on_first_frame() override;
  void on_frame() override;
};
