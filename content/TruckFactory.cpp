#include "content/TruckFactory.h"

#include "behaviours/WheelSync.h"
#include "effects/offset.h"
#include "gameplay/Vehicle_collision.h"
#include "gameplay/camera_angle.h"
#include "gameplay/excuvator_collision.h"
#include "gameplay/excuvator_tyre.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/vehicle/CarController.h"

namespace content::play {

namespace {

using behaviours::WheelSync;

// Wheel models at the car controller's wheels; WheelSync moves them with the suspension.
void add_wheels(GameObject& vehicle, Palette& palette, bool visible) {
  auto& sync = vehicle.add_component<WheelSync>();
  const auto& car = *vehicle.get_component<engine::CarController>();
  auto rubber = palette.get("Tyre", Vec3(0.08f));
  for (int i = 0; i < car.wheels.Length(); ++i) {
    const float r = car.wheel_radius;
    GameObject& wheel =
        shape(vehicle, "Wheel_" + std::to_string(i), car.wheels[i].position - Vec3(0.0f, r, 0.0f),
              Vec3(0.45f, 2.0f * r, 2.0f * r), rubber, "sphere");
    wheel.set_active(visible);
    sync.wheels.push_back(wheel.handle());
  }
}

// Static wheel models for bodies without a controller (cut-scene copies, parked cars).
void static_wheels(GameObject& body, float half_width, float front, float rear, Palette& palette) {
  auto rubber = palette.get("Tyre", Vec3(0.08f));
  int n = 0;
  for (float z : {front, rear})
    for (float x : {-half_width, half_width})
      shape(body, "Wheel_" + std::to_string(n++), Vec3(x, 0.05f, z), Vec3(0.45f, 1.0f, 1.0f), rubber,
            "sphere");
}

}  // namespace

GameObject& truck_model(GameObject& parent, const std::string& name, const TruckEntry& truck_entry,
                        Palette& palette) {
  GameObject& model = parent.create_child(name);
  const Vec3 size = truck_entry.body_size;
  auto paint = palette.get(truck_entry.name + " Paint", Vec3(truck_entry.body_colour));
  auto trim = palette.get(truck_entry.name + " Trim", Vec3(truck_entry.cab_colour));
  auto steel = palette.get("Chassis Steel", Vec3(0.2f, 0.2f, 0.22f));
  shape(model, "Chassis", Vec3(0.0f, 0.55f, -0.2f), Vec3(size.x - 0.3f, 0.5f, size.z), steel);
  shape(model, "Cab", Vec3(0.0f, 1.75f, size.z * 0.5f - 1.2f), Vec3(size.x, size.y - 1.0f, 2.2f), paint);
  shape(model, "Windscreen", Vec3(0.0f, 2.3f, size.z * 0.5f - 0.05f), Vec3(size.x - 0.4f, 0.8f, 0.1f),
        palette.get("Glass", Vec3(0.35f, 0.55f, 0.7f)));
  shape(model, "Bed", Vec3(0.0f, 1.2f, -1.3f), Vec3(size.x, 0.8f, size.z - 2.8f), trim);
  return model;
}

GameObject& trailer_model(GameObject& parent, int index, Palette& palette) {
  GameObject& trailer = parent.create_child("Trailer_" + std::to_string(index));
  auto steel = palette.get("Chassis Steel", Vec3(0.2f, 0.2f, 0.22f));
  shape(trailer, "Frame", Vec3(0.0f, 0.7f, -8.5f), Vec3(2.4f, 0.4f, 10.0f), steel);
  static_wheels(trailer, 1.05f, -11.0f, -12.5f, palette);
  switch (index) {
    case 0: {  // logs from the woods
      auto wood = palette.get("Logs", Vec3(0.45f, 0.3f, 0.15f));
      for (int i = 0; i < 3; ++i)
        shape(trailer, "Log_" + std::to_string(i), Vec3(-0.7f + 0.7f * static_cast<float>(i), 1.4f, -8.5f),
              Vec3(0.7f, 0.7f, 9.5f), wood);
      break;
    }
    case 1:  // a container
      shape(trailer, "Container", Vec3(0.0f, 2.2f, -8.5f), Vec3(2.5f, 2.6f, 9.8f),
            palette.get("Container Blue", Vec3(0.15f, 0.3f, 0.6f)));
      break;
    case 2:  // a tank
      shape(trailer, "Tank", Vec3(0.0f, 2.0f, -8.5f), Vec3(2.3f, 2.2f, 9.6f),
            palette.get("Tank Silver", Vec3(0.75f, 0.77f, 0.8f)), "sphere");
      break;
    case 3:  // crates under a tarp, for the snow road
      shape(trailer, "Tarp", Vec3(0.0f, 1.9f, -8.5f), Vec3(2.5f, 2.0f, 9.6f),
            palette.get("Tarp Green", Vec3(0.2f, 0.4f, 0.25f)));
      break;
    case 4:  // a machine on a low loader
      shape(trailer, "Machine", Vec3(0.0f, 1.9f, -8.0f), Vec3(2.4f, 2.0f, 4.0f),
            palette.get("Machine Yellow", Vec3(0.95f, 0.75f, 0.1f)));
      break;
    default:  // a box van
      shape(trailer, "Van", Vec3(0.0f, 2.3f, -8.5f), Vec3(2.5f, 2.8f, 9.8f),
            palette.get("Van White", Vec3(0.92f, 0.92f, 0.9f)));
      break;
  }
  return trailer;
}

GameObject& drivable_truck(GameObject& parent, const TruckEntry& truck_entry, Palette& palette) {
  GameObject& truck = parent.create_child(truck_entry.name);
  truck.set_tag("Player");
  truck.add_component<engine::RigidBody>();
  truck.add_component<engine::BoxCollider>(Vec3(2.5f, 1.6f, 7.0f), Vec3(0.0f, 1.3f, -0.2f));
  truck.add_component<engine::CarController>();
  auto& camera = truck.add_component<camera_angle>();
  camera.camera_distance = truck_entry.camera_distance;
  camera.camera_height = truck_entry.camera_height;
  auto& handler = truck.add_component<Vehicle_collision>();
  truck_model(truck, "Model", truck_entry, palette);
  add_wheels(truck, palette, true);
  GameObject& trailers = truck.create_child("Trailers");
  for (int i = 0; i < kTrailerCount; ++i) trailer_model(trailers, i, palette).set_active(false);
  handler.Trailers = trailers.handle();
  return truck;
}

GameObject& car_model(GameObject& parent, const std::string& name, const Vec3& colour, Palette& palette) {
  GameObject& car = parent.create_child(name);
  auto paint = palette.get("Car Paint " + std::to_string(static_cast<int>(colour.r * 255.0f)) + "_" +
                               std::to_string(static_cast<int>(colour.g * 255.0f)) + "_" +
                               std::to_string(static_cast<int>(colour.b * 255.0f)),
                           colour);
  shape(car, "Body", Vec3(0.0f, 0.75f, 0.0f), Vec3(2.0f, 0.8f, 4.4f), paint);
  shape(car, "Roof", Vec3(0.0f, 1.45f, -0.3f), Vec3(1.8f, 0.6f, 2.2f), paint);
  static_wheels(car, 0.9f, 1.4f, -1.4f, palette);
  return car;
}

GameObject& drivable_car(GameObject& parent, const std::string& name, const Pose& pose, const Vec3& colour,
                         Palette& palette) {
  GameObject& car = parent.create_child(name);
  car.set_tag("Player");
  car.set_position(ground(pose.at, kRideHeight));
  car.set_rotation(yaw_rotation(pose.yaw));
  car.add_component<engine::RigidBody>();
  car.add_component<engine::BoxCollider>(Vec3(2.5f, 1.6f, 7.0f), Vec3(0.0f, 1.3f, -0.2f));
  car.add_component<engine::CarController>();
  car.add_component<Vehicle_collision>();
  GameObject& body = car_model(car, "Model", colour, palette);
  body.set_local_scale(Vec3(1.25f, 1.3f, 1.6f));
  add_wheels(car, palette, false);
  return car;
}

ExcavatorParts excavator_model(GameObject& excavator, Palette& palette) {
  auto yellow = palette.get("Excavator Yellow", Vec3(0.95f, 0.7f, 0.05f));
  auto dark = palette.get("Excavator Dark", Vec3(0.15f, 0.15f, 0.15f));
  ExcavatorParts parts;
  auto tracks = palette.get("Excavator Tracks", Vec3(0.25f, 0.25f, 0.25f));
  tracks->set_main_texture(engine::Texture::create("track_links", 32, 32));
  for (float side : {-1.0f, 1.0f}) {
    GameObject& track = shape(excavator, side < 0.0f ? "Track_L" : "Track_R", Vec3(1.3f * side, 0.4f, 0.0f),
                              Vec3(0.8f, 0.9f, 5.0f), tracks);
    track.add_component<offset>().set_enabled(false);
    (side < 0.0f ? parts.left_track : parts.right_track) = &track;
  }
  shape(excavator, "Body", Vec3(0.0f, 1.5f, -0.3f), Vec3(2.8f, 1.2f, 3.6f), yellow);
  shape(excavator, "Cab", Vec3(-0.6f, 2.6f, 0.6f), Vec3(1.3f, 1.3f, 1.5f), yellow);
  shape(excavator, "Counterweight", Vec3(0.0f, 1.7f, -2.2f), Vec3(2.8f, 1.0f, 0.8f), dark);
  return parts;
}

GameObject& drivable_excavator(GameObject& parent, const std::string& name, const Pose& pose,
                               Palette& palette) {
  GameObject& ex = parent.create_child(name);
  ex.set_tag("Player");
  ex.set_position(ground(pose.at, kRideHeight));
  ex.set_rotation(yaw_rotation(pose.yaw));
  ex.add_component<engine::RigidBody>();
  ex.add_component<engine::BoxCollider>(Vec3(2.8f, 1.6f, 5.0f), Vec3(0.0f, 1.3f, 0.0f));
  ex.add_component<engine::CarController>();
  ex.add_component<excuvator_collision>();
  ex.add_component<Vehicle_collision>();
  const ExcavatorParts parts = excavator_model(ex, palette);
  auto& tyre = ex.add_component<excuvator_tyre>();
  tyre.left = parts.left_track->handle();
  tyre.right = parts.right_track->handle();
  return ex;
}

}  // namespace content::play
