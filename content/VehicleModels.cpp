/*
 * Builds trucks, trailers, cars, an excavator's pieces and a walking figure as part models, and
 * hands them out as shared references. The public functions that return a model call a private
 * build function the first time and keep the result in a function-local static. Each build
 * function drives one PartModelBuilder: it picks a slot and a colour, adds shapes that take them,
 * and finishes. Slot and colour stay selected from one call to the next, so the order of calls
 * decides how a shape looks. The wheel and hitch queries read the same axle and size tables as the
 * models, which keeps the two in agreement.
 */
#include "content/VehicleModels.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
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
// Sideways distance of the wheel centres for trucks and trailers alike. With the width below, a
// tyre spans x from 0.84 to 1.26. Mudguards, trailer axle beams and truck_wheel_setup use it too,
// so a change moves them together.
constexpr float kWheelX = 1.05f;
constexpr float kWheelWidth = 0.42f;

// Looks a truck up by catalogue index and throws std::out_of_range for an index past the end, so
// callers need no check of their own. The result refers into the catalogue's storage and not to
// the local variable, so truck_catalog has to return a view of entries that outlive this call.
const TruckEntry& entry_at(std::size_t truck) {
  const auto trucks = truck_catalog();
  if (truck >= trucks.size())
    throw std::out_of_range("no truck " + std::to_string(truck) + " in the catalogue of " +
                            std::to_string(trucks.size()));
  return trucks[truck];
}

// Axle positions along z, front to back. The count is clamped to 2 to 4, so an entry with 1 axle
// gets two and one with 6 gets four. Callers rely on at least two entries and on this order.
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

// How many axles, counted from the front, steer. It agrees with the clamp in axle_positions: 1 to
// 3 give one steered axle and 4 or more give two, so axles[steered] is a valid index and names the
// first driven axle.
int steered_axles(int axles) { return axles >= 4 ? 2 : 1; }

// A lamp facing +z (`facing` 1) or -z (-1): a lens in its colour in a thin dark bezel.
void lamp(PartModelBuilder& b, const Vec3& centre, float width, float height, float facing,
          const Vec4& colour) {
  // The lens must be added last: its outer face ends 0.02 from the centre and the bezel's 0.005,
  // so the lens stands proud by 0.015. On return the lamp slot and lamp colour are still selected,
  // so a caller must pick its own slot before adding more shapes.
  b.slot(kDetailSlot).colour(pal::kTrimBlack);
  b.box(centre - Vec3(0.0f, 0.0f, 0.005f * facing), Vec3(width + 0.04f, height + 0.04f, 0.02f), 0.01f);
  b.slot(kLampSlot).colour(colour);
  b.box(centre + Vec3(0.0f, 0.0f, 0.01f * facing), Vec3(width, height, 0.02f), 0.008f);
}

// A mirror on an arm from the cab's corner, on side `side` (-1 left, 1 right).
void mirror(PartModelBuilder& b, float side, const Vec3& root, const Vec4& trim) {
  b.slot(kDetailSlot).colour(pal::kTrimBlack);
  // The head hangs 0.34 outside the root. The arm ends 0.18 above the head's centre, inside the
  // 0.55 tall housing, so no gap shows at the joint.
  const Vec3 head = root + Vec3(side * 0.34f, -0.05f, 0.12f);
  b.cylinder(root, head + Vec3(-side * 0.04f, 0.18f, 0.0f), 0.05f);
  b.colour(trim);
  b.box(head, Vec3(0.1f, 0.55f, 0.24f), 0.03f);
  b.colour(pal::kGlass);
  // The glass goes on the rear face, towards -z. The housing ends at -0.12 and the glass at
  // -0.135, which keeps the two surfaces from coinciding.
  b.box(head + Vec3(0.0f, 0.0f, -0.125f), Vec3(0.07f, 0.47f, 0.02f));
}

// Windscreen, side windows, visor and wipers of a cab whose front face is at `front`.
void cab_glass(PartModelBuilder& b, float half_width, float front, float glass_bottom, float glass_top,
               float side_depth, const Vec4& trim) {
  b.slot(kDetailSlot).colour(pal::kGlass);
  const float h = glass_top - glass_bottom;
  // The panes are thin boxes set slightly into the cab and standing out of it, here from front -
  // 0.005 to front + 0.035. Flush panes would share a plane with the paint and flicker.
  b.box(Vec3(0.0f, glass_bottom + h * 0.5f, front + 0.015f), Vec3(half_width * 2.0f - 0.3f, h, 0.04f), 0.02f);
  for (float side : {-1.0f, 1.0f})
    b.box(Vec3(side * (half_width + 0.012f), glass_bottom + h * 0.52f, front - 0.12f - side_depth * 0.5f),
          Vec3(0.03f, h * 0.9f, side_depth), 0.01f);
  b.colour(trim);
  b.box(Vec3(0.0f, glass_top + 0.07f, front + 0.12f), Vec3(half_width * 2.0f - 0.25f, 0.07f, 0.28f), 0.02f);
  b.colour(pal::kTrimBlack);
  for (float x : {-0.45f, 0.35f}) {
    // The push puts the origin at the wiper's foot and turns it 35 degrees about z. The blade then
    // runs from -0.03 to 0.59 along the turned y axis, so it leans about its lower end. The pop
    // has to match, or the next shapes would be turned as well.
    b.push(Vec3(x, glass_bottom + 0.08f, front + 0.05f), Vec3(0.0f, 0.0f, 35.0f));
    b.box(Vec3(0.0f, 0.28f, 0.0f), Vec3(0.035f, 0.62f, 0.03f));
    b.pop();
  }
}

// Bumper across the front with its lamps, at height `y`.
void bumper(PartModelBuilder& b, float half_width, float front, float y, const Vec4& trim, bool lamps) {
  b.slot(kDetailSlot).colour(trim);
  // The bar is 0.26 deep and centred 0.13 behind `front`, so its face lies exactly at `front`. The
  // lamps below are placed from that face.
  b.box(Vec3(0.0f, y, front - 0.13f), Vec3(half_width * 2.0f + 0.04f, 0.36f, 0.26f), 0.07f);
  b.colour(pal::kTrimBlack);
  b.box(Vec3(0.0f, y - 0.22f, front - 0.2f), Vec3(half_width * 2.0f - 0.3f, 0.1f, 0.14f), 0.02f);
  // Without lamps the function ends in the detail slot; with them it ends in the lamp slot.
  // Callers should select a slot again in either case.
  if (!lamps) return;
  for (float side : {-1.0f, 1.0f}) {
    // The headlamp lens reaches out to half_width - 0.17 and the indicator lens starts at
    // half_width - 0.16. Changing either width needs a new offset, or the lenses will overlap.
    lamp(b, Vec3(side * (half_width - 0.38f), y + 0.02f, front + 0.005f), 0.42f, 0.17f, 1.0f,
         pal::kHeadlight);
    lamp(b, Vec3(side * (half_width - 0.1f), y + 0.02f, front + 0.005f), 0.12f, 0.12f, 1.0f, pal::kIndicator);
  }
}

// A grille: a trim surround with dark bars.
void grille(PartModelBuilder& b, const Vec3& centre, const Vec3& size, const Vec4& trim, bool vertical) {
  b.slot(kDetailSlot).colour(trim);
  b.box(centre, size, 0.03f);
  b.colour(pal::kTrimBlack);
  const int bars = vertical ? 7 : 4;
  for (int i = 0; i < bars; ++i) {
    // The centre of bar i as a share of the opening, from -0.5 to 0.5. Four bars give -0.375,
    // -0.125, 0.125 and 0.375, so the gaps are even and no bar lies on the surround's edge.
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(bars) - 0.5f;
    if (vertical)
      b.box(centre + Vec3(t * (size.x - 0.1f), 0.0f, size.z * 0.5f), Vec3(0.05f, size.y - 0.1f, 0.025f));
    else
      b.box(centre + Vec3(0.0f, t * (size.y - 0.08f), size.z * 0.5f),
            Vec3(size.x - 0.12f, size.y / static_cast<float>(bars) * 0.45f, 0.025f));
  }
}

// An upright pipe in three pieces: the chrome pipe, a slightly wider tip that leans forward by
// 0.05, and a dark sleeve from 0.4 to 1.3 above the bottom. The sleeve's diameter is larger than
// the pipe's, 0.22 against 0.17, so it covers the pipe without cutting it.
void stack(PartModelBuilder& b, float x, float z, float bottom, float top) {
  b.slot(kDetailSlot).colour(pal::kTrimChrome);
  b.cylinder(Vec3(x, bottom, z), Vec3(x, top, z), 0.17f, 1.0f, 10);
  b.cylinder(Vec3(x, top, z), Vec3(x, top + 0.12f, z + 0.05f), 0.19f, 0.9f, 10);
  b.colour(pal::kTrimBlack);
  b.cylinder(Vec3(x, bottom + 0.4f, z), Vec3(x, bottom + 1.3f, z), 0.22f, 1.0f, 10);
}

