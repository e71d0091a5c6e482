#include "content/TruckCatalog.h"

namespace content {

namespace {

using engine::math::Vec3;
using engine::math::Vec4;

std::vector<TruckEntry> make_catalog() {
  std::vector<TruckEntry> trucks;
  trucks.push_back({"Truck_Hauler",
                    "Hauler",
                    0,
                    Vec4(0.80f, 0.12f, 0.10f, 1.0f),
                    Vec4(0.85f, 0.85f, 0.88f, 1.0f),
                    Vec3(2.6f, 3.0f, 7.0f),
                    {{"Red", Vec4(0.80f, 0.12f, 0.10f, 1.0f)},
                     {"Blue", Vec4(0.12f, 0.25f, 0.75f, 1.0f)},
                     {"Yellow", Vec4(0.92f, 0.78f, 0.10f, 1.0f)}},
                    16.0f,
                    5.0f});
  trucks.push_back({"Truck_Ranger",
                    "Ranger",
                    3000,
                    Vec4(0.15f, 0.45f, 0.20f, 1.0f),
                    Vec4(0.20f, 0.20f, 0.22f, 1.0f),
                    Vec3(2.7f, 3.2f, 7.4f),
                    {{"Green", Vec4(0.15f, 0.45f, 0.20f, 1.0f)},
                     {"Sand", Vec4(0.76f, 0.66f, 0.46f, 1.0f)},
                     {"Black", Vec4(0.08f, 0.08f, 0.09f, 1.0f)}},
                    17.0f,
                    5.5f});
  trucks.push_back({"Truck_Titan",
                    "Titan",
                    6000,
                    Vec4(0.90f, 0.45f, 0.05f, 1.0f),
                    Vec4(0.95f, 0.95f, 0.95f, 1.0f),
                    Vec3(2.8f, 3.4f, 7.8f),
                    {{"Orange", Vec4(0.90f, 0.45f, 0.05f, 1.0f)},
                     {"White", Vec4(0.95f, 0.95f, 0.95f, 1.0f)},
                     {"Purple", Vec4(0.45f, 0.15f, 0.60f, 1.0f)}},
                    18.0f,
                    6.0f});
  trucks.push_back({"Truck_Goliath",
                    "Goliath",
                    10000,
                    Vec4(0.55f, 0.58f, 0.62f, 1.0f),
                    Vec4(0.10f, 0.12f, 0.30f, 1.0f),
                    Vec3(2.9f, 3.6f, 8.2f),
                    {{"Steel", Vec4(0.55f, 0.58f, 0.62f, 1.0f)},
                     {"Navy", Vec4(0.10f, 0.12f, 0.30f, 1.0f)},
                     {"Crimson", Vec4(0.55f, 0.05f, 0.10f, 1.0f)}},
                    19.0f,
                    6.5f});
  return trucks;
}

}  // namespace

std::span<const TruckEntry> truck_catalog() {
  static const std::vector<TruckEntry> trucks = make_catalog();
  return trucks;
}

}  // namespace content
