/*
 * Builds roadside props, trees and buildings from boxes, cylinders, spheres and wedges, and places
 * finished models in the scene. The public *_parts functions each start a PartModelBuilder, pass
 * it through the shape routines and return finish(). The builder carries its colour, material slot
 * and stack of pushed frames from one call to the next, so a routine must pop what it pushes and
 * return to the body slot after drawing glowing glass. Variation comes from fixed numbers and
 * integer seeds, so equal input gives equal shapes and colours. The functions in play attach a
 * model to a new game object with its two materials.
 */
#include "content/PropModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/render/ArtPalette.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace content {

namespace {

using engine::PartModelBuilder;
using engine::math::Vec3;
using engine::math::Vec4;
namespace pal = engine::palette;

// Alpha is blended along with the colour, and t is not clamped, so callers have to keep it between
// 0 and 1.
Vec4 mix(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }
// Alpha is kept as it is. A factor above 1 brightens, as the 1.2 on the teal canopies does, and
// nothing is clamped here.
Vec4 shade(const Vec4& c, float f) { return Vec4(Vec3(c) * f, c.a); }

// A small fixed hash, so the same level always gets the same lit windows and roof colours.
std::uint32_t hash(std::uint32_t x) {
  // Every step maps zero to zero, so hash(0) is 0. The 1 that buildings_parts adds to its seeds
  // keeps the first building off that value. The multiplications rely on unsigned wrap-around.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// Uses the low 16 bits, so the result runs from 0 to 1 with both ends possible. A test such as
// unit(seed) < 0.6f passes for roughly 60% of seeds.
float unit(std::uint32_t seed) { return static_cast<float>(hash(seed) & 0xffffU) / 65535.0f; }

// ---- trees ----

void round_tree(PartModelBuilder& b, bool snowy) {
  const float h = kReferenceTreeHeight;
  b.colour(pal::kBark);
  b.cylinder(Vec3(0.0f), Vec3(0.0f, h * 0.5f, 0.0f), 0.55f, 0.7f, 8);
  const Vec4 leaves = snowy ? mix(pal::kFoliage[1], pal::kSnow, 0.55f) : pal::kFoliage[0];
  b.colour(leaves);
  // The trunk ends at half height, inside this main ball, so its top stays hidden. The two smaller
  // balls sit off to opposite sides and break up the round outline.
  b.sphere(Vec3(0.0f, h * 0.62f, 0.0f), Vec3(h * 0.46f, h * 0.5f, h * 0.46f), 10);
  b.colour(shade(leaves, 0.85f));
  b.sphere(Vec3(h * 0.16f, h * 0.5f, h * 0.08f), Vec3(h * 0.3f, h * 0.3f, h * 0.3f), 8);
  b.colour(snowy ? pal::kSnow : pal::kFoliage[2]);
  b.sphere(Vec3(-h * 0.08f, h * 0.78f, -h * 0.06f), Vec3(h * 0.28f, h * 0.26f, h * 0.28f), 8);
}

void conifer(PartModelBuilder& b, bool snowy) {
  const float h = kReferenceTreeHeight;
  b.colour(pal::kBark);
  b.cylinder(Vec3(0.0f), Vec3(0.0f, h * 0.3f, 0.0f), 0.45f, 0.8f, 6);
  // Three tiers of cones, each narrower than the one under it.
  for (int tier = 0; tier < 3; ++tier) {
    // With h as the full height, the tiers start at 0.18h, 0.42h and 0.66h and are 0.42h tall, so
    // each overlaps the next by 0.18h and no trunk shows between them. The tip ends at 1.08h, a
    // little over the reference height.
    const float base = h * (0.18f + 0.24f * static_cast<float>(tier));
    const float width = h * (0.5f - 0.11f * static_cast<float>(tier));
    const Vec4 green = pal::kFoliage[tier % 2 == 0 ? 3 : 1];
    // Snow grows thicker towards the top: the blend is 0.35, 0.5 and 0.65 for the three tiers.
    b.colour(snowy ? mix(green, pal::kSnow, 0.35f + 0.15f * static_cast<float>(tier)) : green);
    b.cylinder(Vec3(0.0f, base, 0.0f), Vec3(0.0f, base + h * 0.42f, 0.0f), width, 0.05f, 10);
  }
}

// A slim trunk leaning and curving a little, in ringed segments, under a crown of drooping fronds.
void palm(PartModelBuilder& b) {
  const float h = kReferenceTreeHeight;
  Vec3 at(0.0f);
  const int segments = 6;
  for (int i = 0; i < segments; ++i) {
    const float t = static_cast<float>(i + 1) / static_cast<float>(segments);
    // The sideways offset grows with t squared while the height grows evenly, which makes the
    // curve: halfway up the trunk is 0.03h off its foot, at the top 0.12h.
    const Vec3 next(h * 0.12f * t * t, h * 0.9f * t, 0.0f);
    b.colour(i % 2 == 0 ? pal::kBark : shade(pal::kSand, 0.7f));
    b.cylinder(at, next, 0.5f - 0.2f * t, 0.92f, 8);
    // Each segment starts where the last one ended. After the loop this point is the top of the
    // trunk, where the crown and the fronds are attached.
    at = next;
  }
  b.colour(shade(pal::kBark, 0.8f));
  b.sphere(at, Vec3(0.9f, 0.7f, 0.9f), 8);
  for (int f = 0; f < 7; ++f) {
    const float turn = static_cast<float>(f) * (360.0f / 7.0f) + 10.0f;
    // Turns the frame about the trunk top, so both pieces of a frond can be laid out along +z. The
    // two inner pushes tilt one piece each and are popped separately, or the second tilt would add
    // to the first.
    b.push(at, Vec3(0.0f, turn, 0.0f));
    // Each frond rises a little from the top and droops to its tip.
    b.colour(f % 2 == 0 ? pal::kFoliage[0] : pal::kFoliage[2]);
    b.push(Vec3(0.0f), Vec3(-12.0f, 0.0f, 0.0f));
    b.box(Vec3(0.0f, 0.05f, 1.2f), Vec3(0.9f, 0.08f, 2.4f));
    b.pop();
    b.push(Vec3(0.0f, 0.3f, 2.3f), Vec3(28.0f, 0.0f, 0.0f));
    b.box(Vec3(0.0f, 0.0f, 1.0f), Vec3(0.7f, 0.07f, 2.1f));
    b.pop();
    b.pop();
  }
}

// A winter tree: trunk and a few forking bare branches.
void bare_tree(PartModelBuilder& b, bool snowy) {
  const float h = kReferenceTreeHeight;
  const Vec4 wood = shade(pal::kBark, 0.85f);
  b.colour(wood);
  const Vec3 fork(0.0f, h * 0.45f, 0.0f);
  b.cylinder(Vec3(0.0f), fork, 0.6f, 0.7f, 8);
  b.cylinder(fork, Vec3(0.0f, h, 0.2f), 0.42f, 0.2f, 6);
  for (int i = 0; i < 5; ++i) {
    const float turn = static_cast<float>(i) * 72.0f + 20.0f;
    const float rise = h * (0.5f + 0.09f * static_cast<float>(i));
    // Branches leave the trunk from 0.4h up to 0.76h in steps of 0.09h, each turned 72 degrees
    // from the one before, so they climb it in a spiral.
    b.push(Vec3(0.0f, rise - h * 0.1f, 0.0f), Vec3(0.0f, turn, 0.0f));
    const Vec3 elbow(0.0f, h * 0.2f, h * 0.17f);
    // Set again on every pass, because a snowy branch leaves the builder on the snow colour.
    b.colour(wood);
    b.cylinder(Vec3(0.0f), elbow, 0.3f, 0.6f, 6);
    b.cylinder(elbow, elbow + Vec3(0.0f, h * 0.2f, h * 0.07f), 0.18f, 0.3f, 5);
    b.cylinder(elbow, elbow + Vec3(h * 0.08f, h * 0.1f, h * 0.12f), 0.14f, 0.3f, 5);
    if (snowy) {
      b.colour(pal::kSnow);
      b.box(elbow * 0.5f + Vec3(0.0f, 0.16f, 0.0f), Vec3(0.22f, 0.08f, glm::length(elbow) * 0.8f));
    }
    b.pop();
  }
}

// ---- street furniture ----

void street_lamp(PartModelBuilder& b) {
  const Vec4 pole = pal::kTrimGrey;
  b.colour(shade(pole, 0.7f));
  b.box(Vec3(0.0f, 0.25f, 0.0f), Vec3(0.42f, 0.5f, 0.42f), 0.04f);
  b.colour(pole);
  b.cylinder(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, kLampHeight + 0.15f, 0.0f), 0.2f, 0.6f, 8);
  // The arm bends out over the road to the head.
  b.cylinder(Vec3(0.0f, kLampHeight + 0.1f, 0.0f), Vec3(0.0f, kLampHeight + 0.35f, kLampReach - 0.3f), 0.11f,
             1.0f, 6);
  b.colour(pal::kTrimBlack);
  b.box(Vec3(0.0f, kLampHeight + 0.32f, kLampReach), Vec3(0.42f, 0.18f, 0.8f), 0.05f);
  // Only this pane goes into the glow slot. It spans 0.18 to 0.24 above kLampHeight and the head's
  // underside is at 0.23, so the pane shows 0.05 below the head.
  b.slot(kSceneryGlowSlot).colour(pal::kWindowLit);
  b.box(Vec3(0.0f, kLampHeight + 0.21f, kLampReach), Vec3(0.32f, 0.06f, 0.64f), 0.02f);
  // Back to the body slot, so that parts added after this do not end up in the glowing glass.
  b.slot(kSceneryBodySlot);
}

// A steel beam on posts, one section along z.
void guard_rail(PartModelBuilder& b) {
  const float run = prop_run_length(Prop::Kind::GuardRail);
  b.colour(pal::kTrimGrey);
  // For a run of 6 the posts stand at -2.7, 0 and 2.7, set in from the ends so that neighbouring
  // sections do not put two posts in one place.
  for (float z : {-run * 0.5f + 0.3f, 0.0f, run * 0.5f - 0.3f})
    b.box(Vec3(0.0f, 0.4f, z), Vec3(0.14f, 0.8f, 0.14f));
  b.colour(pal::kRimSteel);
  // The beam is 0.05 longer than the run, so sections laid one run apart overlap slightly and show
  // no gap.
  b.box(Vec3(0.1f, 0.62f, 0.0f), Vec3(0.07f, 0.32f, run + 0.05f), 0.02f);
  b.colour(shade(pal::kRimSteel, 0.7f));
  b.box(Vec3(0.14f, 0.62f, 0.0f), Vec3(0.02f, 0.06f, run + 0.05f));
}

// Two wooden rails between posts, one section along z.
void fence(PartModelBuilder& b) {
  const float run = prop_run_length(Prop::Kind::Fence);
  b.colour(shade(pal::kWoodDeck, 0.85f));
  b.box(Vec3(0.0f, 0.6f, -run * 0.5f + 0.1f), Vec3(0.14f, 1.2f, 0.14f));
  // With a run of 3 the posts stand at -1.4 and 0.1. The next section's first post falls at 1.6,
  // which keeps an even 1.5 spacing along the whole row. The +z end has no post of its own.
  b.box(Vec3(0.0f, 0.6f, 0.1f), Vec3(0.12f, 1.1f, 0.12f));
  b.colour(pal::kCrateWood);
  for (float y : {0.45f, 0.95f}) b.box(Vec3(0.08f, y, 0.0f), Vec3(0.05f, 0.13f, run + 0.04f));
}

// A warning sign for a bend: a white triangle edged in red on a grey post, facing +z.
void road_sign(PartModelBuilder& b) {
  b.colour(pal::kTrimGrey);
  b.cylinder(Vec3(0.0f), Vec3(0.0f, 2.6f, 0.0f), 0.09f, 1.0f, 6);
  // Each triangle is two wedges back to back: their raked faces make the two sloping sides.
  const auto triangle = [&](float z, float size, const Vec4& colour) {
    b.colour(colour);
    for (float side : {-1.0f, 1.0f}) {
      // The quarter turn swings the wedge's depth onto x, with its low edge outwards and its tall
      // edge on the centre line. Height 0.87 of the width gives nearly equal sides.
      b.push(Vec3(side * size * 0.25f, 2.3f, z), Vec3(0.0f, side * 90.0f, 0.0f));
      b.wedge(Vec3(0.0f), Vec3(0.04f, size * 0.87f, size * 0.5f), 0.0f);
      b.pop();
    }
  };
  // The layers are stacked in z so that no two faces share a plane: red fills 0.04 to 0.08, white
  // 0.08 to 0.12, and the black bar 0.12 to 0.14.
  triangle(0.06f, 1.0f, pal::kTailLight);
  triangle(0.1f, 0.72f, pal::kPaintWhite);
  b.colour(pal::kTrimBlack);
  b.box(Vec3(0.0f, 2.2f, 0.13f), Vec3(0.08f, 0.3f, 0.02f));
}

// A traffic cone with a white band on a square foot.
void cone(PartModelBuilder& b) {
  b.colour(pal::kBarrierOrange);
  b.box(Vec3(0.0f, 0.03f, 0.0f), Vec3(0.52f, 0.06f, 0.52f), 0.02f);
  b.cylinder(Vec3(0.0f, 0.06f, 0.0f), Vec3(0.0f, 0.78f, 0.0f), 0.4f, 0.12f, 10);
  b.colour(pal::kReflectiveBand);
  b.cylinder(Vec3(0.0f, 0.4f, 0.0f), Vec3(0.0f, 0.52f, 0.0f), 0.26f, 0.8f, 10);
}

// ---- buildings ----

constexpr float kStorey = 3.2f;

// Windows along one wall: `across` is the wall's width, `normal` points out of it, `along` runs across it.
struct Wall {
  // Walls are given in the building's own frame, before its yaw. Both directions are unit vectors
  // along an axis and may be negative, so sizes are taken from their absolute values.
  Vec3 centre;  // on the wall's surface, at ground level
  Vec3 along;
  Vec3 normal;
  float width;
};

void windows(PartModelBuilder& b, const Wall& wall, float height, bool street, std::uint32_t seed) {
  const int storeys = std::max(1, static_cast<int>(height / kStorey));
  const int columns = std::max(1, static_cast<int>((wall.width - 1.0f) / 3.0f));
  const float step = wall.width / static_cast<float>(columns);
  const Vec3 out = wall.normal * 0.05f;
  for (int storey = 0; storey < storeys; ++storey) {
    const float y = static_cast<float>(storey) * kStorey + kStorey * 0.55f;
    // From 3.2 upwards the storey count already leaves enough headroom, so this only acts on walls
    // lower than about 2.96, which get no windows at all.
    if (y + 0.9f > height - 0.3f) break;
    for (int c = 0; c < columns; ++c) {
      // The street door takes the middle of the ground floor.
      if (street && storey == 0 && c == columns / 2) continue;
      const float across = (static_cast<float>(c) + 0.5f) * step - wall.width * 0.5f;
      const Vec3 at = wall.centre + wall.along * across + Vec3(0.0f, y, 0.0f) + out;
      const Vec3 size = glm::abs(wall.along) * std::min(1.3f, step * 0.6f) + Vec3(0.0f, 1.5f, 0.0f) +
                        glm::abs(wall.normal) * 0.08f;
      // About three windows in five are lit after dark.
      const bool lit = unit(seed + static_cast<std::uint32_t>(storey * 131 + c * 17)) < 0.6f;
      // The daytime tint of the glow material turns kWindowLit into kWindowDark, so by day the lit
      // windows take the same colour as the dark ones.
      b.slot(lit ? kSceneryGlowSlot : kSceneryBodySlot).colour(lit ? pal::kWindowLit : pal::kWindowDark);
      b.box(at, size);
      // A sill under each window.
      b.slot(kSceneryBodySlot).colour(pal::kKerb);
      // size.x + size.z is the window's width plus its thickness, whichever axis the wall runs
      // along: 1.3 + 0.08 = 1.38, a little wider than the pane.
      b.box(
          at + Vec3(0.0f, -0.82f, 0.0f) + wall.normal * 0.04f,
          glm::abs(wall.along) * (size.x + size.z) + Vec3(0.0f, 0.12f, 0.0f) + glm::abs(wall.normal) * 0.18f);
    }
  }
}

// Adds one building to a shared builder, working in a frame moved and turned to the block's place.
// The frame stands at height 0, as block.at.y is not used. The seed picks the lit windows, the
// canopy colour and the roof colour.
void building(PartModelBuilder& b, const BuildingLook& look, std::uint32_t seed, bool snowy) {
  const Block& block = look.block;
  const float w = block.size.x, h = block.size.y, l = block.size.z;
  const Vec4 wall(block.colour, 1.0f);
  b.push(Vec3(block.at.x, 0.0f, block.at.z), Vec3(0.0f, block.yaw, 0.0f));
  b.slot(kSceneryBodySlot).colour(wall);
  b.box(Vec3(0.0f, h * 0.5f, 0.0f), Vec3(w, h, l));
  // A darker plinth round the foot.
  b.colour(shade(wall, 0.7f));
  b.box(Vec3(0.0f, 0.3f, 0.0f), Vec3(w + 0.12f, 0.6f, l + 0.12f));

  // The street side: the wall facing the street's direction best, in the building's own frame.
  const float facing = (look.street_yaw - block.yaw) * engine::math::kDegToRad;
  // Taking off the building's own yaw gives the street direction in the local frame. With
  // street_yaw 90 and yaw 0 this points to +x and picks the third wall; with both at 90 it points
  // to +z and picks the first.
  const Vec3 towards(std::sin(facing), 0.0f, std::cos(facing));
  const std::array<Wall, 4> walls{{
      {Vec3(0.0f, 0.0f, l * 0.5f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), w},
      {Vec3(0.0f, 0.0f, -l * 0.5f), Vec3(-1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -1.0f), w},
      {Vec3(w * 0.5f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -1.0f), Vec3(1.0f, 0.0f, 0.0f), l},
      {Vec3(-w * 0.5f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(-1.0f, 0.0f, 0.0f), l},
  }};
  std::size_t street = 0;
  // The strict comparison keeps the earlier wall on a tie, so there is exactly one street wall.
  for (std::size_t i = 1; i < walls.size(); ++i)
    if (glm::dot(walls[i].normal, towards) > glm::dot(walls[street].normal, towards)) street = i;
  for (std::size_t i = 0; i < walls.size(); ++i)
    windows(b, walls[i], h, i == street, seed + static_cast<std::uint32_t>(i) * 1013U);

  // The door, with a step and a little canopy over it.
  const Wall& front = walls[street];
  // This must stay the same sum as in windows(), or the door will not land in the gap left for it.
  // A front 8 wide has 2 columns, so the door takes column 1 at 1.5 * 4 - 4 = 2, off centre; an
  // odd count puts it in the middle.
  const int columns = std::max(1, static_cast<int>((front.width - 1.0f) / 3.0f));
  const float door_x =
      (static_cast<float>(columns / 2) + 0.5f) * (front.width / static_cast<float>(columns)) -
      front.width * 0.5f;
  const Vec3 door = front.centre + front.along * door_x;
  const Vec3 across = glm::abs(front.along);
  const Vec3 depth = glm::abs(front.normal);
  b.colour(pal::kDoor);
  b.box(door + Vec3(0.0f, 1.15f, 0.0f) + front.normal * 0.05f,
        across * 1.3f + Vec3(0.0f, 2.3f, 0.0f) + depth * 0.1f);
  b.colour(pal::kKerb);
  b.box(door + Vec3(0.0f, 0.08f, 0.0f) + front.normal * 0.4f,
        across * 1.9f + Vec3(0.0f, 0.16f, 0.0f) + depth * 0.8f);
  b.colour(unit(seed * 7U) < 0.5f ? pal::kBarrierOrange : shade(pal::kPaintTeal, 1.2f));
  b.wedge(door + Vec3(0.0f, 2.75f, 0.0f) + front.normal * 0.5f,
          across * 2.0f + Vec3(0.0f, 0.3f, 0.0f) + depth * 1.0f, 0.3f);

  // The roof.
  Block::Roof roof = block.roof;
  // Only Auto is decided by height, and exactly 12 still gives a gabled roof. A roof set on the
  // block is kept.
  if (roof == Block::Roof::Auto) roof = h > 12.0f ? Block::Roof::Flat : Block::Roof::Gabled;
  if (roof == Block::Roof::Flat) {
    b.colour(shade(wall, 0.8f));
    // A parapet round the edge, and a plant room on top.
    b.box(Vec3(0.0f, h + 0.3f, l * 0.5f - 0.15f), Vec3(w, 0.6f, 0.3f));
    b.box(Vec3(0.0f, h + 0.3f, -l * 0.5f + 0.15f), Vec3(w, 0.6f, 0.3f));
    // The side parapets are 0.6 shorter, so they fit between the front and back ones without
    // overlapping at the corners.
    b.box(Vec3(w * 0.5f - 0.15f, h + 0.3f, 0.0f), Vec3(0.3f, 0.6f, l - 0.6f));
    b.box(Vec3(-w * 0.5f + 0.15f, h + 0.3f, 0.0f), Vec3(0.3f, 0.6f, l - 0.6f));
    b.colour(pal::kRoofSlate);
    b.box(Vec3(0.0f, h + 0.02f, 0.0f), Vec3(w - 0.6f, 0.04f, l - 0.6f));
    b.colour(pal::kTrimGrey);
    b.box(Vec3(w * 0.15f, h + 0.8f, -l * 0.15f),
          Vec3(std::min(w * 0.3f, 4.0f), 1.6f, std::min(l * 0.3f, 3.0f)));
  } else {
    // Two raked halves meeting at a ridge along the longer side, overhanging the walls a little.
    const bool along_x = w >= l;
    const float run = (along_x ? w : l) + 0.6f;
    const float span = (along_x ? l : w) + 0.6f;
    // For a building 10 by 8 the run is 10.6, the span 8.6 and the rise 3.01. The cap of 4.5 takes
    // over once the span passes about 12.9 and keeps wide roofs from towering.
    const float rise = std::min(span * 0.35f, 4.5f);
    b.colour(snowy ? pal::kSnow : unit(seed * 13U) < 0.6f ? pal::kRoofTiles : pal::kRoofSlate);
    b.push(Vec3(0.0f, h, 0.0f), Vec3(0.0f, along_x ? 0.0f : 90.0f, 0.0f));
    for (float side : {0.0f, 180.0f}) {
      b.push(Vec3(0.0f), Vec3(0.0f, side, 0.0f));
      // One half reaches from the ridge at z = 0 out to half the span. The second pass turns the
      // same wedge by 180 degrees for the other slope.
      b.wedge(Vec3(0.0f, rise * 0.5f, span * 0.25f), Vec3(run, rise, span * 0.5f), 0.0f);
      b.pop();
    }
    b.pop();
  }
  b.pop();
}

}  // namespace

// Dividing channel by channel gives the factor that takes baked kWindowLit back to kWindowDark, so
// no colour channel of kWindowLit may be zero.
engine::math::Vec4 daytime_glass_tint() {
  return Vec4(pal::kWindowDark.r / pal::kWindowLit.r, pal::kWindowDark.g / pal::kWindowLit.g,
              pal::kWindowDark.b / pal::kWindowLit.b, 1.0f);
}

// The palm has no snowy form: the flag then changes only the model's name.
SceneryModelRef tree_parts(Tree::Kind kind, bool snowy) {
  PartModelBuilder b(std::string("Tree ") + std::to_string(static_cast<int>(kind)) + (snowy ? " snowy" : ""));
  switch (kind) {
    case Tree::Kind::Round:
      round_tree(b, snowy);
      break;
    case Tree::Kind::Conifer:
      conifer(b, snowy);
      break;
    case Tree::Kind::Palm:
      palm(b);
      break;
    case Tree::Kind::Bare:
      bare_tree(b, snowy);
      break;
  }
  return b.finish();
}

// The single source for section lengths: guard_rail and fence size themselves from it, so sections
// spaced by this value join up. Zero means the kind is not laid in runs.
float prop_run_length(Prop::Kind kind) {
  switch (kind) {
    case Prop::Kind::GuardRail:
      return 6.0f;
    case Prop::Kind::Fence:
      return 3.0f;
    default:
      return 0.0f;
  }
}

SceneryModelRef prop_parts(Prop::Kind kind) {
  PartModelBuilder b("Prop " + std::to_string(static_cast<int>(kind)));
  switch (kind) {
    case Prop::Kind::Lamp:
      street_lamp(b);
      break;
    case Prop::Kind::GuardRail:
      guard_rail(b);
      break;
    case Prop::Kind::Fence:
      fence(b);
      break;
    case Prop::Kind::Sign:
      road_sign(b);
      break;
    case Prop::Kind::Cone:
      cone(b);
      break;
  }
  return b.finish();
}

SceneryModelRef checkpoint_post_parts() {
  PartModelBuilder b("Checkpoint post");
  b.colour(pal::kTrimBlack);
  b.box(Vec3(0.0f, 0.1f, 0.0f), Vec3(0.6f, 0.2f, 0.6f), 0.03f);
  for (int band = 0; band < 5; ++band) {
    b.colour(band % 2 == 0 ? pal::kTailLight : pal::kPaintWhite);
    // The five bands stack from 0.2 up to 2.7, starting and ending on the tail light colour, and
    // the ball sits just above at 2.85.
    const float y = 0.2f + 0.5f * static_cast<float>(band);
    b.cylinder(Vec3(0.0f, y, 0.0f), Vec3(0.0f, y + 0.5f, 0.0f), 0.32f, 1.0f, 10);
  }
  b.colour(pal::kCheckpointGlow);
  b.sphere(Vec3(0.0f, 2.85f, 0.0f), Vec3(0.42f), 8);
  return b.finish();
}

// Bakes the whole list into one model. Seeds come from the position in the list, so inserting or
// reordering buildings changes the windows and colours of those that move.
SceneryModelRef buildings_parts(const std::vector<BuildingLook>& buildings, bool snowy) {
  PartModelBuilder b("Buildings");
  for (std::size_t i = 0; i < buildings.size(); ++i)
    building(b, buildings[i], static_cast<std::uint32_t>(i) * 7919U + 1U, snowy);
  return b.finish();
}

namespace play {

GameObject& scenery_model(GameObject& parent, const std::string& name, const SceneryModelRef& model,
                          Palette& palette, bool detail) {
  // White for the baked colours of the body; the glass of lit windows and lamps, drawn unlit after dark.
  auto glass = palette.get("Night Glow Glass", Vec3(daytime_glass_tint()));
  glass->set_float("_NightGlow", 1.0f);
  GameObject& o = parent.create_child(name);
  auto& renderer = o.add_component<engine::Renderer>("scenery", Vec3(1.0f));
  renderer.set_model(model);
  // The two materials belong to the body and glow slots the parts were baked into, so their order
  // has to follow the slot numbers.
  renderer.set_shared_materials({palette.get("Scenery", Vec3(1.0f)), glass});
  renderer.set_detail(detail);
  return o;
}

// Expects the model from prop_parts for a lamp: the light is placed with the same height and reach
// as the modelled head, just below its pane. As a child object it moves and turns with the lamp.
GameObject& street_lamp(GameObject& parent, const std::string& name, const SceneryModelRef& model,
                        Palette& palette) {
  GameObject& o = scenery_model(parent, name, model, palette, true);
  GameObject& lamp = o.create_child("Lamp_Light");
  lamp.set_local_position(Vec3(0.0f, kLampHeight, kLampReach));
  auto& light = lamp.add_component<engine::Light>(engine::LightType::Point);
  light.set_colour(Vec3(pal::kWindowLit));
  light.set_intensity(1.6f);
  light.set_range(16.0f);
  light.set_night_only(true);
  return o;
}

}  // namespace play

}  // namespace content