// Puts a left and a right wheel on every axle. The centre is one radius above kGround, so the tyre
// touches the ground whatever its size.
void wheels(PartModelBuilder& b, const std::vector<float>& axles, float radius) {
  b.slot(kDetailSlot).colour(kWhite);
  for (float z : axles)
    for (float side : {-1.0f, 1.0f})
      b.wheel(Vec3(side * kWheelX, kGround + radius, z), kWheelWidth, 2.0f * radius);
}

// Builds one truck from its catalogue entry, chassis first, then cab, nose, roof gear and what
// sits behind the cab. Lengths are worked out from kFront backwards and heights from the body
// size, so later parts depend on values found earlier, above all `top`, `cab_back` and the axle
// list.
PartModelRef build_truck(const TruckEntry& entry, bool with_wheels) {
  const TruckLook& look = entry.look;
  const Vec4 trim = entry.cab_colour;
  const float width = entry.body_size.x;
  const float half = width * 0.5f;
  const float length = entry.body_size.z;
  // Everything at the tail is measured from here. truck_hitch_z repeats this sum for trucks that
  // tow by a drawbar, so the two must change together.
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
    b.box(Vec3(side * 0.45f, 0.6f, (rear + kFront - 0.3f) * 0.5f), Vec3(0.16f, 0.3f, kFront - 0.3f - rear),
          0.02f);
  b.colour(kShade);
  // Cross members every 1.4 from just inside the tail, stopping short of the bumper. A body 7.0
  // long gets five, at -3.25, -1.85, -0.45, 0.95 and 2.35.
  for (float z = rear + 0.3f; z < kFront - 0.5f; z += 1.4f)
    b.box(Vec3(0.0f, 0.56f, z), Vec3(0.9f, 0.12f, 0.12f));
  b.box(Vec3(0.0f, 0.3f, rear + 0.08f), Vec3(width - 0.3f, 0.14f, 0.1f), 0.02f);
  b.colour(kWhite);
  b.box(Vec3(0.0f, 0.55f, rear + 0.05f), Vec3(width - 0.4f, 0.2f, 0.08f), 0.02f);
  for (float side : {-1.0f, 1.0f})
    lamp(b, Vec3(side * (half - 0.45f), 0.55f, rear - 0.005f), 0.34f, 0.13f, -1.0f, pal::kTailLight);

  // --- the cab ---
  const float cab_depth = look.roof >= 1 ? 2.55f : 2.05f;
  // A longer truck gives three quarters of its extra length to the bonnet. Length 7.0 gives a
  // bonnet of 1.6 and length 8.0 gives 2.35. A cab without a bonnet gets 0, which puts its face
  // 0.15 behind kFront.
  const float bonnet_length = bonneted ? 1.6f + (length - 7.0f) * 0.75f : 0.0f;
  const float cab_front = kFront - 0.15f - bonnet_length;
  const float cab_back = cab_front - cab_depth;
  // Height of the cab floor. The door steps, seam, handle, windows and grille are set from it or
  // from the height above it, so they follow the cab when it changes.
  const float cab_bottom = bonneted ? 0.6f : 0.5f;
  const float cab_height = roof - cab_bottom;
  b.slot(kPaintSlot).colour(kWhite);
  b.box(Vec3(0.0f, cab_bottom + cab_height * 0.5f, cab_front - cab_depth * 0.5f),
        Vec3(width, cab_height, cab_depth), 0.13f);
  // Highest point reached so far, raised by the roof options below. The exhaust stacks use it at
  // the end, so anything added to the roof must update it before then.
  float top = roof;
  if (look.roof == 2) {
    // The raised roof overlaps the cab by 0.03 to hide the joint: centred at roof + 0.27 and 0.6
    // tall, it runs from roof - 0.03 to roof + 0.57.
    b.box(Vec3(0.0f, roof + 0.27f, cab_front - cab_depth * 0.5f - 0.05f),
          Vec3(width - 0.08f, 0.6f, cab_depth - 0.1f), 0.2f);
    top = roof + 0.57f;
  }
  // Checked after the raised roof on purpose: the deflector is the taller of the two, 0.72 against
  // 0.57, so its plain assignment to `top` is right even when a truck has both.
  if (look.roof_deflector) {
    b.wedge(Vec3(0.0f, roof + 0.36f, cab_back + 0.85f), Vec3(width - 0.3f, 0.72f, 1.6f), 0.4f);
    top = roof + 0.72f;
  }
  // Steps under the doors, a door seam and a handle each side.
  b.slot(kChassisSlot).colour(kShade);
  // The steps need the chassis slot, but the seam and handle switch to the detail slot. The last
  // line of the loop switches back, so that the second side's steps match the first's.
  for (float side : {-1.0f, 1.0f}) {
    const float door_z = cab_front - 0.75f;
    b.box(Vec3(side * (half - 0.2f), cab_bottom - 0.12f, door_z), Vec3(0.4f, 0.06f, 0.6f));
    b.box(Vec3(side * (half - 0.2f), cab_bottom - 0.45f, door_z), Vec3(0.4f, 0.06f, 0.6f));
    b.slot(kDetailSlot).colour(pal::kTrimBlack);
    b.box(Vec3(side * (half + 0.005f), cab_bottom + cab_height * 0.45f, door_z - 0.55f),
          Vec3(0.02f, cab_height * 0.8f, 0.03f));
    b.colour(trim);
    b.box(Vec3(side * (half + 0.02f), cab_bottom + cab_height * 0.42f, door_z - 0.4f),
          Vec3(0.04f, 0.05f, 0.22f));
    b.slot(kChassisSlot).colour(kShade);
  }

  // The windows start lower on a bonneted cab. With a roof at 2.5 its floor is 0.6 and its height
  // 1.9, so the glass runs from 0.6 + 0.798 = 1.398 up to 2.3.
  const float glass_bottom = bonneted ? cab_bottom + cab_height * 0.42f : cab_bottom + cab_height * 0.5f;
  const float glass_top = roof - 0.2f;
  cab_glass(b, half, cab_front, glass_bottom, glass_top, 0.85f, trim);
  for (float side : {-1.0f, 1.0f})
    mirror(b, side, Vec3(side * half, glass_top - 0.1f, cab_front - 0.1f), trim);

  if (bonneted) {
    // Keeps the bonnet 0.12 below the windscreen so that it cannot cover the glass. It follows
    // glass_bottom, so moving the windows changes the bonnet and the grille as well.
    const float bonnet_top = glass_bottom - 0.12f;
    const float nose = kFront - 0.15f;
    b.slot(kPaintSlot).colour(kWhite);
    // The wedge ends exactly on the cab's face, since cab_front is nose - bonnet_length. Both
    // sides of that sum have to use the same 0.15 offset from kFront.
    b.wedge(Vec3(0.0f, (0.45f + bonnet_top) * 0.5f, nose - bonnet_length * 0.5f),
            Vec3(width * 0.7f, bonnet_top - 0.45f, bonnet_length), 0.9f, 0.12f);
    // Wings over the front wheels.
    for (float side : {-1.0f, 1.0f}) {
      // Selected again for each side because the lamp at the end of the loop leaves the lamp slot
      // active.
      b.slot(kPaintSlot).colour(kWhite);
      // The top of the tyre is at kGround + 2 * radius. The wing is 0.16 thick and centred 0.08
      // above that, so its underside just meets the tyre's top.
      b.box(Vec3(side * (half - 0.22f), kGround + 2.0f * radius + 0.08f, axles[0]), Vec3(0.5f, 0.16f, 1.3f),
            0.07f);
      b.box(Vec3(side * (half - 0.22f), kGround + 2.0f * radius - 0.15f, axles[0] + 0.62f),
            Vec3(0.5f, 0.5f, 0.1f), 0.04f);
      lamp(b, Vec3(side * (half - 0.22f), kGround + 2.0f * radius - 0.05f, axles[0] + 0.68f), 0.3f, 0.18f,
           1.0f, pal::kHeadlight);
    }
    grille(b, Vec3(0.0f, (0.5f + bonnet_top) * 0.5f, nose + 0.01f),
           Vec3(width * 0.56f, bonnet_top - 0.6f, 0.06f), trim, true);
    // No lamps in this bumper, because the headlamps were already placed on the wings.
    bumper(b, half, kFront, 0.3f, trim, false);
    // Air cleaners on the cowl.
    b.slot(kDetailSlot).colour(pal::kTrimChrome);
    for (float side : {-1.0f, 1.0f})
      b.cylinder(Vec3(side * (half + 0.08f), 0.9f, cab_front + 0.25f),
                 Vec3(side * (half + 0.08f), 1.75f, cab_front + 0.25f), 0.34f, 1.0f, 12);
  } else {
    grille(b, Vec3(0.0f, cab_bottom + cab_height * 0.3f, cab_front + 0.01f),
           Vec3(width * 0.62f, cab_height * 0.3f, 0.06f), trim, false);
    bumper(b, half, kFront, 0.42f, trim, true);
  }

  if (look.light_bar) {
    b.slot(kDetailSlot).colour(pal::kTrimBlack);
    // The bar stands on the raised roof if there is one, otherwise on the cab's own roof.
    const float bar_y = (look.roof == 2 ? roof + 0.57f : roof) + 0.07f;
    b.box(Vec3(0.0f, bar_y, cab_front - 0.25f), Vec3(width * 0.6f, 0.08f, 0.12f));
    // Five lamps spread evenly about the middle. For a width of 2.5 they are at -0.6, -0.3, 0, 0.3
    // and 0.6, with the indicator colour on the first, third and fifth.
    for (int i = 0; i < 5; ++i)
      lamp(b, Vec3(-width * 0.24f + width * 0.12f * static_cast<float>(i), bar_y + 0.1f, cab_front - 0.19f),
           0.14f, 0.12f, 1.0f, i % 2 == 0 ? pal::kIndicator : pal::kHeadlight);
    // The lenses end 0.16 above bar_y. The maximum is needed because a deflector may be higher: on
    // a plain roof the bar reaches roof + 0.23, below the deflector's roof + 0.72.
    top = std::max(top, bar_y + 0.16f);
  }

  // --- behind the cab: stacks, tanks, mudguards and what the chassis carries ---
  const float stack_top = top + 0.5f;
  if (look.stacks >= 2) {
    for (float side : {-1.0f, 1.0f}) stack(b, side * (half - 0.2f), cab_back - 0.15f, 0.6f, stack_top);
  } else if (look.stacks == 1) {
    // A single stack stands on the right-hand side.
    stack(b, half - 0.2f, cab_back - 0.15f, 0.6f, stack_top);
  }

  // The wheels on either side of the gap where the tanks hang. Steered axles come first in the
  // list, so `steered - 1` is the last of them and `steered` the first driven one.
  const float last_steered = axles[static_cast<std::size_t>(steered - 1)];
  const float first_driven = axles[static_cast<std::size_t>(steered)];
  // The front end stays 0.15 behind the steered tyre and also behind the cab's face, whichever is
  // further back. The second limit matters for bonneted trucks, whose cab sits well behind the
  // front axle.
  const float tank_front = std::min(last_steered - radius - 0.15f, cab_back - 0.05f + cab_depth);
  const float tank_back = first_driven + radius + 0.15f;
  // Short gaps get no tanks. With four axles the gap is 2.2 - 2 * radius - 0.3: a radius of 0.5
  // leaves 0.9 and the tanks are built, while 0.7 leaves 0.5 and they are left out.
  if (tank_front - tank_back > 0.6f) {
    for (float side : {-1.0f, 1.0f}) {
      b.slot(kDetailSlot).colour(side < 0.0f ? pal::kTrimChrome : pal::kTrimGrey);
      const float x = side * (half - 0.42f);
      b.cylinder(Vec3(x, 0.35f, tank_front), Vec3(x, 0.35f, tank_back), 0.6f, 1.0f, 14);
      b.colour(pal::kTrimBlack);
      // Straps at a quarter and three quarters of the length. Their diameter is 0.03 more than the
      // tank's, so they show as raised bands.
      for (float t : {0.25f, 0.75f}) {
        const float z = tank_front + (tank_back - tank_front) * t;
        b.cylinder(Vec3(x, 0.35f, z - 0.03f), Vec3(x, 0.35f, z + 0.03f), 0.63f, 1.0f, 14);
      }
    }
  }

  b.slot(kDetailSlot).colour(pal::kTrimBlack);
  // One guard covers all the driven axles on a side. With three axles and a radius of 0.5 it runs
  // from -0.6 to -3.1. With two axles the first driven axle is also the last, and the guard covers
  // that single wheel.
  const float drive_front = first_driven + radius + 0.1f;
  const float drive_back = axles.back() - radius - 0.1f;
  for (float side : {-1.0f, 1.0f})
    b.box(Vec3(side * kWheelX, kGround + 2.0f * radius + 0.1f, (drive_front + drive_back) * 0.5f),
          Vec3(kWheelWidth + 0.12f, 0.06f, drive_front - drive_back), 0.02f);
  // Where a truck without a bonnet steers with two axles, the second has a guard of its own,
  // because the long one starts at the driven axles.
  if (!bonneted && steered == 2)
    for (float side : {-1.0f, 1.0f})
      b.box(Vec3(side * kWheelX, kGround + 2.0f * radius + 0.1f, axles[1]),
            Vec3(kWheelWidth + 0.12f, 0.06f, 1.1f), 0.02f);

  // Midpoint of the driven axles, where the fifth wheel goes. truck_hitch_z works out the same
  // point for coupling a trailer. The present axle table gives -1.85 for two, three and four
  // axles.
  const float drive_middle = (axles[static_cast<std::size_t>(steered)] + axles.back()) * 0.5f;
  if (look.body == TruckBody::Tractor) {
    // The fifth wheel over the driven axles and a deck plate behind the cab.
    b.slot(kChassisSlot).colour(kWhite);
    b.box(Vec3(0.0f, 0.8f, drive_middle), Vec3(1.1f, 0.1f, 0.9f));
    b.colour(kShade);
    // The top of this plate is at 0.95. The trailer's kingpin plate is centred at 0.93 in a frame
    // with the same ground height, so the two meet when coupled.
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
    // The body stops 0.1 short of the tail, which leaves the rear lamps in view behind it.
    const float body_back = rear + 0.1f;
    const float body_length = body_front - body_back;
    const float floor = 0.85f;
    const float wall = 1.35f;
    b.slot(kPaintSlot).colour(kWhite);
    b.box(Vec3(0.0f, floor, body_back + body_length * 0.5f), Vec3(width, 0.16f, body_length), 0.03f);
    for (float side : {-1.0f, 1.0f})
      b.box(Vec3(side * (half - 0.05f), floor + wall * 0.5f, body_back + body_length * 0.5f),
            Vec3(0.1f, wall, body_length), 0.03f);
    // The front panel is 0.4 taller than the side walls. It runs from the floor at 0.85 to 2.6,
    // and the canopy lies on its upper edge.
    b.box(Vec3(0.0f, floor + wall * 0.5f + 0.2f, body_front - 0.05f), Vec3(width, wall + 0.4f, 0.1f), 0.03f);
    b.box(Vec3(0.0f, floor + wall + 0.4f, body_front + 0.35f), Vec3(width - 0.1f, 0.06f, 0.8f), 0.02f);
    b.box(Vec3(0.0f, floor + wall * 0.5f, body_back + 0.04f), Vec3(width - 0.1f, wall, 0.08f), 0.03f);
    b.colour(kShade);
    // Ribs at one to four fifths of the length. Starting at 1 and stopping before 5 leaves out the
    // two ends, where the front panel and the tail gate already stand.
    for (int i = 1; i < 5; ++i) {
      const float z = body_back + body_length * static_cast<float>(i) / 5.0f;
      for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * (half + 0.01f), floor + wall * 0.5f, z), Vec3(0.06f, wall, 0.12f));
    }
    b.box(Vec3(0.0f, floor + wall - 0.05f, body_back + body_length * 0.5f),
          Vec3(width + 0.04f, 0.1f, body_length), 0.02f);
    b.slot(kChassisSlot).colour(kWhite);
    b.cylinder(Vec3(0.0f, 0.7f, body_front - 0.3f), Vec3(0.0f, 1.1f, body_front - 0.7f), 0.22f);
  }

  // Left out for callers that draw turning wheels themselves; truck_wheel_setup gives them the
  // same x and z positions.
  if (with_wheels) wheels(b, axles, radius);
  return b.finish();
}

