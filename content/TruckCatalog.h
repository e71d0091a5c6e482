#pragma once
// The trucks of the game, in the one order that both the menu's showroom and the gameplay scene use: the
// menu stores the index of the chosen truck and the gameplay scene takes the truck at that index.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/MathUtil.h"

namespace content {

// How the cab sits: over the front axle with a flat face, or behind an engine bonnet.
enum class CabStyle { CabOver, Bonneted };
// What the chassis carries behind the cab.
enum class TruckBody { Tractor, Tipper };

// The parameters the truck's model is built from.
struct TruckLook {
  CabStyle cab = CabStyle::CabOver;
  TruckBody body = TruckBody::Tractor;
  // Axles, 2 to 4: the front one steers (the first two with four), the others drive.
  int axles = 3;
  // 0 a day cab, 1 a sleeper behind it, 2 a sleeper with a high roof.
  int roof = 0;
  // Exhaust stacks behind the cab: 0, 1 (on the right) or 2.
  int stacks = 1;
  bool roof_deflector = false;
  bool light_bar = false;
  // Wheel radius, metres; the car controller's wheels are this size.
  float wheel_radius = 0.5f;
};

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
  // Trim: bumper, grille surround, mirror heads.
  engine::math::Vec4 cab_colour{1.0f};
  // Body size in metres: width, height above the road, and length from the front bumper to the end of the
  // chassis.
  engine::math::Vec3 body_size{2.6f, 3.0f, 7.0f};
  // At least three paints per truck.
  std::vector<TruckPaint> paints;
  // Camera distance and height behind the truck while driving.
  float camera_distance = 16.0f;
  float camera_height = 5.0f;
  TruckLook look;
};

// All trucks, index = truck index.
std::span<const TruckEntry> truck_catalog();
// Index of an entry of the catalogue (by its name); 0 for a truck not in it.
std::size_t truck_index(const TruckEntry& entry);

}  // namespace content
