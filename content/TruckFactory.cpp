/*
 * Assembles vehicles and walkers as trees of game objects: a parent holds the behaviour and
 * physics, and children hold the renderers. The drivable builders set up the body, collider and
 * wheel controller first, then call the matching model builder for the looks, and finally hand
 * child handles to the components that animate or switch them. The wheel controller must be filled
 * in before the wheel models are made, since they copy its positions and radius. Models of one
 * kind share materials through the palette, except truck bodies, whose material belongs to the
 * catalogue truck.
 */
#include "content/TruckFactory.h"

#include "behaviours/WalkCycle.h"
#include "behaviours/WheelSpin.h"
#include "behaviours/WheelSync.h"
#include "content/TruckMaterials.h"
#include "content/VehicleModels.h"
#include "effects/offset.h"
#include "gameplay/Vehicle_collision.h"
#include "gameplay/camera_angle.h"
#include "gameplay/excuvator_collision.h"
#include "gameplay/excuvator_tyre.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ArtPalette.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/vehicle/CarController.h"

namespace content::play {

namespace {

using behaviours::WheelSync;

// Wheel models at the car controller's wheels; WheelSync moves them with the suspension.
void add_wheels(GameObject& vehicle, Palette& palette, bool visible) {
  // The vehicle must already have a CarController with its final wheels and radius: the pointer is
  // used unchecked, and later changes to the list would not add or remove models here.
  auto& sync = vehicle.add_component<WheelSync>();
  const auto& car = *vehicle.get_component<engine::CarController>();
  auto rubber = palette.get("Tyre", Vec3(0.08f));
  for (int i = 0; i < car.wheels.Length(); ++i) {
    const float r = car.wheel_radius;
    // The model starts one radius below the wheel's mounting point, and its size is the diameter:
    // a radius of 0.5 gives a drop of 0.5 and a height and length of 1.0.
    GameObject& wheel =
        shape(vehicle, "Wheel_" + std::to_string(i), car.wheels[i].position - Vec3(0.0f, r, 0.0f),
              Vec3(0.45f, 2.0f * r, 2.0f * r), rubber, "sphere");
    wheel.set_active(visible);
    // Pushed in the controller's order, so entry i here belongs to car.wheels[i].
    sync.wheels.push_back(wheel.handle());
  }
}

}  // namespace

std::shared_ptr<engine::Material> chassis_material(Palette& palette) {
  return palette.get("Chassis Steel", Vec3(engine::palette::kChassisSteel));
}

std::shared_ptr<engine::Material> detail_material(Palette& palette) {
  return palette.get("Vehicle Details", Vec3(1.0f));
}

std::shared_ptr<engine::Material> lamp_material(Palette& palette) {
  return palette.get("Vehicle Lamps", Vec3(1.0f), "unlit");
}

GameObject& truck_model(GameObject& parent, const std::string& name, const TruckEntry& truck_entry,
                        Palette& palette, bool with_wheels) {
  GameObject& model = parent.create_child(name);
  // The shape and the paint both come from this index, so an entry whose name is not in the
  // catalogue is drawn as the first truck.
  const std::size_t index = truck_index(truck_entry);
  auto& body = model.add_component<engine::Renderer>("truck", Vec3(1.0f));
  body.set_model(truck_parts(index, with_wheels));
  // The order is that of the model's slots: body, chassis, details, lamps. The body material comes
  // from the catalogue's shared set and not from the palette, which is how a paint chosen
  // elsewhere shows on this model.
  body.set_shared_materials({truck_body_material(index), chassis_material(palette), detail_material(palette),
                             lamp_material(palette)});
  return model;
}

GameObject& trailer_model(GameObject& parent, int index, Palette& palette, float hitch_z, bool drawbar) {
  GameObject& trailer = parent.create_child("Trailer_" + std::to_string(index));
  trailer.set_local_position(Vec3(0.0f, 0.0f, hitch_z));
  auto& body = trailer.add_component<engine::Renderer>("trailer", Vec3(1.0f));
  body.set_model(trailer_parts(index, drawbar, false));
  // Its wheels roll as it is towed.
  auto& spin = trailer.add_component<behaviours::WheelSpin>();
  // The roll is worked out from this radius, so it must be the one the wheels below are drawn
  // with, or they would seem to slide over the road.
  spin.radius = kTrailerWheelRadius;
  // The trailer's origin is level with the truck's, kRideHeight above the road, so this puts a
  // wheel's centre one radius above the road. A radius of 0.5 would give 0.05.
  const float axle_height = kTrailerWheelRadius - kRideHeight;
  int n = 0;
  // Each axle gets its left wheel and then its right, and the number runs on across axles: Wheel_0
  // and Wheel_1 on the first, Wheel_2 and Wheel_3 on the second.
  for (float z : trailer_axles(drawbar))
    for (float side : {-1.0f, 1.0f}) {
      GameObject& wheel = trailer.create_child("Wheel_" + std::to_string(n++));
      wheel.set_local_position(Vec3(side * kTrailerWheelX, axle_height, z));
      wheel
          .add_component<engine::Renderer>(
              "wheel", Vec3(kTrailerWheelWidth, 2.0f * kTrailerWheelRadius, 2.0f * kTrailerWheelRadius))
          .set_shared_material(detail_material(palette));
      spin.wheels.push_back(wheel.handle());
    }
  // A trailer has no paint of its own, so the detail material also fills the first slot, where a
  // truck has its body paint.
  body.set_shared_materials({detail_material(palette), chassis_material(palette), detail_material(palette),
                             lamp_material(palette)});
  return trailer;
}

GameObject& drivable_truck(GameObject& parent, const TruckEntry& truck_entry, Palette& palette) {
  GameObject& truck = parent.create_child(truck_entry.name);
  truck.set_tag("Player");
  truck.add_component<engine::RigidBody>();
  // The box is the same for every truck and does not follow the entry's body_size.
  truck.add_component<engine::BoxCollider>(Vec3(2.5f, 1.6f, 7.0f), Vec3(0.0f, 1.3f, -0.2f));
  auto& controller = truck.add_component<engine::CarController>();
  const std::size_t index = truck_index(truck_entry);
  // The controller's own wheels must go first, or this truck's layout would be added to them.
  controller.wheels.clear();
  for (const engine::WheelSetup& wheel : truck_wheel_setup(index)) controller.wheels.push_back(wheel);
  controller.wheel_radius = truck_entry.look.wheel_radius;
  auto& camera = truck.add_component<camera_angle>();
  camera.camera_distance = truck_entry.camera_distance;
  camera.camera_height = truck_entry.camera_height;
  auto& handler = truck.add_component<Vehicle_collision>();
  // Built without wheels because add_wheels makes them as separate objects that can move with the
  // suspension. That call has to come after the controller's wheels and radius are set above.
  truck_model(truck, "Model", truck_entry, palette, false);
  add_wheels(truck, palette, false);
  GameObject& trailers = truck.create_child("Trailers");
  // Every trailer is built up front and switched off, in index order, so child i of "Trailers" is
  // trailer i. All of them hang at the same hitch point, which depends on the truck.
  for (int i = 0; i < kTrailerCount; ++i)
    trailer_model(trailers, i, palette, truck_hitch_z(index), truck_tows_by_drawbar(index)).set_active(false);
  handler.Trailers = trailers.handle();
  return truck;
}

GameObject& car_model(GameObject& parent, const std::string& name, const Vec3& colour, Palette& palette,
                      CarBody body, bool with_wheels) {
  GameObject& car = parent.create_child(name);
  // The colour is part of the material's name, so cars of one colour ask for the same material.
  // Channels are cut to whole steps of 255: (0.5, 0.25, 1.0) gives "Car Paint 127_63_255", and
  // colours that differ by less than a step can end up with the same name.
  auto paint = palette.get("Car Paint " + std::to_string(static_cast<int>(colour.r * 255.0f)) + "_" +
                               std::to_string(static_cast<int>(colour.g * 255.0f)) + "_" +
                               std::to_string(static_cast<int>(colour.b * 255.0f)),
                           colour);
  auto& renderer = car.add_component<engine::Renderer>("car", Vec3(1.0f));
  renderer.set_model(car_parts(body, with_wheels));
  renderer.set_shared_materials(
      {paint, chassis_material(palette), detail_material(palette), lamp_material(palette)});
  return car;
}

GameObject& drivable_car(GameObject& parent, const std::string& name, const Pose& pose, const Vec3& colour,
                         Palette& palette, CarBody body) {
  GameObject& car = parent.create_child(name);
  car.set_tag("Player");
  car.set_position(ground(pose.at, kRideHeight));
  car.set_rotation(yaw_rotation(pose.yaw));
  car.add_component<engine::RigidBody>();
  const CarWheels wheels = car_wheels(body);
  car.add_component<engine::BoxCollider>(Vec3(1.9f, 1.3f, 4.5f), Vec3(0.0f, 0.6f, 0.0f));
  auto& controller = car.add_component<engine::CarController>();
  // Its own four wheels, mounted so that they hold it at the ride height.
  controller.wheels.clear();
  // The order is front left, front right, rear left, rear right. The first flag is set for wheels
  // ahead of the origin and the second for those behind it; a wheel at exactly z = 0 would get
  // neither. With a radius of 0.35 the mounting point is at 0.40, and add_wheels then starts the
  // model at 0.05.
  for (float z : {wheels.front, wheels.rear})
    for (float side : {-1.0f, 1.0f})
      controller.wheels.push_back({Vec3(side * wheels.x, wheels.radius + 0.05f, z), z > 0.0f, z < 0.0f});
  controller.wheel_radius = wheels.radius;
  car.add_component<Vehicle_collision>();
  GameObject& model = car_model(car, "Model", colour, palette, body, false);
  // The car model has its origin on the road while the drivable car's origin rides kRideHeight
  // above it, so the model is lowered by that much to meet the ground.
  model.set_local_position(Vec3(0.0f, -kRideHeight, 0.0f));
  add_wheels(car, palette, false);
  return car;
}

ExcavatorParts excavator_model(GameObject& excavator, Palette& palette, bool with_bucket_arm) {
  auto yellow = palette.get("Excavator Yellow", Vec3(engine::palette::kMachineYellow));
  ExcavatorParts parts;
  auto tracks = palette.get("Excavator Tracks", Vec3(0.25f, 0.25f, 0.25f));
  // The texture is set on the material that both tracks share, so they show the same links.
  tracks->set_main_texture(engine::Texture::create("track_links", 32, 32));
  // Side -1 is the left track at x = -1.3 and side 1 the right one at x = 1.3. Both passes always
  // run, so neither pointer in the result is null.
  for (float side : {-1.0f, 1.0f}) {
    GameObject& track = excavator.create_child(side < 0.0f ? "Track_L" : "Track_R");
    track.set_local_position(Vec3(1.3f * side, 0.0f, 0.0f));
    auto& renderer = track.add_component<engine::Renderer>("box", Vec3(1.0f));
    renderer.set_model(excavator_track_parts());
    renderer.set_shared_materials({tracks, chassis_material(palette), detail_material(palette)});
    // Added switched off: the track stays still until something enables the component.
    track.add_component<offset>().set_enabled(false);
    (side < 0.0f ? parts.left_track : parts.right_track) = &track;
  }
  GameObject& body = excavator.create_child("Body");
  auto& renderer = body.add_component<engine::Renderer>("excavator", Vec3(1.0f));
  renderer.set_model(excavator_body_parts());
  renderer.set_shared_materials({yellow, chassis_material(palette), detail_material(palette)});
  // The arm is not part of the returned struct; code that needs it has to find the child
  // "Bucket_Arm", which exists only when asked for here.
  if (with_bucket_arm) {
    GameObject& arm = excavator.create_child("Bucket_Arm");
    arm.set_local_position(Vec3(0.45f, 1.9f, 1.3f));
    auto& arm_renderer = arm.add_component<engine::Renderer>("arm", Vec3(1.0f));
    arm_renderer.set_model(excavator_bucket_arm_parts());
    arm_renderer.set_shared_materials({yellow, chassis_material(palette), detail_material(palette)});
  }
  return parts;
}

// Unlike the truck and the car, the excavator keeps the wheels its controller comes with, and no
// wheel models are added.
GameObject& drivable_excavator(GameObject& parent, const std::string& name, const Pose& pose,
                               Palette& palette, bool with_bucket_arm) {
  GameObject& ex = parent.create_child(name);
  ex.set_tag("Player");
  ex.set_position(ground(pose.at, kRideHeight));
  ex.set_rotation(yaw_rotation(pose.yaw));
  ex.add_component<engine::RigidBody>();
  ex.add_component<engine::BoxCollider>(Vec3(2.8f, 1.6f, 5.0f), Vec3(0.0f, 1.3f, 0.0f));
  // It drives on the controller's wheels; its tracks are what is seen of them.
  ex.add_component<engine::CarController>().wheels_drawn = false;
  ex.add_component<excuvator_collision>();
  ex.add_component<Vehicle_collision>();
  const ExcavatorParts parts = excavator_model(ex, palette, with_bucket_arm);
  // Needs the tracks, so it comes after excavator_model. It keeps handles, while the raw pointers
  // in parts are used only within this function.
  auto& tyre = ex.add_component<excuvator_tyre>();
  tyre.left = parts.left_track->handle();
  tyre.right = parts.right_track->handle();
  return ex;
}

GameObject& walker_model(GameObject& parent, const Vec4& clothes, Palette& palette,
                         const std::string& right_arm_name) {
  auto material = palette.get("Walker", Vec3(1.0f));
  // Places a limb's object at its joint, so that turning the object swings the limb from the hip
  // or shoulder and not about its middle.
  const auto part = [&](GameObject& at, const std::string& name, const Vec3& pivot,
                        const PartModelRef& model) -> GameObject& {
    GameObject& o = at.create_child(name);
    o.set_local_position(pivot);
    auto& renderer = o.add_component<engine::Renderer>("character", Vec3(1.0f));
    renderer.set_model(model);
    // One material fills all three slots and is the same for every walker; the colour of the
    // clothes goes into the torso and arm models instead.
    renderer.set_shared_materials({material, material, material});
    return o;
  };
  part(parent, "Body", Vec3(0.0f), walker_torso_parts(clothes));
  auto& cycle = parent.add_component<behaviours::WalkCycle>();
  cycle.left_leg = part(parent, "Leg_L", Vec3(-kWalkerHipX, kWalkerHipY, 0.0f), walker_leg_parts()).handle();
  cycle.right_leg = part(parent, "Leg_R", Vec3(kWalkerHipX, kWalkerHipY, 0.0f), walker_leg_parts()).handle();
  cycle.left_arm =
      part(parent, "Arm_L", Vec3(-kWalkerShoulderX, kWalkerShoulderY, 0.0f), walker_arm_parts(clothes))
          .handle();
  // The cycle holds the arm by handle, so it swings whatever name the caller gave it.
  cycle.right_arm =
      part(parent, right_arm_name, Vec3(kWalkerShoulderX, kWalkerShoulderY, 0.0f), walker_arm_parts(clothes))
          .handle();
  return parent;
}

}  // namespace content::play
