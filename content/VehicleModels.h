#pragma once
// The vehicles' looks, built as part models from the catalogue's look parameters: trucks, trailers, traffic
// cars, the excavator's moving pieces and the walker's limbs. Every model is made once and shared, so all
// the objects that show it are drawn together.
//
// Material slots of every vehicle model: the paint (the body material, which the showroom repaints), the
// chassis (a dark steel in play; the showroom's weather turns it snowy) and the details, whose colours are
// baked in (glass, rubber, chrome, trim) and drawn with a white material, and the lamps' lenses, drawn unlit
// so that they glow at night (a renderer with only three materials draws them as details).

#include <cstddef>
#include <memory>
#include <vector>

#include "content/TruckCatalog.h"
#include "platform/render/PartModel.h"
#include "platform/vehicle/CarController.h"

namespace content {

inline constexpr int kPaintSlot = 0;
inline constexpr int kChassisSlot = 1;
inline constexpr int kDetailSlot = 2;
inline constexpr int kLampSlot = 3;

using PartModelRef = std::shared_ptr<const engine::PartModel>;

// Where a truck's axles are (z, in the truck's frame) and which steer; the car controller's wheels and the
// model's wheels both come from here. Throws std::out_of_range for an index past the catalogue.
std::vector<engine::WheelSetup> truck_wheel_setup(std::size_t truck);
// z of the hitch point trailers hang from: the fifth wheel of a tractor, the coupling behind a rigid truck.
float truck_hitch_z(std::size_t truck);
bool truck_tows_by_drawbar(std::size_t truck);

// A catalogue truck. Without wheels for a driven truck (the renderer draws the simulated ones); with them
// for still copies. Throws std::out_of_range for an index past the catalogue.
PartModelRef truck_parts(std::size_t truck, bool with_wheels);

// A trailer of kind `index` (0 logs, 1 container, 2 tank, 3 flatbed with crates, 4 low loader with a
// machine, 5 box van) in a frame whose z = 0 is its hitch: a kingpin over a fifth wheel, or a drawbar's eye.
PartModelRef trailer_parts(int index, bool drawbar, bool with_wheels = true);
// z of a trailer's axles in that frame; its wheels are a truck's (x at the truck's wheels, radius 0.5 m).
std::vector<float> trailer_axles(bool drawbar);
inline constexpr float kTrailerWheelX = 1.05f;
inline constexpr float kTrailerWheelRadius = 0.5f;
inline constexpr float kTrailerWheelWidth = 0.42f;

enum class CarBody { Hatch, Saloon, Van };
PartModelRef car_parts(CarBody body, bool with_wheels);
// Where a car's wheels are (ground at y = 0, +z forward): x, radius and the front and rear axles' z.
struct CarWheels {
  float x, radius, front, rear;
};
CarWheels car_wheels(CarBody body);

// The excavator's house on its undercarriage, one of its tracks, the first yard's digging arm, and the saw
// excavator's fixed boom, its rolling arm and the boom that hangs from it down to the blade.
PartModelRef excavator_body_parts();
PartModelRef excavator_track_parts();
PartModelRef excavator_bucket_arm_parts();
PartModelRef saw_boom_parts();
PartModelRef saw_main_boom_parts();
PartModelRef saw_arm_parts();

// Traffic takes the palette's car paint nearest to the colour its level asks for, and a body by its index.
engine::math::Vec3 traffic_paint(const engine::math::Vec3& wanted);
CarBody traffic_body(std::size_t index);

// The walker: the torso with head, vest and hard hat (feet at y = 0), and a leg and an arm that hang from
// their pivots (hips at kWalkerHipY, shoulders at kWalkerShoulderY, kWalkerShoulderX to the side).
inline constexpr float kWalkerHipY = 0.92f;
inline constexpr float kWalkerHipX = 0.1f;
inline constexpr float kWalkerShoulderY = 1.45f;
inline constexpr float kWalkerShoulderX = 0.27f;
PartModelRef walker_torso_parts(const engine::math::Vec4& clothes);
PartModelRef walker_leg_parts();
PartModelRef walker_arm_parts(const engine::math::Vec4& clothes);

}  // namespace content
