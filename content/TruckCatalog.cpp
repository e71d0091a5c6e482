/*
 * Builds the truck list once, on first request, and hands out read-only views of it. A truck's
 * position in the list identifies it elsewhere: truck_index turns an entry back into that
 * position, and materials, models and wheel layouts are looked up by it. Reordering entries
 * therefore changes which truck a stored index means.
 */
#include "content/TruckCatalog.h"

#include "platform/render/ArtPalette.h"

namespace content {

namespace {

using engine::math::Vec3;
using engine::math::Vec4;
namespace pal = engine::palette;

// The braces fill TruckEntry by position, so the values must follow the order of its fields, and
// the innermost group that of TruckLook. The first paint repeats the body colour because the
// truck's material starts with that paint.
std::vector<TruckEntry> make_catalog() {
  std::vector<TruckEntry> trucks;
  trucks.push_back({"Truck_Hauler",
                    "Hauler",
                    0,
                    pal::kPaintRed,
                    pal::kTrimChrome,
                    Vec3(2.6f, 3.0f, 7.0f),
                    {{"Red", pal::kPaintRed}, {"Blue", pal::kPaintBlue}, {"Yellow", pal::kPaintYellow}},
                    16.0f,
                    5.0f,
                    {CabStyle::CabOver, TruckBody::Tractor, 3, 0, 1, true, false, 0.5f}});
  trucks.push_back({"Truck_Ranger",
                    "Ranger",
                    3000,
                    pal::kPaintGreen,
                    pal::kTrimBlack,
                    Vec3(2.7f, 3.2f, 7.4f),
                    {{"Green", pal::kPaintGreen}, {"Sand", pal::kPaintSand}, {"Black", pal::kPaintBlack}},
                    17.0f,
                    5.5f,
                    {CabStyle::Bonneted, TruckBody::Tractor, 2, 1, 2, false, false, 0.5f}});
  trucks.push_back(
      {"Truck_Titan",
       "Titan",
       6000,
       pal::kPaintOrange,
       pal::kPaintWhite,
       Vec3(2.8f, 3.4f, 7.8f),
       {{"Orange", pal::kPaintOrange}, {"White", pal::kPaintWhite}, {"Purple", pal::kPaintPurple}},
       18.0f,
       6.0f,
       {CabStyle::Bonneted, TruckBody::Tractor, 3, 2, 2, false, true, 0.5f}});
  trucks.push_back({"Truck_Goliath",
                    "Goliath",
                    10000,
                    pal::kPaintSteel,
                    pal::kPaintNavy,
                    Vec3(2.9f, 3.6f, 8.2f),
                    {{"Steel", pal::kPaintSteel}, {"Navy", pal::kPaintNavy}, {"Crimson", pal::kPaintCrimson}},
                    19.0f,
                    6.5f,
                    {CabStyle::CabOver, TruckBody::Tipper, 4, 2, 1, false, true, 0.5f}});
  return trucks;
}

}  // namespace

std::span<const TruckEntry> truck_catalog() {
  // Nothing changes the vector after this, so spans and references to its entries stay valid until
  // the program exits.
  static const std::vector<TruckEntry> trucks = make_catalog();
  return trucks;
}

// Only names are compared, so a copy of an entry is found too: a copy of Truck_Titan gives 2. An
// unknown name gives the same 0 as Truck_Hauler, and the caller cannot tell the two apart.
std::size_t truck_index(const TruckEntry& entry) {
  const auto trucks = truck_catalog();
  for (std::size_t i = 0; i < trucks.size(); ++i)
    if (trucks[i].name == entry.name) return i;
  return 0;
}

}  // namespace content
