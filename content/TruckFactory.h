#pragma once
// The vehicles of the gameplay scene: the trucks the player drives (with their six trailers), models of them
// for the cut scenes, cars, and the excavators.

#include <memory>
#include <string>

#include "content/GameplayKit.h"
#include "content/TruckCatalog.h"
#include "content/VehicleModels.h"

namespace content::play {

inline constexpr int kTrailerCount = 6;
// Height of a vehicle's origin above the road when it stands on its springs.
inline constexpr float kRideHeight = 0.45f;

// The shared materials of the vehicle models' chassis, detail and lamp slots.
std::shared_ptr<engine::Material> chassis_material(Palette& palette);
std::shared_ptr<engine::Material> detail_material(Palette& palette);
std::shared_ptr<engine::Material> lamp_material(Palette& palette);

// The truck's look without any physics, its body in the truck's own paint (the showroom's choice). Used
// inside the drivable truck (without wheels: the simulated ones are drawn) and as the cut scenes' copies.
GameObject& truck_model(GameObject& parent, const std::string& name, const TruckEntry& truck_entry,
                        Palette& palette, bool with_wheels = true);

// A drivable truck: rigid body, collider, car controller with the default tuning, camera values, the contact
// handler and the "Trailers" child with one trailer per index (all hidden). Tagged "Player".
GameObject& drivable_truck(GameObject& parent, const TruckEntry& truck_entry, Palette& palette);

// Trailer `index` of a truck (see trailer_parts), hitched at z = hitch_z of its parent: a semi-trailer's
// kingpin over the fifth wheel, or a drawbar's eye behind a rigid truck.
GameObject& trailer_model(GameObject& parent, int index, Palette& palette, float hitch_z = -1.85f,
                          bool drawbar = false);

// A car body (traffic and the car swap), its origin on the road.
GameObject& car_model(GameObject& parent, const std::string& name, const Vec3& colour, Palette& palette,
                      CarBody body = CarBody::Saloon, bool with_wheels = true);
// A car the player can drive: car controller, contact handler, tagged "Player".
GameObject& drivable_car(GameObject& parent, const std::string& name, const Pose& pose, const Vec3& colour,
                         Palette& palette, CarBody body = CarBody::Saloon);

// An excavator's model on tracks, with the first yard's digging arm or without; returns its two tracks.
struct ExcavatorParts {
  GameObject* left_track = nullptr;
  GameObject* right_track = nullptr;
};
ExcavatorParts excavator_model(GameObject& excavator, Palette& palette, bool with_bucket_arm = false);

// A drivable excavator: rigid body, collider, car controller, the excavator and vehicle contact handlers and
// the track scroller. Tagged "Player". The caller wires the handlers' scene fields.
GameObject& drivable_excavator(GameObject& parent, const std::string& name, const Pose& pose,
                               Palette& palette, bool with_bucket_arm = false);

// A walker on its feet at the parent's origin: torso, head and vest, and legs and arms that swing with its
// pace (a WalkCycle on the parent). The right arm's object takes `right_arm_name`, for animations that
// reach it by name.
GameObject& walker_model(GameObject& parent, const Vec4& clothes, Palette& palette,
                         const std::string& right_arm_name = "Arm_R");

}  // namespace content::play