// ---------------------------------------------------------------- trailers

// A trailer hangs from z = 0 of its own frame (the kingpin over a fifth wheel, or a drawbar's eye), its
// ground at the truck's ground, and reaches back along -z.
constexpr float kTrailerDeck = 1.35f;  // top of the deck

// Adds mudguards, axle beams and, if asked, wheels for a trailer. The guards and beams are built
// in both variants, so the model without wheels still has everything that does not turn. It ends
// in the chassis slot with kShade selected.
void trailer_wheels(PartModelBuilder& b, const std::vector<float>& axles, bool with_wheels) {
  b.slot(kDetailSlot).colour(pal::kTrimBlack);
  for (float side : {-1.0f, 1.0f})
    for (float z : axles) {
      b.box(Vec3(side * kWheelX, kGround + 1.12f, z), Vec3(kWheelWidth + 0.12f, 0.05f, 1.15f), 0.02f);
      if (with_wheels) {
        // The wheel is drawn with white, and the dark trim is put back straight after it because
        // the next guard in the loop needs it.
        b.colour(kWhite);
        // Trailer wheels have a fixed diameter of 1.0, so 0.5 above kGround puts them on the
        // ground. The axle beams below use the same height.
        b.wheel(Vec3(side * kWheelX, kGround + 0.5f, z), kWheelWidth, 1.0f);
        b.colour(pal::kTrimBlack);
      }
    }
  // Axle beams and spring hangers.
  b.slot(kChassisSlot).colour(kShade);
  for (float z : axles)
    b.cylinder(Vec3(-kWheelX, kGround + 0.5f, z), Vec3(kWheelX, kGround + 0.5f, z), 0.14f);
}

