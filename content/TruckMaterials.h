#pragma once
// Body materials and paint textures of the catalogue's trucks. Materials are shared assets: there is one
// body material per truck for the whole run, so a paint picked in the menu's showroom stays on it, and every
// scene that draws the truck's body with this material shows the same paint.

#include <cstddef>
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace content {

// The body material of catalogue truck `truck`; its main texture starts as the truck's first paint.
// Throws std::out_of_range for an index past the catalogue.
std::shared_ptr<engine::Material> truck_body_material(std::size_t truck);

// Paint `paint` of catalogue truck `truck`, the same texture every time. Throws std::out_of_range for an
// index past the catalogue or past the truck's paints.
engine::Texture truck_paint(std::size_t truck, std::size_t paint);

}  // namespace content
