#include "content/VehicleModels.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/render/ArtPalette.h"

namespace content {

namespace {

using engine::PartModelBuilder;
using engine::math::Vec3;
using engine::math::Vec4;
namespace pal = engine::palette;

constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// A shade of the slot's material, for parts that should read a little darker than their neighbours.
constexpr Vec4 kShade{0.72f, 0.72f, 0.72f, 1.0f};

// The truck's frame: origin at the height the car controller holds it, +z forward.
constexpr float kGround = -0.45f;
constexpr float kFront = 3.45f;  // front face of the bumper
constexpr float kWheelX = 1.05f;
constexpr float kWheelWidth = 0.42f;

const TruckEntry& entry_at(std::size_t truck) {
  const auto trucks = truck_catalog();
  if (truck >= trucks.size())
    throw std::out_of_range("no truck " + std::to_string(truck) + " in the catalogue of " +
                            std::to_string(trucks.size()));
  return trucks[truck];
}

std::vector<float> axle_positions(int axles) {
  switch (std::clamp(axles, 2, 4)) {
    case 2:
      return {2.3f, -1.85f};
    case 4:
      return {2.3f, 1.0f, -1.2f, -2.5f};
    default:
      return {2.3f, -1.2f, -2.5f};
  }
}

int steered_axles(int axles) { return axles >= 4 ? 2 : 1; }

// A lamp facing +z (`facing` 1) or -z (-1): a lens in its colour in a thin dark bezel.
void lamp(PartModelBuilder& b, const Vec3& centre, float width, float height, float facing, const Vec4& colour) {
  b.slot(kDetailSlot).colour(pal::kTrimBlack);
  b.box(centre - Vec3(0.0f, 0.0f, 0.005f * facing), Vec3(width + 0.04f, height + 0.04f, 0.02f), 0.01f);
  b.colour(colour);
  b.box(centre + Vec3(0.0f, 0.0f, 0.01f * facing), Vec3(width, height, 0.02f), 0.008f);
}

// A mirror on an arm from the cab's corner, on side `side` (-1 left, 1 right).
void mirror(PartModelBuilder& b, float side, const Vec3& root, const Vec4& trim) {
  b.slot(kDetailSlot).colour(pal::kTrimBlack);
  const Vec3 head = root + Vec3(side * 0.34f, -0.05f, 0.12f);
  b.cylinder(root, head + Vec3(-side * 0.04f, 0.18f, 0.0f), 0.05f);
  b.colour(trim);
  b.box(head, Vec3(0.1f, 0.55f, 0.24f), 0.03f);
  b.colour(pal::kGlass);
  b.box(head + Vec3(0.0f, 0.0f, -0.125f), Vec3(0.07f, 0.47f, 0.02f));
}

// Windscreen, side windows, visor and wipers of a cab whose front face is at `front`.
void cab_glass(PartModelBuilder& b, float half_width, float front, float glass_bottom, float glass_top,
               float side_depth, const Vec4& trim) {
  b.slot(kDetailSlot).colour(pal::kGlass);
  const float h = glass_top - glass_bottom;
  b.box(Vec3(0.0f, glass_bottom + h * 0.5f, front + 0.015f), Vec3(half_width * 2.0f - 0.3f, h, 0.04f), 0.02f);
  for (float side : {-1.0f, 1.0f})
    b.box(Vec3(side * (half_width + 0.012f), glass_bottom + h * 0.52f, front - 0.12f - side_depth * 0.5f),
          Vec3(0.03f, h * 0.9f, side_depth), 0.01f);
  b.colour(trim);
  b.box(Vec3(0.0f, glass_top + 0.07f, front + 0.12f), Vec3(half_width * 2.0f - 0.25f, 0.07f, 0.28f), 0.02f);
  b.colour(pal::kTrimBlack);
  for (float x : {-0.45f, 0.35f}) {
    b.push(Vec3(x, glass_bottom + 0.08f, front + 0.05f), Vec3(0.0f, 0.0f, 35.0f));
    b.box(Vec3(0.0f, 0.28f, 0.0f), Vec3(0.035f, 0.62f, 0.03f));
    b.pop();
  }
}

// Bumper across the front with its lamps, at height `y`.
void bumper(PartModelBuilder& b, float half_width, float front, float y, const Vec4& trim, bool lamps) {
  b.slot(kDetailSlot).colour(trim);
  b.box(Vec3(0.0f, y, front - 0.13f), Vec3(half_width * 2.0f + 0.04f, 0.36f, 0.26f), 0.07f);
  b.colour(pal::kTrimBlack);
  b.box(Vec3(0.0f, y - 0.22f, front - 0.2f), Vec3(half_width * 2.0f - 0.3f, 0.1f, 0.14f), 0.02f);
  if (!lamps) return;
  for (float side : {-1.0f, 1.0f}) {
    lamp(b, Vec3(side * (half_width - 0.38f), y + 0.02f, front + 0.005f), 0.42f, 0.17f, 1.0f,
         pal::kHeadlight);
    lamp(b, Vec3(side * (half_width - 0.1f), y + 0.02f, front + 0.005f), 0.12f, 0.12f, 1.0f,
         pal::kIndicator);
  }
}

// A grille: a trim surround with dark bars.
void grille(PartModelBuilder& b, const Vec3& centre, const Vec3& size, const Vec4& trim, bool vertical) {
  b.slot(kDetailSlot).colour(trim);
  b.box(centre, size, 0.03f);
  b.colour(pal::kTrimBlack);
  const int bars = vertical ? 7 : 4;
  for (int i = 0; i < bars; ++i) {
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(bars) - 0.5f;
    if (vertical)
      b.box(centre + Vec3(t * (size.x - 0.1f), 0.0f, size.z * 0.5f),
            Vec3(0.05f, size.y - 0.1f, 0.025f));
    else
      b.box(centre + Vec3(0.0f, t * (size.y - 0.08f), size.z * 0.5f),
            Vec3(size.x - 0.12f, size.y / static_cast<float>(bars) * 0.45f, 0.025f));
  }
}

void stack(PartModelBuilder& b, float x, float z, float bottom, float top) {
  b.slot(kDetailSlot).colour(pal::kTrimChrome);
  b.cylinder(Vec3(x, bottom, z), Vec3(x, top, z), 0.17f, 1.0f, 10);
  b.cylinder(Vec3(x, top, z), Vec3(x, top + 0.12f, z + 0.05f), 0.19f, 0.9f, 10);
  b.colour(pal::kTrimBlack);
  b.cylinder(Vec3(x, bottom + 0.4f, z), Vec3(x, bottom + 1.3f, z), 0.22f, 1.0f, 10);
}

void wheels(PartModelBuilder& b, const std::vector<float>& axles, float radius) {
  b.slot(kDetailSlot).colour(kWhite);
  for (float z : axles)
    for (float side : {-1.0f, 1.0f}) b.wheel(Vec3(side * kWheelX, kGround + radius, z), kWheelWidth, 2.0f * radius);
}

PartModelRef build_truck(const TruckEntry& entry, bool with_wheels) {
  const TruckLook& look = entry.look;
  const Vec4 trim = entry.cab_colour;
  const float width = entry.body_size.x;
  const float half = width * 0.5f;
  const float length = entry.body_size.z;
  const float rear = kFront - length;
  const float roof = entry.body_size.y + kGround;  // top of the cab proper
  const float radius = look.wheel_radius;
  const std::vector<float> axles = axle_positions(look.axles);
  const int steered = steered_axles(look.axles);
  const bool bonneted = look.cab == CabStyle::Bonneted;

  PartModelBuilder b(entry.name + (with_wheels ? " with wheels" : ""));

  // --- chassis: rails, cross members, the rear bar with its lamps ---
  b.slot(kChassisSlot).colour(kWhite);
  for (float side : {-1.0f, 1.0f})
    b.box(Vec3(side * 0.45f, 0.6f, (rear + kFront - 0.3f) * 0.5f), Vec3(0.16f, 0.3f, kFront - 0.3f - rear), 0.02f);
  b.colour(kShade);
  for (float z = rear + 0.3f; z < kFront - 0.5f; z += 1.4f) b.box(Vec3(0.0f, 0.56f, z), Vec3(0.9f, 0.12f, 0.12f));
  b.box(Vec3(0.0f, 0.3f, rear + 0.08f), Vec3(width - 0.3f, 0.14f, 0.1f), 0.02f);
  b.colour(kWhite);
  b.box(Vec3(0.0f, 0.55f, rear + 0.05f), Vec3(width - 0.4f, 0.2f, 0.08f), 0.02f);
  for (float side : {-1.0f, 1.0f})
    lamp(b, Vec3(side * (half - 0.45f), 0.55f, rear - 0.005f), 0.34f, 0.13f, -1.0f, pal::kTailLight);

  // --- the cab ---
  const float cab_depth = look.roof >= 1 ? 2.55f : 2.05f;
  const float bonnet_length = bonneted ? 1.6f + (length - 7.0f) * 0.75f : 0.0f;
  const float cab_front = kFront - 0.15f - bonnet_length;
  const float cab_back = cab_front - cab_depth;
  const float cab_bottom = bonneted ? 0.6f : 0.5f;
  const float cab_height = roof - cab_bottom;
  b.slot(kPaintSlot).colour(kWhite);
  b.box(Vec3(0.0f, cab_bottom + cab_height * 0.5f, cab_front - cab_depth * 0.5f), Vec3(width, cab_height, cab_depth),
        0.13f);
  float top = roof;
  if (look.roof == 2) {
    b.box(Vec3(0.0f, roof + 0.27f, cab_front - cab_depth * 0.5f - 0.05f), Vec3(width - 0.08f, 0.6f, cab_depth - 0.1f),
          0.2f);
    top = roof + 0.57f;
  }
  if (look.roof_deflector) {
    b.wedge(Vec3(0.0f, roof + 0.36f, cab_back + 0.85f), Vec3(width - 0.3f, 0.72f, 1.6f), 0.4f);
    top = roof + 0.72f;
  }
  // Steps under the doors, a door seam and a handle each side.
  b.slot(kChassisSlot).colour(kShade);
  for (float side : {-1.0f, 1.0f}) {
    const float door_z = cab_front - 0.75f;
    b.box(Vec3(side * (half - 0.2f), cab_bottom - 0.12f, door_z), Vec3(0.4f, 0.06f, 0.6f));
    b.box(Vec3(side * (half - 0.2f), cab_bottom - 0.45f, door_z), Vec3(0.4f, 0.06f, 0.6f));
    b.slot(kDetailSlot).colour(pal::kTrimBlack);
    b.box(Vec3(side * (half + 0.005f), cab_bottom + cab_height * 0.45f, door_z - 0.55f),
          Vec3(0.02f, cab_height * 0.8f, 0.03f));
    b.colour(trim);
    b.box(Vec3(side * (half + 0.02f), cab_bottom + cab_height * 0.42f, door_z - 0.4f), Vec3(0.04f, 0.05f, 0.22f));
    b.slot(kChassisSlot).colour(kShade);
  }

  const float glass_bottom = bonneted ? cab_bottom + cab_height * 0.42f : cab_bottom + cab_height * 0.5f;
  const float glass_top = roof - 0.2f;
  cab_glass(b, half, cab_front, glass_bottom, glass_top, 0.85f, trim);
  for (float side : {-1.0f, 1.0f}) mirror(b, side, Vec3(side * half, glass_top - 0.1f, cab_front - 0.1f), trim);

  if (bonneted) {
    const float bonnet_top = glass_bottom - 0.12f;
    const float nose = kFront - 0.15f;
    b.slot(kPaintSlot).colour(kWhite);
    b.wedge(Vec3(0.0f, (0.45f + bonnet_top) * 0.5f, nose - bonnet_length * 0.5f),
            Vec3(width * 0.7f, bonnet_top - 0.45f, bonnet_length), 0.9f, 0.12f);
    // Wings over the front wheels.
    for (float side : {-1.0f, 1.0f}) {
      b.slot(kPaintSlot).colour(kWhite);
      b.box(Vec3(side * (half - 0.22f), kGround + 2.0f * radius + 0.08f, axles[0]), Vec3(0.5f, 0.16f, 1.3f), 0.07f);
      b.box(Vec3(side * (half - 0.22f), kGround + 2.0f * radius - 0.15f, axles[0] + 0.62f), Vec3(0.5f, 0.5f, 0.1f),
            0.04f);
      lamp(b, Vec3(side * (half - 0.22f), kGround + 2.0f * radius - 0.05f, axles[0] + 0.68f), 0.3f, 0.18f, 1.0f,
           pal::kHeadlight);
    }
    grille(b, Vec3(0.0f, (0.5f + bonnet_top) * 0.5f, nose + 0.01f), Vec3(width * 0.56f, bonnet_top - 0.6f, 0.06f),
           trim, true);
    bumper(b, half, kFront, 0.3f, trim, false);
    // Air cleaners on the cowl.
    b.slot(kDetailSlot).colour(pal::kTrimChrome);
    for (float side : {-1.0f, 1.0f})
      b.cylinder(Vec3(side * (half + 0.08f), 0.9f, cab_front + 0.25f), Vec3(side * (half + 0.08f), 1.75f, cab_front + 0.25f),
                 0.34f, 1.0f, 12);
  } else {
    grille(b, Vec3(0.0f, cab_bottom + cab_height * 0.3f, cab_front + 0.01f), Vec3(width * 0.62f, cab_height * 0.3f, 0.06f),
           trim, false);
    bumper(b, half, kFront, 0.42f, trim, true);
  }

  if (look.light_bar) {
    b.slot(kDetailSlot).colour(pal::kTrimBlack);
    const float bar_y = (look.roof == 2 ? roof + 0.57f : roof) + 0.07f;
    b.box(Vec3(0.0f, bar_y, cab_front - 0.25f), Vec3(width * 0.6f, 0.08f, 0.12f));
    for (int i = 0; i < 5; ++i)
      lamp(b, Vec3(-width * 0.24f + width * 0.12f * static_cast<float>(i), bar_y + 0.1f, cab_front - 0.19f),
           0.14f, 0.12f, 1.0f, i % 2 == 0 ? pal::kIndicator : pal::kHeadlight);
    top = std::max(top, bar_y + 0.16f);
  }

  // --- behind the cab: stacks, tanks, mudguards and what the chassis carries ---
  const float stack_top = top + 0.5f;
  if (look.stacks >= 2) {
    for (float side : {-1.0f, 1.0f}) stack(b, side * (half - 0.2f), cab_back - 0.15f, 0.6f, stack_top);
  } else if (look.stacks == 1) {
    stack(b, half - 0.2f, cab_back - 0.15f, 0.6f, stack_top);
  }

  const float last_steered = axles[static_cast<std::size_t>(steered - 1)];
  const float first_driven = axles[static_cast<std::size_t>(steered)];
  const float tank_front = std::min(last_steered - radius - 0.15f, cab_back - 0.05f + cab_depth);
  const float tank_back = first_driven + radius + 0.15f;
  if (tank_front - tank_back > 0.6f) {
    for (float side : {-1.0f, 1.0f}) {
      b.slot(kDetailSlot).colour(side < 0.0f ? pal::kTrimChrome : pal::kTrimGrey);
      const float x = side * (half - 0.42f);
      b.cylinder(Vec3(x, 0.35f, tank_front), Vec3(x, 0.35f, tank_back), 0.6f, 1.0f, 14);
      b.colour(pal::kTrimBlack);
      for (float t : {0.25f, 0.75f}) {
        const float z = tank_front + (tank_back - tank_front) * t;
        b.cylinder(Vec3(x, 0.35f, z - 0.03f), Vec3(x, 0.35f, z + 0.03f), 0.63f, 1.0f, 14);
      }
    }
  }

  b.slot(kDetailSlot).colour(pal::kTrimBlack);
  const float drive_front = first_driven + radius + 0.1f;
  const float drive_back = axles.back() - radius - 0.1f;
  for (float side : {-1.0f, 1.0f})
    b.box(Vec3(side * kWheelX, kGround + 2.0f * radius + 0.1f, (drive_front + drive_back) * 0.5f),
          Vec3(kWheelWidth + 0.12f, 0.06f, drive_front - drive_back), 0.02f);
  if (!bonneted && steered == 2)
    for (float side : {-1.0f, 1.0f})
      b.box(Vec3(side * kWheelX, kGround + 2.0f * radius + 0.1f, axles[1]), Vec3(kWheelWidth + 0.12f, 0.06f, 1.1f),
            0.02f);

  const float drive_middle = (axles[static_cast<std::size_t>(steered)] + axles.back()) * 0.5f;
  if (look.body == TruckBody::Tractor) {
    // The fifth wheel over the driven axles and a deck plate behind the cab.
    b.slot(kChassisSlot).colour(kWhite);
    b.box(Vec3(0.0f, 0.8f, drive_middle), Vec3(1.1f, 0.1f, 0.9f));
    b.colour(kShade);
    b.box(Vec3(0.0f, 0.9f, drive_middle), Vec3(1.35f, 0.1f, 1.3f), 0.05f);
    b.slot(kDetailSlot).colour(pal::kTrimBlack);
    b.box(Vec3(0.0f, 0.95f, drive_middle - 0.4f), Vec3(0.16f, 0.02f, 0.6f));
    b.slot(kChassisSlot).colour(kShade);
    b.box(Vec3(0.0f, 0.8f, cab_back - 0.45f), Vec3(1.3f, 0.05f, 0.7f));
    // Air and light lines from the back of the cab.
    b.slot(kDetailSlot);
    b.colour(pal::kTailLight);
    b.cylinder(Vec3(-0.2f, 1.6f, cab_back - 0.02f), Vec3(-0.25f, 0.85f, cab_back - 0.6f), 0.05f);
    b.colour(pal::kHardHat);
    b.cylinder(Vec3(0.0f, 1.6f, cab_back - 0.02f), Vec3(0.0f, 0.85f, cab_back - 0.6f), 0.05f);
  } else {
    // A tipper body: floor, sides, a high front with a canopy over the cab, ribs and a tail gate.
    const float body_front = cab_back - 0.15f;
    const float body_back = rear + 0.1f;
    const float body_length = body_front - body_back;
    const float floor = 0.85f;
    const float wall = 1.35f;
    b.slot(kPaintSlot).colour(kWhite);
    b.box(Vec3(0.0f, floor, body_back + body_length * 0.5f), Vec3(width, 0.16f, body_length), 0.03f);
    for (float side : {-1.0f, 1.0f})
      b.box(Vec3(side * (half - 0.05f), floor + wall * 0.5f, body_back + body_length * 0.5f),
            Vec3(0.1f, wall, body_length), 0.03f);
    b.box(Vec3(0.0f, floor + wall * 0.5f + 0.2f, body_front - 0.05f), Vec3(width, wall + 0.4f, 0.1f), 0.03f);
    b.box(Vec3(0.0f, floor + wall + 0.4f, body_front + 0.35f), Vec3(width - 0.1f, 0.06f, 0.8f), 0.02f);
    b.box(Vec3(0.0f, floor + wall * 0.5f, body_back + 0.04f), Vec3(width - 0.1f, wall, 0.08f), 0.03f);
    b.colour(kShade);
    for (int i = 1; i < 5; ++i) {
      const float z = body_back + body_length * static_cast<float>(i) / 5.0f;
      for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * (half + 0.01f), floor + wall * 0.5f, z), Vec3(0.06f, wall, 0.12f));
    }
    b.box(Vec3(0.0f, floor + wall - 0.05f, body_back + body_length * 0.5f), Vec3(width + 0.04f, 0.1f, body_length),
          0.02f);
    b.slot(kChassisSlot).colour(kWhite);
    b.cylinder(Vec3(0.0f, 0.7f, body_front - 0.3f), Vec3(0.0f, 1.1f, body_front - 0.7f), 0.22f);
  }

