#pragma once
// The trucks of the game, in the one order that both the menu's showroom and the gameplay scene use: the
// menu stores the index of the chosen truck and the gameplay scene takes the truck at that index.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/MathUtil.h"

namespace content {

// A paint the showroom offers for a truck's body.
struct TruckPaint {
  std::string name;
  engine::math::Vec4 colour;
};

struct TruckEntry {
  // Scene object name of the truck in both scenes; the menu's ownership key is built from it.
  std::string name;
  // Label shown in the showroom.
  std::string display_name;
  // Points needed to buy it; the first truck is owned from the start and costs nothing.
  std::int32_t price = 0;
  // Body colour as built; paints[0] matches it.
  engine::math::Vec4 body_colour{1.0f};
  engine::math::Vec4 cab_colour{1.0f};
  // Body size in metres (width, height, length of the cab and chassis block).
  engine::math::Vec3 body_size{2.6f, 3.0f, 7.0f};
  // At least three paints per truck.
  std::vector<TruckPaint> paints;
  // Camera distance and height behind the truck while driving.
  float camera_distance = 16.0f;
  float camera_height = 5.0f;
};

// All trucks, index = truck index.
std::span<const TruckEntry> truck_catalog();

}  // namespace content