// Stakes at the deck's edges: `count` pairs along it, `height` tall.
void stakes(PartModelBuilder& b, float front, float back, int count, float height) {
  b.slot(kChassisSlot).colour(kShade);
  for (int i = 0; i < count; ++i) {
    // Spreads the pairs from `front` to `back` with one at each end, so `count` must be at least
    // 2: a count of 1 would divide zero by zero. Four pairs between 0.4 and -8.9 stand at 0.4,
    // -2.7, -5.8 and -8.9.
    const float z = front + (back - front) * static_cast<float>(i) / static_cast<float>(count - 1);
    b.box(Vec3(0.0f, kTrailerDeck + 0.08f, z), Vec3(2.45f, 0.16f, 0.2f), 0.02f);
    for (float side : {-1.0f, 1.0f})
      b.box(Vec3(side * 1.18f, kTrailerDeck + height * 0.5f, z), Vec3(0.1f, height, 0.12f), 0.02f);
  }
}

// Builds the running gear common to all trailers and then the load chosen by `kind`. 0 to 4 have
// cases of their own and anything else falls to the box van. trailer_parts clamps the number
// before it gets here.
PartModelRef build_trailer(int kind, bool drawbar, bool with_wheels) {
  PartModelBuilder b("Trailer " + std::to_string(kind) + (drawbar ? " on a drawbar" : "") +
                     (with_wheels ? " with wheels" : ""));
  // A semi-trailer reaches 1.0 ahead of its kingpin, over the truck. A drawbar trailer starts 1.6
  // behind the eye to leave room for the bar. The backs end up at -9.5 and -10.8.
  const float front = drawbar ? -1.6f : 1.0f;
  const float length = drawbar ? 9.2f : 10.5f;
  const float back = front - length;
  const float middle = (front + back) * 0.5f;
  const std::vector<float> axles = trailer_axles(drawbar);

  // --- frame, deck, hitch, lamps ---
  b.slot(kChassisSlot).colour(kWhite);
  for (float side : {-1.0f, 1.0f})
    b.box(Vec3(side * 0.5f, kTrailerDeck - 0.27f, middle), Vec3(0.16f, 0.34f, length - 0.1f), 0.02f);
  b.colour(kShade);
  for (float z = front - 0.4f; z > back; z -= 1.5f)
    b.box(Vec3(0.0f, kTrailerDeck - 0.3f, z), Vec3(2.3f, 0.1f, 0.12f));
  b.colour(kWhite);
  b.box(Vec3(0.0f, kTrailerDeck - 0.06f, middle), Vec3(2.5f, 0.12f, length), 0.03f);
  b.box(Vec3(0.0f, 0.3f, back + 0.1f), Vec3(2.2f, 0.14f, 0.1f), 0.02f);
  for (float side : {-1.0f, 1.0f}) b.box(Vec3(side * 0.8f, 0.75f, back + 0.15f), Vec3(0.08f, 0.6f, 0.08f));
  for (float side : {-1.0f, 1.0f}) {
    lamp(b, Vec3(side * 0.85f, 0.62f, back + 0.03f), 0.36f, 0.14f, -1.0f, pal::kTailLight);
    // The lamp has just selected the lamp slot, so the side markers have to pick the detail slot
    // again.
    b.slot(kDetailSlot).colour(pal::kIndicator);
    for (float z = front - 1.0f; z > back + 0.5f; z -= 2.4f)
      b.box(Vec3(side * 1.255f, kTrailerDeck - 0.08f, z), Vec3(0.02f, 0.07f, 0.12f));
  }
  if (drawbar) {
    // An A-frame to the eye at z = 0, on a turntable over the front axle.
    b.slot(kChassisSlot).colour(kWhite);
    for (float side : {-1.0f, 1.0f})
      b.cylinder(Vec3(0.0f, 0.5f, 0.0f), Vec3(side * 0.6f, 0.75f, front - 0.9f), 0.12f);
    b.cylinder(Vec3(0.0f, 0.5f, 0.15f), Vec3(0.0f, 0.5f, -0.2f), 0.2f);
    // The turntable sits at front - 1.1 = -2.7, directly above the first drawbar axle in
    // trailer_axles. Moving that axle means moving this too.
    b.cylinder(Vec3(0.0f, kTrailerDeck - 0.45f, front - 1.1f), Vec3(0.0f, kTrailerDeck - 0.35f, front - 1.1f),
               1.6f, 1.0f, 16);
  } else {
    // The kingpin plate over the fifth wheel, and landing legs with their crank.
    b.slot(kChassisSlot).colour(kShade);
    b.box(Vec3(0.0f, kTrailerDeck - 0.42f, 0.0f), Vec3(1.3f, 0.05f, 1.3f));
    b.cylinder(Vec3(0.0f, kTrailerDeck - 0.44f, 0.0f), Vec3(0.0f, kTrailerDeck - 0.55f, 0.0f), 0.1f);
    b.colour(kWhite);
    for (float side : {-1.0f, 1.0f}) {
      // The legs run from 1.0 down to -0.35. Their foot pads end at -0.385, which is 0.065 above
      // the ground, so the legs look raised while the trailer is coupled.
      b.box(Vec3(side * 0.9f, (kTrailerDeck - 0.35f - 0.35f) * 0.5f, -1.4f), Vec3(0.15f, kTrailerDeck, 0.15f),
            0.02f);
      b.box(Vec3(side * 0.9f, -0.36f, -1.4f), Vec3(0.32f, 0.05f, 0.32f));
    }
    b.box(Vec3(0.0f, 0.3f, -1.4f), Vec3(1.8f, 0.08f, 0.08f));
    b.slot(kDetailSlot).colour(pal::kTrimGrey);
    b.cylinder(Vec3(1.0f, 0.4f, -1.4f), Vec3(1.25f, 0.4f, -1.4f), 0.05f);
  }
  // Called before the load is added. It leaves its own slot and colour selected, which is why
  // every load below begins by choosing a slot.
  trailer_wheels(b, axles, with_wheels);

  // --- what it carries ---
  switch (kind) {
    case 0: {  // logs from the woods, between stakes
      stakes(b, front - 0.6f, back + 0.6f, 4, 1.7f);
      const float log_length = length - 0.6f;
      const int rows[] = {4, 3, 2};
      // Centre height of the lowest logs: deck, 0.16 of cross bearer, then 0.28, just over the
      // log's radius of 0.27.
      float y = kTrailerDeck + 0.16f + 0.28f;
      for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < rows[row]; ++i) {
          // Centres each row on the trailer with 0.56 between logs. Four logs lie at -0.84, -0.28,
          // 0.28 and 0.84, three at -0.56, 0 and 0.56, so every row rests in the hollows of the
          // one below. The outermost log reaches 1.11 and the stakes begin at 1.13.
          const float x = (static_cast<float>(i) - static_cast<float>(rows[row] - 1) * 0.5f) * 0.56f;
          // A fixed scatter that looks uneven but is the same on every build. The remainder is 0
          // to 4, so the shift lies between -0.16 and 0.16. The bottom row gets -0.16, 0, 0.16 and
          // -0.08.
          const float z_shift = static_cast<float>((i * 7 + row * 3) % 5) * 0.08f - 0.16f;
          b.slot(kDetailSlot).colour(pal::kBark);
          b.cylinder(Vec3(x, y, middle + log_length * 0.5f + z_shift),
                     Vec3(x, y, middle - log_length * 0.5f + z_shift), 0.54f, 0.94f, 10);
          // A thin pale disc for the sawn end. It reaches 0.01 beyond the bark so that it is not
          // hidden inside the log.
          b.colour(pal::kCrateWood);
          b.cylinder(Vec3(x, y, middle + log_length * 0.5f + z_shift + 0.01f),
                     Vec3(x, y, middle + log_length * 0.5f + z_shift - 0.01f), 0.46f, 1.0f, 10);
        }
        // Less than a log's diameter, because the rows nest. With half a spacing of 0.28 sideways,
        // neighbours are about 0.556 apart, just over the 0.54 diameter.
        y += 0.48f;
      }
      break;
    }
    case 1: {  // a shipping container on twist locks, ribbed, with doors at the back
      const float h = 2.6f, top = kTrailerDeck + h;
      b.slot(kPaintSlot).colour(pal::kContainerBlue);
      b.box(Vec3(0.0f, kTrailerDeck + h * 0.5f, middle), Vec3(2.48f, h, length - 0.3f), 0.04f);
      // The same blue at 80 percent brightness. The last factor is 1 so that the alpha is not
      // changed.
      const Vec4 rib = pal::kContainerBlue * Vec4(0.8f, 0.8f, 0.8f, 1.0f);
      b.colour(rib);
      // The ribs stand 0.02 out from the container's side, which is at 1.24. The loop stops before
      // the back edge, where the doors are.
      for (float z = front - 0.5f; z > back + 0.4f; z -= 0.42f)
        for (float side : {-1.0f, 1.0f})
          b.box(Vec3(side * 1.245f, kTrailerDeck + h * 0.5f, z), Vec3(0.03f, h - 0.2f, 0.14f));
      b.box(Vec3(0.0f, top - 0.05f, middle), Vec3(2.52f, 0.1f, length - 0.2f));
      b.box(Vec3(0.0f, kTrailerDeck + 0.06f, middle), Vec3(2.52f, 0.12f, length - 0.2f));
      b.slot(kDetailSlot).colour(pal::kTrimGrey);
      // Door bars just behind the container's rear face, which is at back + 0.15. The seam added
      // after them lies half in that face.
      for (float x : {-0.9f, -0.35f, 0.35f, 0.9f})
        b.cylinder(Vec3(x, kTrailerDeck + 0.2f, back + 0.12f), Vec3(x, top - 0.2f, back + 0.12f), 0.05f, 1.0f,
                   6);
      b.colour(pal::kTrimBlack);
      b.box(Vec3(0.0f, kTrailerDeck + h * 0.5f, back + 0.145f), Vec3(0.03f, h - 0.2f, 0.02f));
      break;
    }
    case 2: {  // a tank with bands, a walkway and a ladder
      // Places the tank's centre so that its underside sinks 0.1 into the deck, at 1.25. A round
      // tank resting exactly on the deck would touch it along one line.
      const float r = 1.1f, y = kTrailerDeck + r - 0.1f;
      b.slot(kPaintSlot).colour(pal::kTankSilver);
      b.cylinder(Vec3(0.0f, y, front - 0.7f), Vec3(0.0f, y, back + 0.7f), 2.0f * r, 1.0f, 20);
      // Flattened spheres close the two ends. They are 0.9 deep, so each bulges 0.45 past the
      // cylinder and stays 0.25 inside the trailer's length.
      for (float end : {front - 0.7f, back + 0.7f})
        b.sphere(Vec3(0.0f, y, end), Vec3(2.0f * r, 2.0f * r, 0.9f), 16);
      b.slot(kDetailSlot).colour(pal::kTrimGrey);
      // Five bands, at 0.1, 0.3, 0.5, 0.7 and 0.9 of the tank's length. The bound lies half a step
      // beyond the last one, so rounding in the float counter cannot add or drop a band.
      for (float t = 0.1f; t < 1.0f; t += 0.2f) {
        // The bracket is the signed length from the front end to the back end and is negative. On
        // a semi-trailer the tank runs from 0.3 to -8.8, so the first band is at 0.3 - 0.91 =
        // -0.61.
        const float z = front - 0.7f + (back + 1.4f - front) * t;
        b.cylinder(Vec3(0.0f, y, z + 0.05f), Vec3(0.0f, y, z - 0.05f), 2.0f * r + 0.05f, 1.0f, 20);
      }
      b.box(Vec3(0.0f, y + r + 0.04f, middle), Vec3(0.6f, 0.06f, length - 2.4f));
      for (float t : {0.2f, 0.5f, 0.8f})
        b.cylinder(Vec3(0.0f, y + r - 0.05f, front - length * t),
                   Vec3(0.0f, y + r + 0.14f, front - length * t), 0.5f);
      for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * 0.3f, y + r + 0.35f, middle), Vec3(0.04f, 0.04f, length - 2.6f));
      for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * 0.25f, y + 0.2f, back + 0.22f), Vec3(0.05f, 2.0f * r + 0.3f, 0.05f));
      // Seven rungs from -0.7 to 1.1 about the tank's centre, between ladder sides that reach from
      // -1.05 to 1.45.
      for (float dy = -0.7f; dy < 1.2f; dy += 0.3f)
        b.box(Vec3(0.0f, y + dy, back + 0.22f), Vec3(0.5f, 0.04f, 0.04f));
      break;
    }
    case 3: {  // a flatbed with crates and a load under a tarp, strapped down
      b.slot(kDetailSlot).colour(pal::kWoodDeck);
      b.box(Vec3(0.0f, kTrailerDeck + 0.01f, middle), Vec3(2.44f, 0.04f, length - 0.1f));
      b.colour(pal::kTarpGreen);
      const float tarp_front = front - 0.3f, tarp_back = front - 5.6f;
      b.box(Vec3(0.0f, kTrailerDeck + 0.95f, (tarp_front + tarp_back) * 0.5f),
            Vec3(2.4f, 1.9f, tarp_front - tarp_back), 0.3f);
      b.colour(pal::kCrateWood);
      for (int i = 0; i < 3; ++i) {
        const float z = tarp_back - 0.9f - 1.35f * static_cast<float>(i);
        // The middle pair of crates is taller. Half of this height is used for the centre, so all
        // the crates stand on the planks.
        const float h = i == 1 ? 1.6f : 1.1f;
        for (float side : {-1.0f, 1.0f})
          b.box(Vec3(side * 0.6f, kTrailerDeck + h * 0.5f + 0.02f, z), Vec3(1.15f, h, 1.2f), 0.04f);
      }
      b.colour(pal::kPaintNavy);
      // Around the tarp, a strap is a thin slab a little larger than the load: 2.52 wide against
      // 2.4, with its top 0.07 higher. Its rim therefore shows as a band across the top and down
      // the sides.
      for (float z = front - 0.9f; z > back + 0.5f; z -= 1.35f)
        b.box(Vec3(0.0f, kTrailerDeck + 0.98f, z), Vec3(2.52f, 1.98f, 0.06f), 0.02f);
      break;
    }
    case 4: {  // a low loader's well with a small crawler machine on it
      b.slot(kDetailSlot).colour(pal::kWoodDeck);
      b.box(Vec3(0.0f, kTrailerDeck + 0.01f, middle), Vec3(2.44f, 0.04f, length - 0.1f));
      const Vec4 yellow = pal::kMachineYellow;
      // `base` is the top of the planks and `z` the middle of the machine. All its parts are
      // placed from these two, so the whole machine can be moved by changing them.
      const float base = kTrailerDeck + 0.02f, z = middle + 0.4f;
      b.colour(pal::kTrimBlack);
      for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * 0.8f, base + 0.3f, z), Vec3(0.55f, 0.6f, 3.0f), 0.25f);
      b.colour(yellow);
      b.box(Vec3(0.0f, base + 0.95f, z - 0.3f), Vec3(1.7f, 0.7f, 2.2f), 0.08f);
      b.box(Vec3(0.0f, base + 1.8f, z - 0.7f), Vec3(1.3f, 1.0f, 1.2f), 0.06f);
      b.wedge(Vec3(0.0f, base + 0.55f, z + 1.85f), Vec3(2.2f, 0.9f, 0.3f), 0.6f);
      b.colour(pal::kGlass);
      // The machine's cab ends at z - 0.1, so a pane centred at z - 0.09 stands just clear of it.
      b.box(Vec3(0.0f, base + 1.9f, z - 0.09f), Vec3(1.1f, 0.6f, 0.03f));
      for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * 0.66f, base + 1.9f, z - 0.7f), Vec3(0.03f, 0.6f, 0.9f));
      b.colour(pal::kTrimBlack);
      b.cylinder(Vec3(0.5f, base + 1.2f, z + 0.3f), Vec3(0.5f, base + 2.1f, z + 0.3f), 0.12f);
      for (float side : {-1.0f, 1.0f})
        b.cylinder(Vec3(side * 0.7f, base + 0.9f, z + 0.7f), Vec3(side * 0.9f, base + 0.6f, z + 1.7f), 0.12f);
      break;
    }
    default: {  // a box van with a cooling unit on its front and a stripe along its sides
      const float h = 2.8f;
      b.slot(kPaintSlot).colour(pal::kVanWhite);
      b.box(Vec3(0.0f, kTrailerDeck + h * 0.5f, middle), Vec3(2.5f, h, length - 0.2f), 0.1f);
      b.slot(kDetailSlot).colour(pal::kPaintBlue);
      for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * 1.255f, kTrailerDeck + h * 0.35f, middle), Vec3(0.02f, 0.35f, length - 0.8f));
      b.colour(pal::kTrimGrey);
      b.box(Vec3(0.0f, kTrailerDeck + h - 0.8f, front - 0.05f), Vec3(1.8f, 1.2f, 0.4f), 0.06f);
      b.colour(pal::kTrimBlack);
      b.box(Vec3(0.0f, kTrailerDeck + h * 0.5f, back + 0.095f), Vec3(0.03f, h - 0.3f, 0.02f));
      for (float x : {-0.6f, 0.6f})
        b.cylinder(Vec3(x, kTrailerDeck + 0.3f, back + 0.1f), Vec3(x, kTrailerDeck + h - 0.3f, back + 0.1f),
                   0.05f, 1.0f, 6);
      b.slot(kChassisSlot).colour(kShade);
      for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * 1.2f, kTrailerDeck - 0.5f, (front - 2.0f + axles.front() + 0.7f) * 0.5f),
              Vec3(0.04f, 0.6f, front - 2.0f - axles.front() - 0.7f));
      break;
    }
  }
  return b.finish();
}

