#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {

// A third-person camera rig: after every frame's updates it moves towards a point `distance` behind and
// `height` above the player vehicle (behind along the vehicle's heading, level with the ground) and looks at
// the vehicle. Game code may change the fields every frame.
class VehicleCamera : public Behaviour {
 public:
  float distance = 10.0f;
  float height = 4.0f;
  float look_height = 1.5f;  // the point looked at, above the vehicle's origin
  // How fast it closes the gap, per second; 0 keeps it exactly on the point. The same frames give the same
  // path.
  float follow_speed = 5.0f;
  // The camera's own size for the sphere cast that pulls it in front of whatever lies between it and the
  // vehicle (0: no cast).
  float collision_radius = 0.4f;
  // Followed instead of the player vehicle when set.
  Handle<GameObject> target;

  // Jump straight onto the follow point at the next update (after a teleport or a scene cut).
  void snap() { placed_ = false; }

  void on_enable() override;
  void on_after_frame() override;
  // Follows now when it has not yet followed since it was switched on or snapped.
  void place_if_new() {
    if (!placed_) follow();
  }

 private:
  void follow();

  bool placed_ = false;
  Handle<GameObject> followed_;
  math::Vec3 behind_{0.0f, 0.0f, -1.0f};
};

}  // namespace engine
