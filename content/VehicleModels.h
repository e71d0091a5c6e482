#pragma once
// The vehicles' looks, built as part models from the catalogue's look parameters: trucks, trailers, traffic
// cars, the excavator's moving pieces and the walker's limbs. Every model is made once and shared, so all
// the objects that show it are drawn together.
//
// Material slots of every vehicle model: the paint (the body material, which the showroom repaints), the
// chassis (a dark steel in play; the showroom's weather turns it snowy) and the details, whose colours are
// baked in (glass, lamps, rubber, chrome, trim) and drawn with a white material.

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

}  // namespace content