// ---------------------------------------------------------------- cars

struct CarShape {
  // Both axles are z positions from the middle of the car, so the rear one is negative. The ground
  // is at y = 0 for cars, not at kGround as for trucks.
  float length, width, front_axle, rear_axle, wheel_radius;
};

// Sizes used by both build_car and car_wheels, so wheels placed by a caller fit the body. Saloon
// leaves the switch and takes the last return, which also serves a value outside the listed
// bodies.
CarShape car_shape(CarBody body) {
  switch (body) {
    case CarBody::Hatch:
      return {3.9f, 1.8f, 1.25f, -1.2f, 0.33f};
    case CarBody::Van:
      return {4.8f, 1.95f, 1.55f, -1.5f, 0.36f};
    case CarBody::Saloon:
      break;
  }
  return {4.6f, 1.85f, 1.45f, -1.4f, 0.34f};
}

// A cabin of glass with a roof on it, between z `front` and `back`: `rake_front` and `rake_back` are the
// shares of its length its windscreen and rear window lean over.
void greenhouse(PartModelBuilder& b, float half_width, float bottom, float top, float front, float back,
                float rake_front, float rake_back) {
  const float length = front - back;
  // The middle of the flat part of the roof, where the two halves of the glass meet. For the
  // saloon, 2.15 long from -1.3 with rakes 0.3 and 0.22, it is -1.3 + 2.15 * 0.46 = -0.311.
  const float middle = back + length * (rake_back + (1.0f - rake_front - rake_back) * 0.5f);
  b.slot(kDetailSlot).colour(pal::kGlass);
  const float front_part = front - middle, back_part = middle - back;
  // The third argument is the share of this half's length left at the top. The saloon's windscreen
  // leans over 0.645 of a front half 1.161 long, which leaves about 0.44. The 0.01 floor avoids
  // dividing by zero when a half has no length.
  b.wedge(Vec3(0.0f, (bottom + top) * 0.5f, middle + front_part * 0.5f),
          Vec3(half_width * 2.0f, top - bottom, front_part),
          1.0f - rake_front * length / std::max(front_part, 0.01f), 0.0f);
  // The back half is the same kind of wedge turned 180 degrees about y, so that it slopes towards
  // the tail. A rake of 0 gives a share of 1, an upright back, as the van uses.
  b.push(Vec3(0.0f, (bottom + top) * 0.5f, middle - back_part * 0.5f), Vec3(0.0f, 180.0f, 0.0f));
  b.wedge(Vec3(0.0f), Vec3(half_width * 2.0f, top - bottom, back_part),
          1.0f - rake_back * length / std::max(back_part, 0.01f), 0.0f);
  b.pop();
  // Roof and pillars in the paint.
  b.slot(kPaintSlot).colour(kWhite);
  // The roof spans what the two rakes leave over. These must use the same rakes as the wedges, or
  // the roof would not meet the glass.
  const float roof_front = front - rake_front * length, roof_back = back + rake_back * length;
  b.box(Vec3(0.0f, top + 0.03f, (roof_front + roof_back) * 0.5f),
        Vec3(half_width * 2.0f + 0.04f, 0.07f, roof_front - roof_back + 0.06f), 0.03f);
  for (float side : {-1.0f, 1.0f})
    b.box(Vec3(side * (half_width + 0.005f), (bottom + top) * 0.5f, (roof_front + roof_back) * 0.5f),
          Vec3(0.04f, top - bottom, 0.12f));
}

