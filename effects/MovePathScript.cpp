#include "effects/MovePathScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace math = engine::math;

void MovePathScript::on_first_frame() { last_position = object().position(); }

void MovePathScript::on_frame() {
  const float dt = engine::Time::delta_time();
  const math::Vec3 waypoint = PathFollow->path_objs[currentWayPointID]->position();
  current_position = object().position();
  // Measured before the move, so landing exactly on a waypoint takes it one frame later.
  const float distance = math::distance(current_position, waypoint);

  const math::Vec3 moved = math::move_towards(current_position, waypoint, dt * speed);
  // Standing on the waypoint there is no direction to face: keep the heading instead of turning towards
  // the world's forward. The turn starts from the rotation before the move, which moving leaves as it is.
  const math::Vec3 heading = waypoint - moved;
  if (heading != math::Vec3(0.0f)) {
    const math::Quat target = math::look_rotation(heading, math::kUp);
    object().set_position_and_rotation(moved, math::slerp(object().rotation(), target, dt * rotationSpeed));
  } else {
    object().set_position(moved);
  }

  if (distance <= reachDisance) ++currentWayPointID;
  if (currentWayPointID >= PathFollow->path_objs.Length()) currentWayPointID = 0;
}
