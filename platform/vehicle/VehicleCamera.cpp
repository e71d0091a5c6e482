#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace engine {

VehicleCamera::ViewShape VehicleCamera::shape_of(View view) {
  switch (view) {
    case View::Far:
      return {1.5f, 1.8f};
    case View::Close:
      return {0.6f, 1.0f};
    case View::Chase:
      break;
  }
  return {1.0f, 1.0f};
}

std::string_view VehicleCamera::view_name(View view) {
  switch (view) {
    case View::Far:
      return "far";
    case View::Close:
      return "close";
    case View::Chase:
      break;
  }
  return "chase";
}

VehicleCamera::View VehicleCamera::next_view() {
  view_ = static_cast<View>((static_cast<int>(view_) + 1) % kViewCount);
  return view_;
}

void VehicleCamera::on_enable() {
  placed_ = false;
  engine().service<VehicleRegistry>().add_camera(*this);
}

void VehicleCamera::on_after_frame() { follow(); }

void VehicleCamera::follow() {
  Handle<GameObject> followed = target;
  // The car whose steering leads the look ahead: the player vehicle itself when that is what is followed.
  Handle<CarController> car;
  if (!followed) {
    if (Handle<CarController> vehicle = engine().service<VehicleRegistry>().player_vehicle()) {
      followed = vehicle->game_object();
      car = vehicle;
    }
  }
  GameObject* t = followed.get();
  if (!t) return;
  if (followed != followed_) {
    followed_ = followed;
    placed_ = false;
  }
  // Behind along the heading only, so the camera does not swing when the vehicle pitches; a vehicle pointing
  // straight up keeps the last heading.
  math::Vec3 heading = t->forward();
  heading.y = 0.0f;
  if (glm::length(heading) > 1e-3f) behind_ = -glm::normalize(heading);

  const float dt = Time::delta_time();
  if (!placed_) {
    lead_ = math::Vec3(0.0f);
  } else if (dt > 0.0f && look_ahead > 0.0f) {
    math::Vec3 velocity = (t->position() - last_position_) / dt;
    velocity.y = 0.0f;
    math::Vec3 wanted = velocity * look_ahead;
    if (!car) car = t->get_component<CarController>();
    if (car) {
      // Positive angles steer right: from +z towards +x.
      const float turn = glm::radians(car->steer_angle());
      const float c = std::cos(turn), s = std::sin(turn);
      wanted = math::Vec3(wanted.x * c + wanted.z * s, 0.0f, wanted.z * c - wanted.x * s);
    }
    const float length = glm::length(wanted);
    if (length > max_look_ahead) wanted *= std::max(max_look_ahead, 0.0f) / length;
    lead_ = math::lerp(lead_, wanted, 1.0f - std::exp(-look_ahead_speed * dt));
  }
  last_position_ = t->position();

  const math::Vec3 goal = t->position() + behind_ * view_distance() + math::kUp * view_height();
  const math::Vec3 focus = t->position() + math::kUp * look_height;
  GameObject& rig = object();
  math::Vec3 at = goal;
  if (placed_ && follow_speed > 0.0f)
    at = math::lerp(rig.position(), goal, 1.0f - std::exp(-follow_speed * dt));
  placed_ = true;
  // Pulled in along a sphere cast from the point looked at, so the camera never ends inside a wall, a
  // building or a hill, and its near plane stays clear of them.
  const math::Vec3 out = at - focus;
  const float reach = glm::length(out);
  if (reach > 1e-3f && collision_radius > 0.0f)
    if (auto* physics = engine().find_service<PhysicsWorld>())
      if (auto hit = physics->sphere_cast(focus, out, collision_radius, reach, t))
        at = focus + out / reach * std::max(hit->distance - 0.05f, 0.0f);
  rig.set_position(at);
  rig.look_at(focus + lead_);
}

}  // namespace engine