// Builds a car centred on its own middle with its underside above y = 0. The van is made of two
// boxes, the others of one low body with a glass cabin on it; lamps, trim and arches are then
// placed by the same code for all three.
PartModelRef build_car(CarBody body, bool with_wheels) {
  const CarShape s = car_shape(body);
  const float half = s.width * 0.5f;
  const float front = s.length * 0.5f, back = -s.length * 0.5f;
  const float r = s.wheel_radius;
  PartModelBuilder b(std::string(body == CarBody::Hatch ? "Hatch"
                                 : body == CarBody::Van ? "Van"
                                                        : "Saloon") +
                     (with_wheels ? " with wheels" : ""));
  const float sill = 0.3f;
  const float belt = body == CarBody::Van ? 1.0f : 0.9f;
  b.slot(kPaintSlot).colour(kWhite);
  if (body == CarBody::Van) {
    // A tall box behind a short bonnet, the windscreen leaning back from the bonnet's end.
    const float nose = front - 0.75f;
    // With a length of 4.8 the nose is at 1.65. The tall box ends at 1.15 and the bonnet box
    // starts there, so the two meet under the windscreen.
    b.box(Vec3(0.0f, (sill + 2.0f) * 0.5f, (back + nose - 0.5f) * 0.5f),
          Vec3(s.width, 2.0f - sill, nose - 0.5f - back), 0.12f);
    b.box(Vec3(0.0f, (sill + belt) * 0.5f, (nose + front) * 0.5f - 0.25f),
          Vec3(s.width, belt - sill, front - nose + 0.5f), 0.12f);
    // The glass is 0.02 narrower on each side than the tall box, so the part that reaches back
    // into the box stays hidden.
    greenhouse(b, half - 0.02f, belt, 1.96f, nose, nose - 1.2f, 0.6f, 0.0f);
    b.slot(kDetailSlot).colour(pal::kGlass);
    for (float side : {-1.0f, 1.0f})
      b.box(Vec3(side * (half + 0.005f), 1.5f, back + 1.9f), Vec3(0.02f, 0.55f, 1.6f));
    b.colour(pal::kTrimBlack);
    for (float side : {-1.0f, 1.0f})
      b.box(Vec3(side * (half + 0.006f), 1.15f, nose - 2.0f), Vec3(0.02f, 1.5f, 0.03f));
  } else {
    b.box(Vec3(0.0f, (sill + belt) * 0.5f, 0.0f), Vec3(s.width, belt - sill, s.length), 0.16f);
    // The hatch's cabin runs almost to the tail with a nearly upright rear window. The saloon's
    // stops 1.0 before it, which leaves room for a boot.
    if (body == CarBody::Hatch)
      greenhouse(b, half - 0.1f, belt, 1.45f, front - 1.1f, back + 0.1f, 0.3f, 0.08f);
    else
      greenhouse(b, half - 0.1f, belt, 1.42f, front - 1.45f, back + 1.0f, 0.3f, 0.22f);
  }
  // Bumpers, lamps, grille, mirrors, door seams, wheel arches.
  b.slot(kDetailSlot).colour(pal::kTrimGrey);
  b.box(Vec3(0.0f, sill + 0.12f, front - 0.02f), Vec3(s.width + 0.02f, 0.22f, 0.14f), 0.05f);
  b.box(Vec3(0.0f, sill + 0.12f, back + 0.02f), Vec3(s.width + 0.02f, 0.22f, 0.14f), 0.05f);
  b.colour(pal::kTrimBlack);
  b.box(Vec3(0.0f, belt - 0.25f, front + 0.005f), Vec3(s.width * 0.4f, 0.14f, 0.02f));
  for (float side : {-1.0f, 1.0f}) {
    lamp(b, Vec3(side * (half - 0.28f), belt - 0.18f, front + 0.005f), 0.34f, 0.12f, 1.0f, pal::kHeadlight);
    lamp(b, Vec3(side * (half - 0.22f), belt - 0.15f, back - 0.005f), 0.26f, 0.14f, -1.0f, pal::kTailLight);
    // Set again for each side: the lamps above leave the lamp slot selected, while the mirror,
    // seam and arches are trim.
    b.slot(kDetailSlot).colour(pal::kTrimBlack);
    // At the windscreen's foot.
    const float mirror_z = body == CarBody::Van     ? front - 0.85f
                           : body == CarBody::Hatch ? front - 1.2f
                                                    : front - 1.55f;
    b.box(Vec3(side * (half + 0.1f), belt + 0.1f, mirror_z), Vec3(0.14f, 0.12f, 0.08f), 0.02f);
    b.box(Vec3(side * (half + 0.005f), (sill + belt) * 0.5f + 0.05f, 0.1f),
          Vec3(0.02f, belt - sill - 0.1f, 0.03f));
    // The underside of an arch is 0.01 above the top of the tyre, which is at 2 * r.
    for (float z : {s.front_axle, s.rear_axle})
      b.box(Vec3(side * (half - 0.12f), 2.0f * r + 0.04f, z), Vec3(0.26f, 0.06f, 2.0f * r + 0.2f), 0.02f);
  }
  if (with_wheels) {
    // No slot is chosen here: the loop above ends with the arches, so the detail slot is still
    // selected. Code added in between has to leave it that way.
    b.colour(kWhite);
    // The inset of 0.14 is repeated in car_wheels and must match it. With a width of 0.24 the
    // tyre's outer face stays 0.02 inside the body.
    for (float z : {s.front_axle, s.rear_axle})
      for (float side : {-1.0f, 1.0f}) b.wheel(Vec3(side * (half - 0.14f), r, z), 0.24f, 2.0f * r);
  }
  return b.finish();
}

// ---------------------------------------------------------------- the excavator

