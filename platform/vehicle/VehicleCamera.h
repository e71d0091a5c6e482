#pragma once

#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace engine {

// A third-person camera rig: after every frame's updates it moves towards a point `distance` behind and
// `height` above the player vehicle (behind along the vehicle's heading, level with the ground) and looks at
// the vehicle, or a little ahead of it when it moves, so that the road ahead is in the picture. Game code may
// change the fields every frame.
//
// The player picks between a few views of the chase (see View). A view shapes `distance` and `height` rather
// than replacing them, so whatever game code sets them to (a trailer hooked up moves the camera out) holds
// in every view, and the sphere cast keeps every view out of the geometry.
class VehicleCamera : public Behaviour {
 public:
  enum class View {
    Chase,  // `distance` behind and `height` above, as set
    Far,    // farther back and higher up: more of the road and of a long load
    Close,  // close behind at the same height, looking down over the load
  };
  static constexpr int kViewCount = 3;
  // How a view scales the rig's distance and height.
  struct ViewShape {
    float distance_scale;
    float height_scale;
  };
  static ViewShape shape_of(View view);
  // "chase", "far", "close".
  static std::string_view view_name(View view);

  float distance = 10.0f;
  float height = 4.0f;
  float look_height = 1.5f;  // the point looked at, above the vehicle's origin
  // How fast it closes the gap, per second; 0 keeps it exactly on the point. The same frames give the same
  // path.
  float follow_speed = 5.0f;
  // The camera's own size for the sphere cast that pulls it in front of whatever lies between it and the
  // vehicle (0: no cast).
  float collision_radius = 0.4f;
  // The point looked at leads the vehicle by this many seconds of its ground velocity, turned further by the
  // steering angle of its wheels, and never by more than `max_look_ahead` metres. It eases towards that lead
  // at `look_ahead_speed` per second, so a bump or a swerve does not jolt the picture (0: no lead).
  float look_ahead = 0.3f;
  float max_look_ahead = 5.0f;
  float look_ahead_speed = 1.5f;
  // Followed instead of the player vehicle when set.
  Handle<GameObject> target;

  View view() const { return view_; }
  // The camera glides to the new view as it does to a new distance.
  void set_view(View view) { view_ = view; }
  // Moves on to the next view, after the last back to the first, and answers it.
  View next_view();
  // The distance and height the rig goes to now: `distance` and `height` shaped by the view.
  float view_distance() const { return distance * shape_of(view_).distance_scale; }
  float view_height() const { return height * shape_of(view_).height_scale; }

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
  View view_ = View::Chase;
  Handle<GameObject> followed_;
  math::Vec3 behind_{0.0f, 0.0f, -1.0f};
  math::Vec3 last_position_{0.0f};  // of the followed object, at the last follow
  math::Vec3 lead_{0.0f};           // where the point looked at is, from the vehicle
};

}  // namespace engine