  if (with_wheels) wheels(b, axles, radius);
  return b.finish();
}

}  // namespace

std::vector<engine::WheelSetup> truck_wheel_setup(std::size_t truck) {
  const TruckLook& look = entry_at(truck).look;
  const std::vector<float> axles = axle_positions(look.axles);
  const int steered = steered_axles(look.axles);
  std::vector<engine::WheelSetup> out;
  for (std::size_t i = 0; i < axles.size(); ++i)
    for (float side : {-1.0f, 1.0f}) {
      const bool steers = static_cast<int>(i) < steered;
      out.push_back({Vec3(side * kWheelX, 0.5f, axles[i]), steers, !steers});
    }
  return out;
}

float truck_hitch_z(std::size_t truck) {
  const TruckEntry& entry = entry_at(truck);
  if (entry.look.body != TruckBody::Tractor) return kFront - entry.body_size.z - 0.35f;
  const std::vector<float> axles = axle_positions(entry.look.axles);
  return (axles[static_cast<std::size_t>(steered_axles(entry.look.axles))] + axles.back()) * 0.5f;
}

bool truck_tows_by_drawbar(std::size_t truck) { return entry_at(truck).look.body != TruckBody::Tractor; }

PartModelRef truck_parts(std::size_t truck, bool with_wheels) {
  static std::map<std::pair<std::size_t, bool>, PartModelRef> made;
  const TruckEntry& entry = entry_at(truck);
  auto& model = made[{truck, with_wheels}];
  if (!model) model = build_truck(entry, with_wheels);
  return model;
}

}  // namespace content