// Its frame: origin where the car controller holds it, ground at kGround, +z forward.
PartModelRef build_excavator_body() {
  // The tracks and booms are separate models, so that they can move or be swapped without
  // rebuilding the house.
  PartModelBuilder b("Excavator");
  // Undercarriage between the tracks and the slewing ring.
  b.slot(kChassisSlot).colour(kWhite);
  b.box(Vec3(0.0f, 0.1f, 0.0f), Vec3(1.9f, 0.45f, 3.6f), 0.08f);
  b.cylinder(Vec3(0.0f, 0.32f, 0.0f), Vec3(0.0f, 0.5f, 0.0f), 2.2f, 1.0f, 20);
  // The house: body, engine cover, counterweight, cab on the left, boom foot on the right.
  b.slot(kPaintSlot).colour(kWhite);
  // The house's underside is at 0.5, exactly the top of the slewing ring.
  b.box(Vec3(0.0f, 1.05f, -0.35f), Vec3(2.8f, 1.1f, 3.3f), 0.1f);
  b.box(Vec3(0.35f, 1.75f, -1.1f), Vec3(2.0f, 0.3f, 1.6f), 0.1f);
  b.slot(kDetailSlot).colour(pal::kTrimGrey);
  b.box(Vec3(0.0f, 1.15f, -2.25f), Vec3(2.8f, 1.0f, 0.7f), 0.28f);
  b.colour(pal::kTrimBlack);
  // Five dark slats from z -1.6 to -0.6, lying on the engine cover, whose top is at 1.9.
  for (int i = 0; i < 5; ++i)
    b.box(Vec3(0.35f, 1.91f, -1.6f + 0.25f * static_cast<float>(i)), Vec3(1.6f, 0.02f, 0.08f));
  b.slot(kPaintSlot).colour(kWhite);
  b.box(Vec3(-0.75f, 2.35f, 0.55f), Vec3(1.1f, 1.5f, 1.6f), 0.08f);
  b.box(Vec3(-0.75f, 3.12f, 0.5f), Vec3(1.2f, 0.06f, 1.8f), 0.02f);
  b.box(Vec3(0.45f, 1.9f, 1.05f), Vec3(0.8f, 0.6f, 0.9f), 0.08f);
  b.slot(kDetailSlot).colour(pal::kGlass);
  // The cab's front is at 1.35 and its left side at -1.3. The panes are centred 0.01 outside those
  // faces so that they show.
  b.box(Vec3(-0.75f, 2.5f, 1.36f), Vec3(0.95f, 1.05f, 0.03f));
  b.box(Vec3(-1.31f, 2.55f, 0.6f), Vec3(0.03f, 0.9f, 1.3f));
  b.box(Vec3(-0.19f, 2.55f, 0.75f), Vec3(0.03f, 0.9f, 1.0f));
  b.colour(pal::kIndicator);
  b.cylinder(Vec3(-0.5f, 3.15f, 0.0f), Vec3(-0.5f, 3.3f, 0.0f), 0.16f, 0.8f, 8);
  b.colour(pal::kTrimBlack);
  b.cylinder(Vec3(1.0f, 1.9f, -1.4f), Vec3(1.0f, 2.6f, -1.4f), 0.12f, 1.0f, 8);
  // Hand rails along the right-hand side of the house.
  b.colour(pal::kTrimBlack);
  for (float z : {-1.6f, 0.4f}) b.box(Vec3(1.35f, 1.95f, z), Vec3(0.05f, 0.7f, 0.05f));
  b.box(Vec3(1.35f, 2.3f, -0.6f), Vec3(0.05f, 0.05f, 2.1f));
  return b.finish();
}

// One track: a belt round a sprocket and an idler, with rollers. The belt takes the track material, whose
// scrolled texture shows the links moving.
PartModelRef build_track() {
  PartModelBuilder b("Excavator track");
  b.slot(kPaintSlot).colour(kWhite);
  // The belt is 0.9 tall about the origin, so a track placed at y = 0 in the excavator's frame
  // reaches down to -0.45, which is kGround.
  b.box(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.8f, 0.9f, 5.0f), 0.3f);
  b.slot(kDetailSlot).colour(pal::kTrimGrey);
  // The wheels are wider than the 0.8 belt and show 0.03 on each side; if they were narrower, the
  // solid belt box would hide them.
  for (float z : {-2.1f, 2.1f}) b.cylinder(Vec3(-0.43f, 0.0f, z), Vec3(0.43f, 0.0f, z), 0.62f, 1.0f, 12);
  b.colour(pal::kTrimBlack);
  for (float z : {-1.1f, -0.35f, 0.35f, 1.1f})
    b.cylinder(Vec3(-0.42f, -0.2f, z), Vec3(0.42f, -0.2f, z), 0.34f, 1.0f, 10);
  b.colour(pal::kMachineYellow);
  b.box(Vec3(0.0f, 0.33f, 0.0f), Vec3(0.84f, 0.08f, 3.4f), 0.02f);
  return b.finish();
}

// The digging arm parked on the first yard's excavator: a boom rising from its foot, the stick and the
// bucket resting in front. Its frame is the boom foot's pin.
PartModelRef build_bucket_arm() {
  PartModelBuilder b("Excavator bucket arm");
  b.slot(kPaintSlot).colour(kWhite);
  // A turn of -35 degrees about x lifts the +z end, so shapes laid along z become a rising boom.
  // The chrome cylinder is added before the pop and rises with it.
  b.push(Vec3(0.0f), Vec3(-35.0f, 0.0f, 0.0f));
  b.box(Vec3(0.0f, 0.0f, 1.6f), Vec3(0.45f, 0.55f, 3.4f), 0.08f);
  b.slot(kDetailSlot).colour(pal::kTrimChrome);
  b.cylinder(Vec3(0.0f, -0.4f, 0.3f), Vec3(0.0f, -0.15f, 2.2f), 0.16f);
  b.pop();
  // The stick's joint is the boom's raised tip: 3.4 along a 35 degree slope is about (1.95, 2.79)
  // in y and z. A change to the boom's angle or length needs new numbers here. The positive turn
  // points the stick down.
  b.push(Vec3(0.0f, 1.95f, 2.8f), Vec3(40.0f, 0.0f, 0.0f));
  b.slot(kPaintSlot).colour(kWhite);
  b.box(Vec3(0.0f, 0.0f, 1.2f), Vec3(0.35f, 0.45f, 2.5f), 0.06f);
  b.slot(kDetailSlot).colour(pal::kTrimGrey);
  b.box(Vec3(0.0f, -0.2f, 2.55f), Vec3(0.9f, 0.7f, 0.6f), 0.1f);
  b.pop();
  return b.finish();
}

// The saw arm's hanging boom, from its pivot down to the blade's axle at (0, -1.8, 1.0).
PartModelRef build_saw_boom() {
  PartModelBuilder b("Saw boom");
  b.slot(kPaintSlot).colour(kWhite);
  b.cylinder(Vec3(-0.35f, 0.0f, 0.0f), Vec3(0.35f, 0.0f, 0.0f), 0.4f, 1.0f, 10);
  // The angle comes from the axle's place: 1.0 forward for 1.8 down is about 29 degrees. The
  // distance is about 2.06, and the 2.1 long box covers it. The pop comes before the axle block,
  // whose position is given without the turn.
  b.push(Vec3(0.0f, 0.0f, 0.0f), Vec3(-29.0f, 0.0f, 0.0f));
  b.box(Vec3(0.0f, -1.0f, 0.0f), Vec3(0.4f, 2.1f, 0.45f), 0.06f);
  b.slot(kDetailSlot).colour(pal::kTrimChrome);
  b.cylinder(Vec3(0.0f, -0.2f, -0.32f), Vec3(0.0f, -1.5f, -0.32f), 0.12f);
  b.pop();
  b.slot(kDetailSlot).colour(pal::kTrimGrey);
  b.box(Vec3(0.0f, -1.8f, 1.0f), Vec3(0.5f, 0.3f, 0.3f), 0.05f);
  b.cylinder(Vec3(-0.3f, -1.8f, 1.0f), Vec3(0.3f, -1.8f, 1.0f), 0.16f, 1.0f, 8);
  return b.finish();
}

// The saw excavator's fixed boom from the house's boom foot to the arm's bearing at (0, 2, 2.5).
PartModelRef build_saw_main_boom() {
  PartModelBuilder b("Saw main boom");
  b.slot(kPaintSlot).colour(kWhite);
  // The start lies inside the boom foot box of build_excavator_body, so this model uses the body's
  // frame. The end is at z 2.3, where the hub of the saw arm begins, 0.2 before its bearing at
  // 2.5.
  b.cylinder(Vec3(0.45f, 1.9f, 1.0f), Vec3(0.0f, 2.0f, 2.3f), 0.5f, 0.85f, 10);
  b.slot(kDetailSlot).colour(pal::kTrimChrome);
  b.cylinder(Vec3(0.45f, 1.55f, 1.2f), Vec3(0.05f, 1.75f, 2.2f), 0.14f);
  return b.finish();
}

// The arm that rolls about its bearing (its z axis) and carries the hanging boom at (0, 0, 1.5).
PartModelRef build_saw_arm() {
  PartModelBuilder b("Saw arm");
  b.slot(kChassisSlot).colour(kWhite);
  b.cylinder(Vec3(0.0f, 0.0f, -0.2f), Vec3(0.0f, 0.0f, 0.2f), 0.6f, 1.0f, 14);
  b.slot(kPaintSlot).colour(kWhite);
  // The beam runs from 0.05 to 1.55, so it starts inside the hub and just covers the point where
  // the hanging boom is attached.
  b.box(Vec3(0.0f, 0.0f, 0.8f), Vec3(0.42f, 0.5f, 1.5f), 0.06f);
  return b.finish();
}

// ---------------------------------------------------------------- the walker

// Feet at y = 0, facing +z. The limbs' models hang from their pivots (hips, shoulders) at their origin.
constexpr float kHipY = kWalkerHipY;
constexpr float kShoulderY = kWalkerShoulderY;

// Layers are built from the inside out. The vest is 0.03 wider and deeper than the jacket in
// `clothes`, and the bands are 0.01 more than the vest, so the outer layer hides the one below.
// Arms and legs are separate models.
PartModelRef build_walker_torso(const Vec4& clothes) {
  PartModelBuilder b("Walker torso");
  b.slot(kDetailSlot).colour(pal::kWorkTrousers);
  b.box(Vec3(0.0f, kHipY + 0.02f, 0.0f), Vec3(0.36f, 0.2f, 0.22f), 0.05f);
  b.colour(clothes);
  b.box(Vec3(0.0f, 1.22f, 0.0f), Vec3(0.4f, 0.48f, 0.24f), 0.07f);
  b.sphere(Vec3(0.0f, kShoulderY - 0.02f, 0.0f), Vec3(0.56f, 0.16f, 0.26f), 10);
  // The hi-vis vest with its reflective bands.
  b.colour(pal::kHiVis);
  b.box(Vec3(0.0f, 1.24f, 0.0f), Vec3(0.43f, 0.42f, 0.27f), 0.07f);
  b.colour(pal::kReflectiveBand);
  for (float y : {1.1f, 1.3f}) b.box(Vec3(0.0f, y, 0.0f), Vec3(0.44f, 0.04f, 0.28f), 0.015f);
  // Neck, head, hard hat.
  b.colour(pal::kSkin);
  b.cylinder(Vec3(0.0f, kShoulderY, 0.0f), Vec3(0.0f, 1.55f, 0.0f), 0.11f, 1.0f, 8);
  b.sphere(Vec3(0.0f, 1.66f, 0.01f), Vec3(0.22f, 0.26f, 0.24f), 12);
  b.colour(pal::kHair);
  b.sphere(Vec3(0.0f, 1.68f, -0.03f), Vec3(0.22f, 0.22f, 0.2f), 10);
  b.colour(pal::kHardHat);
  // The hat must cover the top of the hair, which ends at 1.79, so the hat reaches 1.86. The flat
  // disc after it forms the brim.
  b.sphere(Vec3(0.0f, 1.76f, 0.0f), Vec3(0.26f, 0.2f, 0.28f), 12);
  b.cylinder(Vec3(0.0f, 1.73f, 0.0f), Vec3(0.0f, 1.75f, 0.0f), 0.34f, 1.0f, 12);
  b.colour(pal::kTrimBlack);
  for (float x : {-0.06f, 0.06f}) b.box(Vec3(x, 1.67f, 0.12f), Vec3(0.03f, 0.03f, 0.02f));
  return b.finish();
}

PartModelRef build_walker_leg() {
  PartModelBuilder b("Walker leg");
  b.slot(kDetailSlot).colour(pal::kWorkTrousers);
  b.box(Vec3(0.0f, -0.42f, 0.0f), Vec3(0.15f, 0.84f, 0.17f), 0.04f);
  b.colour(pal::kReflectiveBand);
  b.box(Vec3(0.0f, -0.6f, 0.0f), Vec3(0.155f, 0.04f, 0.175f));
  b.colour(pal::kBoots);
  // The sole is at -kHipY, so the foot touches the ground when the leg hangs from a hip at kHipY.
  // The trouser box above has a fixed length of 0.84 and does not follow kHipY.
  b.box(Vec3(0.0f, -kHipY + 0.06f, 0.04f), Vec3(0.15f, 0.12f, 0.28f), 0.04f);
  return b.finish();
}

PartModelRef build_walker_arm(const Vec4& clothes) {
  PartModelBuilder b("Walker arm");
  b.slot(kDetailSlot).colour(clothes);
  // The sleeve starts 0.01 above the pivot and ends at -0.55; the hand overlaps it slightly, so no
  // gap appears at the wrist.
  b.box(Vec3(0.0f, -0.27f, 0.0f), Vec3(0.11f, 0.56f, 0.12f), 0.035f);
  b.colour(pal::kSkin);
  b.sphere(Vec3(0.0f, -0.6f, 0.0f), Vec3(0.1f, 0.13f, 0.1f), 8);
  return b.finish();
}

}  // namespace

// Lists the wheels from the front axle to the rear, left before right, and callers can rely on
// that order. The last two flags are opposites: a wheel on a steered axle has the first set, any
// other wheel the second. Three axles give six wheels, of which the first two steer.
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
  // Looked up before the cache is touched, so a bad index throws without leaving an entry in the
  // map.
  const TruckEntry& entry = entry_at(truck);
  // Creates an empty entry on first use and fills it below. If the build throws, the entry stays
  // empty and the next call tries again. The map is not locked, so calls must not overlap between
  // threads.
  auto& model = made[{truck, with_wheels}];
  if (!model) model = build_truck(entry, with_wheels);
  return model;
}

// Axle positions behind the coupling, front to back. The first drawbar axle lies under the
// turntable, and the box van's side skirts are measured from the first entry.
std::vector<float> trailer_axles(bool drawbar) {
  if (drawbar) return {-2.7f, -8.6f, -9.9f};
  return {-7.3f, -8.6f};
}

PartModelRef trailer_parts(int index, bool drawbar, bool with_wheels) {
  static std::map<std::tuple<int, bool, bool>, PartModelRef> made;
  // Clamped before it becomes a key, so that 5 and 9 share one box van and a negative index gives
  // the logs. Using the raw index would build the same model again for each stray number.
  const int kind = std::clamp(index, 0, 5);
  auto& model = made[{kind, drawbar, with_wheels}];
  if (!model) model = build_trailer(kind, drawbar, with_wheels);
  return model;
}

PartModelRef car_parts(CarBody body, bool with_wheels) {
  static std::map<std::pair<CarBody, bool>, PartModelRef> made;
  auto& model = made[{body, with_wheels}];
  if (!model) model = build_car(body, with_wheels);
  return model;
}

// Half track, radius and axle positions for callers that use the body without wheels. The saloon
// gives 0.785, 0.34, 1.45 and -1.4.
CarWheels car_wheels(CarBody body) {
  const CarShape s = car_shape(body);
  return {s.width * 0.5f - 0.14f, s.wheel_radius, s.front_axle, s.rear_axle};
}

// This and the other functions without arguments keep one model for the whole run. The language
// guarantees a single build even if several threads make the first call together.
PartModelRef excavator_body_parts() {
  static const PartModelRef model = build_excavator_body();
  return model;
}

PartModelRef excavator_track_parts() {
  static const PartModelRef model = build_track();
  return model;
}

PartModelRef excavator_bucket_arm_parts() {
  static const PartModelRef model = build_bucket_arm();
  return model;
}

PartModelRef saw_boom_parts() {
  static const PartModelRef model = build_saw_boom();
  return model;
}

PartModelRef saw_main_boom_parts() {
  static const PartModelRef model = build_saw_main_boom();
  return model;
}

PartModelRef saw_arm_parts() {
  static const PartModelRef model = build_saw_arm();
  return model;
}

// Picks the car paint nearest to the wanted colour by distance in red, green and blue, leaving
// alpha out. On a tie the earlier paint stays, because the comparison is strict. The palette must
// hold at least one paint.
engine::math::Vec3 traffic_paint(const engine::math::Vec3& wanted) {
  Vec3 best(pal::kCarPaints[0]);
  for (const Vec4& paint : pal::kCarPaints)
    if (glm::distance(Vec3(paint), wanted) < glm::distance(best, wanted)) best = Vec3(paint);
  return best;
}

CarBody traffic_body(std::size_t index) {
  constexpr CarBody kBodies[] = {CarBody::Saloon, CarBody::Hatch, CarBody::Van};
  // The remainder repeats the three bodies in turn, so any index is valid: 0, 3 and 6 are saloons.
  // The 3 must follow the length of the table.
  return kBodies[index % 3];
}

PartModelRef walker_torso_parts(const Vec4& clothes) {
  static std::map<std::tuple<float, float, float>, PartModelRef> made;
  // Keyed by the exact red, green and blue. Alpha is left out, so colours that differ in alpha
  // alone share the model built first, while the smallest change in another channel builds and
  // keeps a new one.
  auto& model = made[{clothes.r, clothes.g, clothes.b}];
  if (!model) model = build_walker_torso(clothes);
  return model;
}

PartModelRef walker_leg_parts() {
  static const PartModelRef model = build_walker_leg();
  return model;
}

PartModelRef walker_arm_parts(const Vec4& clothes) {
  static std::map<std::tuple<float, float, float>, PartModelRef> made;
  // A map of its own, but with the same key as the torso's, so a figure's arms and torso match
  // when the caller passes both the same colour.
  auto& model = made[{clothes.r, clothes.g, clothes.b}];
  if (!model) model = build_walker_arm(clothes);
  return model;
}

}  // namespace content
