/*
 * Turns a mesh name into a shape: the lookup lower-cases and normalises the name, finds its row in
 * one static table, and that row's function pointer builds the triangles. Each builder fills a
 * fresh MeshBuilder, whose current colour and slot act as a pen: they are set first and hold for
 * the geometry added after them, so the order of calls decides what a part looks like. Shapes are
 * modelled in the unit box and stretched later by the renderer's size. The table also carries the
 * tiling and wheel flags, which uv_scale and the callers read.
 */
#include "presenter/MeshKinds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "presenter/PartMesh.h"

namespace presenter {

namespace {

using glm::vec3;
using glm::vec4;

// Baked part colours; the material colour multiplies them, so white parts show the material as it is.
constexpr vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Several of these serve unrelated shapes: kTyre also paints the dark checks of the finish banner,
// kTailLamp the barrier's red stripes, kLamp the head of the pole and kBark the fence. Changing
// one changes them all.
constexpr vec4 kTyre{0.11f, 0.11f, 0.12f, 1.0f};
constexpr vec4 kHub{0.68f, 0.68f, 0.7f, 1.0f};
constexpr vec4 kSteel{0.35f, 0.36f, 0.38f, 1.0f};
constexpr vec4 kChrome{0.78f, 0.79f, 0.82f, 1.0f};
constexpr vec4 kGlass{0.16f, 0.22f, 0.3f, 1.0f};
constexpr vec4 kLamp{1.0f, 0.95f, 0.72f, 1.0f};
constexpr vec4 kTailLamp{0.85f, 0.1f, 0.08f, 1.0f};
constexpr vec4 kBark{0.42f, 0.28f, 0.16f, 1.0f};
constexpr vec4 kLeaves{0.22f, 0.52f, 0.2f, 1.0f};
constexpr vec4 kDarkLeaves{0.16f, 0.42f, 0.17f, 1.0f};
constexpr vec4 kWall{0.88f, 0.85f, 0.8f, 1.0f};
constexpr vec4 kRoof{0.55f, 0.22f, 0.16f, 1.0f};
constexpr vec4 kWindow{0.25f, 0.32f, 0.42f, 1.0f};
constexpr vec4 kPaint{0.95f, 0.95f, 0.9f, 1.0f};
constexpr vec4 kCentreLine{0.95f, 0.8f, 0.2f, 1.0f};
constexpr vec4 kOrange{1.0f, 0.45f, 0.06f, 1.0f};
constexpr vec4 kRock{0.52f, 0.5f, 0.47f, 1.0f};

// A wheel between x0 and x1 (axle along x) at (y, z).
// The hub stands out of the tyre on the outer side (the side away from x = 0), within [x0, x1].
void wheel_at(MeshBuilder& b, float x0, float x1, float y, float z, float radius) {
  // The tyre stops one lip short of the outer end and the hub runs from three lips inside up to
  // that end. For x0 = 0.36 and x1 = 0.5 the lip is 0.0056: the tyre ends at 0.4944 and the hub
  // covers 0.4832 to 0.5, so it shows by 0.0056 without leaving the range.
  const float lip = (x1 - x0) * 0.04f;
  // The sign of the sum is the sign of the midpoint, which tells on which side of the vehicle the
  // wheel sits.
  const bool left = x0 + x1 < 0.0f;
  b.set_colour(kTyre);
  b.cylinder({left ? x0 + lip : x0, y, z}, {left ? x1 : x1 - lip, y, z}, radius, radius, 14);
  b.set_colour(kHub);
  const float outer = left ? x0 : x1;
  const float inner = left ? x0 + lip * 3.0f : x1 - lip * 3.0f;
  b.cylinder({std::min(inner, outer), y, z}, {std::max(inner, outer), y, z}, radius * 0.55f, radius * 0.55f,
             10);
}

// Front glass, side windows and lamps of a cab whose front face is at z = front.
void cab_details(MeshBuilder& b, float half_width, float y0, float y1, float back, float front) {
  // Glass and lamps are flat quads lifted this far off the cab's faces; in the same plane as the
  // box they would flicker against it.
  const float e = 0.004f;
  b.set_colour(kGlass);
  // The glass spans from half the cab's height to 8% below its top. The truck's cab, from -0.22 to
  // 0.46, gets glass from 0.12 to about 0.406.
  const float gy0 = y0 + (y1 - y0) * 0.5f, gy1 = y1 - (y1 - y0) * 0.08f;
  b.quad({-half_width * 0.86f, gy0, front + e}, {half_width * 0.86f, gy0, front + e},
         {half_width * 0.86f, gy1, front + e}, {-half_width * 0.86f, gy1, front + e}, {0, 0, 1});
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (half_width + e);
    b.quad({x, gy0, back + (front - back) * 0.2f}, {x, gy0, front - (front - back) * 0.12f},
           {x, gy1, front - (front - back) * 0.12f}, {x, gy1, back + (front - back) * 0.2f}, {side, 0, 0});
  }
  b.set_colour(kLamp);
  const float ly0 = y0 + (y1 - y0) * 0.1f, ly1 = y0 + (y1 - y0) * 0.22f;
  for (float side : {-1.0f, 1.0f}) {
    // For side = -1 the outer edge xb is the smaller number, so min and max below keep the corners
    // in the same left-to-right order on both sides. The same pattern recurs in the other builders
    // that mirror a part.
    const float xa = side * half_width * 0.62f, xb = side * half_width * 0.9f;
    b.quad({std::min(xa, xb), ly0, front + e}, {std::max(xa, xb), ly0, front + e},
           {std::max(xa, xb), ly1, front + e}, {std::min(xa, xb), ly1, front + e}, {0, 0, 1});
  }
}

// Besides "box" this also builds "ground" and "water", and is_plain_box recognises all three by
// this function's address. Anything added to the shape here would break that function's promise of
// a plain unit box.
MeshData build_box(bool) {
  MeshBuilder b;
  b.box(vec3(-0.5f), vec3(0.5f));
  return b.finish();
}

// The sheet lies at mid-height, y = 0, so its object's origin is on the surface, unlike the top of
// a box at y = 0.5.
MeshData build_plane(bool) {
  MeshBuilder b;
  b.quad({-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}, {0, 1, 0});
  return b.finish();
}

MeshData build_road(bool) {
  MeshBuilder b;
  // The slab stops at 0.49 so that the markings at 0.5 lie clear above it and still inside the
  // unit box.
  b.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.49f, 0.5f});
  b.set_colour(kPaint);
  for (float side : {-1.0f, 1.0f}) {
    const float x0 = side * 0.46f, x1 = side * 0.43f;
    b.quad({std::min(x0, x1), 0.5f, -0.5f}, {std::max(x0, x1), 0.5f, -0.5f}, {std::max(x0, x1), 0.5f, 0.5f},
           {std::min(x0, x1), 0.5f, 0.5f}, {0, 1, 0});
  }
  b.set_colour(kCentreLine);
  constexpr int kDashes = 10;
  for (int i = 0; i < kDashes; ++i) {
    // Each of the ten dashes fills the middle half of its 0.1 long cell: the first runs from
    // -0.475 to -0.425, the last from 0.425 to 0.475. The quarter cell left at both ends makes a
    // normal gap of 0.05 where two equal road pieces meet.
    const float z0 = -0.5f + (static_cast<float>(i) + 0.25f) / kDashes;
    const float z1 = z0 + 0.5f / kDashes;
    b.quad({-0.012f, 0.5f, z0}, {0.012f, 0.5f, z0}, {0.012f, 0.5f, z1}, {-0.012f, 0.5f, z1}, {0, 1, 0});
  }
  return b.finish();
}

MeshData build_sphere(bool) {
  MeshBuilder b;
  b.sphere(vec3(0.0f), vec3(0.5f), 18, 12);
  return b.finish();
}

MeshData build_cylinder(bool) {
  MeshBuilder b;
  b.cylinder({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, 0.5f, 18);
  return b.finish();
}

// The ends of the tube lie in the middle planes of the two ellipsoids, which cover them. The
// ellipsoids are half as tall as they are wide, so the ends come out round when the height is
// twice the width: at size (1, 2, 1) their vertical radius is 0.25 * 2 = 0.5, the same as across.
MeshData build_capsule(bool) {
  MeshBuilder b;
  b.cylinder({0, -0.25f, 0}, {0, 0.25f, 0}, 0.5f, 0.5f, 16, false);
  b.sphere({0, 0.25f, 0}, {0.5f, 0.25f, 0.5f}, 16, 8);
  b.sphere({0, -0.25f, 0}, {0.5f, 0.25f, 0.5f}, 16, 8);
  return b.finish();
}

MeshData build_character(bool) {
  MeshBuilder b;
  b.cylinder({0, -0.5f, 0}, {0, 0.15f, 0}, 0.32f, 0.38f, 12);  // legs and body
  b.sphere({0, 0.15f, 0}, {0.38f, 0.08f, 0.3f}, 12, 6);        // shoulders
  b.set_colour({0.96f, 0.8f, 0.66f, 1.0f});
  b.sphere({0, 0.36f, 0}, {0.2f, 0.14f, 0.2f}, 12, 8);  // head
  b.set_colour({0.98f, 0.75f, 0.1f, 1.0f});
  // The hat spans y = 0.40 to 0.50 and is wider than the head, which also ends at 0.50, so it
  // covers the crown and leaves a brim.
  b.sphere({0, 0.45f, 0}, {0.23f, 0.05f, 0.23f}, 12, 4);  // hard hat
  return b.finish();
}

// Shares unit_wheel with the wheel parts of build_part_mesh, so a change there shows in both. The
// wheels built into the vehicle bodies come from the simpler wheel_at instead.
MeshData build_wheel(bool) {
  MeshBuilder b;
  unit_wheel(b);
  return b.finish();
}

MeshData build_truck(bool with_wheels) {
  MeshBuilder b;
  // Slot 0: chassis and load bed; slot 1: the cab (its own paint when the renderer has a second material).
  b.set_colour(kSteel);
  b.box({-0.4f, -0.3f, -0.5f}, {0.4f, -0.17f, 0.47f});    // frame
  b.box({-0.46f, -0.34f, 0.44f}, {0.46f, -0.22f, 0.5f});  // bumper
  b.set_colour(kWhite);
  b.box({-0.48f, -0.17f, -0.5f}, {0.48f, 0.3f, 0.16f});  // load box
  b.set_colour(kTailLamp);
  for (float side : {-1.0f, 1.0f}) {
    const float xa = side * 0.3f, xb = side * 0.44f;
    // The lamps sit 0.004 behind the load box's rear face at z = -0.5, for the same reason as the
    // offset in cab_details.
    b.quad({std::min(xa, xb), -0.14f, -0.504f}, {std::max(xa, xb), -0.14f, -0.504f},
           {std::max(xa, xb), -0.08f, -0.504f}, {std::min(xa, xb), -0.08f, -0.504f}, {0, 0, -1});
  }
  // From here on everything belongs to the cab's material, until the wheels switch back.
  b.set_slot(1);
  b.set_colour(kWhite);
  b.box({-0.47f, -0.22f, 0.2f}, {0.47f, 0.46f, 0.49f});  // cab
  b.set_colour(kSteel);
  b.box({-0.3f, -0.2f, 0.49f}, {0.3f, -0.02f, 0.5f});  // grille
  cab_details(b, 0.47f, -0.22f, 0.46f, 0.2f, 0.49f);
  if (with_wheels) {
    // Without this the wheels would take the cab's material, since the slot set for the cab is
    // still in force.
    b.set_slot(0);
    for (float z : {0.33f, -0.13f, -0.33f}) {
      // Centre height -0.33 minus radius 0.17 puts the bottom of the wheel at -0.5, the floor of
      // the unit box. Change one and the other must follow, or the truck floats or sinks.
      wheel_at(b, -0.5f, -0.36f, -0.33f, z, 0.17f);
      wheel_at(b, 0.36f, 0.5f, -0.33f, z, 0.17f);
    }
  }
  return b.finish();
}

MeshData build_trailer(bool with_wheels) {
  MeshBuilder b;
  b.set_colour(kSteel);
  b.box({-0.38f, -0.3f, -0.5f}, {0.38f, -0.18f, 0.5f});        // frame
  // The hitch ends at z = 0.5 while deck and boards stop at 0.42, so the drawbar stands out in
  // front.
  b.box({-0.05f, -0.3f, 0.5f - 0.08f}, {0.05f, -0.2f, 0.5f});  // hitch
  b.set_colour(kWhite);
  b.box({-0.5f, -0.18f, -0.5f}, {0.5f, -0.1f, 0.42f});  // deck
  for (float side : {-1.0f, 1.0f}) {
    const float x0 = side * 0.5f, x1 = side * 0.45f;
    b.box({std::min(x0, x1), -0.1f, -0.5f}, {std::max(x0, x1), 0.5f, 0.42f});  // side boards
  }
  // With the two side boards this closes the front; no board is built at the back, which leaves
  // the load space open there.
  b.box({-0.45f, -0.1f, 0.37f}, {0.45f, 0.5f, 0.42f});  // front board
  if (with_wheels) {
    for (float z : {-0.2f, -0.33f}) {
      wheel_at(b, -0.5f, -0.36f, -0.33f, z, 0.17f);
      wheel_at(b, 0.36f, 0.5f, -0.33f, z, 0.17f);
    }
  }
  return b.finish();
}

MeshData build_excavator(bool) {
  MeshBuilder b;
  // Slot 0: the body; slot 1: the cab. The tracks are steel in the mesh; their treads come from the
  // material's texture, whose offset the game scrolls.
  b.set_colour(kSteel);
  for (float side : {-1.0f, 1.0f}) {
    const float x0 = side * 0.5f, x1 = side * 0.24f;
    b.box({std::min(x0, x1), -0.5f, -0.385f}, {std::max(x0, x1), -0.27f, 0.385f});
    // The cylinders round off the track's ends. Their radius 0.115 is half the box's height of
    // 0.23 and their axis is at its middle, y = -0.385, so they meet its top and bottom flush;
    // 0.385 + 0.115 brings them exactly to z = 0.5.
    b.cylinder({std::min(x0, x1), -0.385f, 0.385f}, {std::max(x0, x1), -0.385f, 0.385f}, 0.115f, 0.115f, 10);
    b.cylinder({std::min(x0, x1), -0.385f, -0.385f}, {std::max(x0, x1), -0.385f, -0.385f}, 0.115f, 0.115f,
               10);
  }
  b.cylinder({0, -0.27f, 0}, {0, -0.2f, 0}, 0.3f, 0.3f, 14);  // turntable
  b.set_colour(kWhite);
  b.box({-0.42f, -0.2f, -0.4f}, {0.42f, 0.12f, 0.28f});  // upper body
  b.set_colour(kSteel);
  b.box({-0.4f, -0.18f, -0.5f}, {0.4f, 0.1f, -0.4f});  // counterweight
  b.set_slot(1);
  b.set_colour(kWhite);
  // The cab stands on the upper body's top at y = 0.12 and takes up the -x half, so the glass is
  // placed by hand for its front and its outer side instead of through cab_details, which assumes
  // a cab centred on x = 0.
  b.box({-0.42f, 0.12f, -0.02f}, {-0.02f, 0.5f, 0.28f});
  b.set_colour(kGlass);
  b.quad({-0.38f, 0.24f, 0.284f}, {-0.06f, 0.24f, 0.284f}, {-0.06f, 0.46f, 0.284f}, {-0.38f, 0.46f, 0.284f},
         {0, 0, 1});
  b.quad({-0.424f, 0.24f, 0.02f}, {-0.424f, 0.24f, 0.24f}, {-0.424f, 0.46f, 0.24f}, {-0.424f, 0.46f, 0.02f},
         {-1, 0, 0});
  return b.finish();
}

MeshData build_arm(bool) {
  MeshBuilder b;
  // A boom reaching forward along +z with its hydraulic ram on top; pivot at the back end.
  b.box({-0.3f, -0.35f, -0.5f}, {0.3f, 0.1f, 0.5f});
  b.set_colour(kChrome);
  b.cylinder({0, 0.2f, -0.45f}, {0, 0.3f, 0.3f}, 0.12f, 0.12f, 8);
  b.set_colour(kSteel);
  // The thicker sleeve covers the rear part of the chrome rod, up to z = -0.05; from there to z =
  // 0.3 the rod shows. Both follow nearly the same slope, so move them together.
  b.cylinder({0, 0.18f, -0.44f}, {0, 0.25f, -0.05f}, 0.2f, 0.2f, 8);
  b.cylinder({-0.5f, -0.12f, -0.42f}, {0.5f, -0.12f, -0.42f}, 0.08f, 0.08f, 8);  // pin
  return b.finish();
}

MeshData build_saw(bool) {
  MeshBuilder b;
  // A circular blade in the y-z plane (axle along x) with teeth round the rim.
  b.set_colour(kChrome);
  b.cylinder({-0.04f, 0, 0}, {0.04f, 0, 0}, 0.42f, 0.42f, 24);
  constexpr int kTeeth = 24;
  for (int i = 0; i < kTeeth; ++i) {
    // Teeth are 15 degrees apart and each is 9 degrees wide at its base. The tip stands straight
    // out from the first base corner, not from the middle, which gives the teeth their slant.
    const float a0 = 6.2831853f * static_cast<float>(i) / kTeeth;
    const float a1 = 6.2831853f * (static_cast<float>(i) + 0.6f) / kTeeth;
    // The base corners at 0.41 lie inside the disc, whose 24 flat sides come as close as 0.416 to
    // the axis, so no gap opens between tooth and blade.
    const vec3 p0(0, std::cos(a0) * 0.41f, std::sin(a0) * 0.41f);
    const vec3 p1(0, std::cos(a1) * 0.41f, std::sin(a1) * 0.41f);
    const vec3 tip(0, std::cos(a0) * 0.5f, std::sin(a0) * 0.5f);
    // Each tooth is two flat triangles, placed just outside the disc's faces at x = -0.04 and
    // 0.04.
    for (float x : {-0.045f, 0.045f}) {
      b.triangle(p0 + vec3(x, 0, 0), p1 + vec3(x, 0, 0), tip + vec3(x, 0, 0));
    }
  }
  b.set_colour(kSteel);
  b.cylinder({-0.5f, 0, 0}, {0.5f, 0, 0}, 0.1f, 0.1f, 10);  // hub and axle
  return b.finish();
}

MeshData build_tree(bool) {
  MeshBuilder b;
  b.set_colour(kBark);
  b.cylinder({0, -0.5f, 0}, {0, -0.05f, 0}, 0.08f, 0.06f, 8);
  b.set_colour(kDarkLeaves);
  b.cylinder({0, -0.3f, 0}, {0, 0.2f, 0}, 0.5f, 0.0f, 10);
  b.set_colour(kLeaves);
  // The upper cone starts below the tip of the lower one. At y = -0.02 the lower cone has narrowed
  // to 0.22, so the upper one's 0.36 juts out as a second tier.
  b.cylinder({0, -0.02f, 0}, {0, 0.5f, 0}, 0.36f, 0.0f, 10);
  return b.finish();
}

MeshData build_log(bool) {
  MeshBuilder b;
  b.set_colour(kBark);
  b.cylinder({0, 0, -0.5f}, {0, 0, 0.5f}, 0.5f, 0.5f, 12);
  return b.finish();
}

MeshData build_bush(bool) {
  MeshBuilder b;
  b.set_colour(kLeaves);
  // The three ellipsoids overlap into one clump. Their centres and radii together reach x = -0.5
  // and 0.5 and y = -0.48 and 0.48, so enlarging one can push it out of the unit box.
  b.sphere({-0.2f, -0.15f, 0.05f}, {0.3f, 0.33f, 0.3f}, 10, 6);
  b.set_colour(kDarkLeaves);
  b.sphere({0.2f, -0.1f, -0.05f}, {0.3f, 0.38f, 0.32f}, 10, 6);
  b.sphere({0.0f, 0.1f, 0.1f}, {0.28f, 0.38f, 0.28f}, 10, 6);
  return b.finish();
}

MeshData build_building(bool) {
  MeshBuilder b;
  // Slot 0: walls; slot 1: the roof.
  b.set_colour(kWall);
  b.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.3f, 0.5f});
  b.set_colour(kWindow);
  constexpr int kRows = 3, kColumns = 4;
  const float e = 0.004f;
  for (int r = 0; r < kRows; ++r) {
    // Rows start at y = -0.3, -0.1 and 0.1, and the top windows end at 0.21 under the wall's edge
    // at 0.3. A fourth row would begin at 0.3, in the roof, so more rows need a smaller step.
    const float y0 = -0.3f + 0.2f * static_cast<float>(r), y1 = y0 + 0.11f;
    for (int c = 0; c < kColumns; ++c) {
      // Columns run from s = -0.4 to 0.39. The value serves as x on the front and back walls and
      // as z on the side walls, so one loop fills all four.
      const float s0 = -0.4f + 0.22f * static_cast<float>(c), s1 = s0 + 0.13f;
      b.quad({s0, y0, 0.5f + e}, {s1, y0, 0.5f + e}, {s1, y1, 0.5f + e}, {s0, y1, 0.5f + e}, {0, 0, 1});
      b.quad({s0, y0, -0.5f - e}, {s1, y0, -0.5f - e}, {s1, y1, -0.5f - e}, {s0, y1, -0.5f - e}, {0, 0, -1});
      b.quad({0.5f + e, y0, s0}, {0.5f + e, y0, s1}, {0.5f + e, y1, s1}, {0.5f + e, y1, s0}, {1, 0, 0});
      b.quad({-0.5f - e, y0, s0}, {-0.5f - e, y0, s1}, {-0.5f - e, y1, s1}, {-0.5f - e, y1, s0}, {-1, 0, 0});
    }
  }
  b.set_slot(1);
  b.set_colour(kRoof);
  // A ridge roof along x.
  const vec3 l0(-0.5f, 0.3f, -0.5f), l1(-0.5f, 0.3f, 0.5f), r0(0.5f, 0.3f, -0.5f), r1(0.5f, 0.3f, 0.5f);
  const vec3 ridge_l(-0.5f, 0.5f, 0.0f), ridge_r(0.5f, 0.5f, 0.0f);
  // The roof climbs 0.2 over a depth of 0.5, so its normal is (0, 0.5, -0.2) scaled to length one,
  // about (0, 0.93, -0.37). It is written out by hand and must be worked out again if the ridge
  // moves.
  b.quad(l0, r0, ridge_r, ridge_l, {0, 0.93f, -0.37f});
  b.quad(l1, r1, ridge_r, ridge_l, {0, 0.93f, 0.37f});
  // A triangle takes its facing from the order of its corners. The two gables list theirs in
  // opposite turns so that this one faces -x and the next +x.
  b.triangle(l0, l1, ridge_l);
  b.triangle(r0, ridge_r, r1);
  return b.finish();
}

MeshData build_marker(bool) {
  MeshBuilder b;
  b.ring({0, -0.46f, 0}, {0, 1, 0}, 0.44f, 0.08f, 24);
  b.cylinder({0, 0.15f, 0}, {0, 0.5f, 0}, 0.06f, 0.06f, 8);
  // The radii go with the end points in order: 0.18 at y = 0.15, where the shaft ends, and 0 at y
  // = -0.3, the tip.
  b.cylinder({0, 0.15f, 0}, {0, -0.3f, 0}, 0.18f, 0.0f, 12);  // arrow head pointing down
  return b.finish();
}

MeshData build_car(bool with_wheels) {
  MeshBuilder b;
  b.set_colour(kWhite);
  b.box({-0.5f, -0.34f, -0.5f}, {0.5f, 0.02f, 0.5f});
  // A new slot does not touch the colour, so the cabin is still white and takes its material's
  // colour unchanged.
  b.set_slot(1);
  b.box({-0.44f, 0.02f, -0.32f}, {0.44f, 0.42f, 0.2f});
  cab_details(b, 0.44f, 0.02f, 0.42f, -0.32f, 0.2f);
  b.set_colour(kLamp);
  for (float side : {-1.0f, 1.0f}) {
    const float xa = side * 0.28f, xb = side * 0.44f;
    b.quad({std::min(xa, xb), -0.12f, 0.504f}, {std::max(xa, xb), -0.12f, 0.504f},
           {std::max(xa, xb), -0.04f, 0.504f}, {std::min(xa, xb), -0.04f, 0.504f}, {0, 0, 1});
  }
  if (with_wheels) {
    // Back to the body's slot, as in build_truck; wheel_at sets colours but no slot.
    b.set_slot(0);
    for (float z : {0.3f, -0.3f}) {
      wheel_at(b, -0.5f, -0.38f, -0.33f, z, 0.17f);
      wheel_at(b, 0.38f, 0.5f, -0.33f, z, 0.17f);
    }
  }
  return b.finish();
}

MeshData build_cone(bool) {
  MeshBuilder b;
  b.set_colour(kOrange);
  b.box({-0.5f, -0.5f, -0.5f}, {0.5f, -0.44f, 0.5f});
  b.cylinder({0, -0.44f, 0}, {0, 0.5f, 0}, 0.36f, 0.03f, 14);
  b.set_colour(kPaint);
  // A reflective band: a short frustum just outside the cone's surface.
  auto radius_at = [](float y) { return 0.36f + (0.03f - 0.36f) * (y + 0.44f) / 0.94f + 0.006f; };
  // The lambda repeats the cone's straight taper, 0.36 at y = -0.44 down to 0.03 at y = 0.5, plus
  // 0.006 of clearance. The band gets about 0.219 at its lower edge and 0.162 at its upper one. It
  // has to follow any change to the cone above; the equal count of 14 sides keeps the facets
  // parallel.
  b.cylinder({0, -0.02f, 0}, {0, 0.14f, 0}, radius_at(-0.02f), radius_at(0.14f), 14, false);
  return b.finish();
}

MeshData build_barrier(bool) {
  MeshBuilder b;
  b.set_colour(kSteel);
  for (float x : {-0.42f, 0.42f}) b.box({x - 0.04f, -0.5f, -0.1f}, {x + 0.04f, 0.1f, 0.1f});
  constexpr int kStripes = 6;
  for (int i = 0; i < kStripes; ++i) {
    b.set_colour(i % 2 == 0 ? kTailLamp : kPaint);
    // Each stripe is a sixth of the width, the first from -0.5 to about -0.333, and starts where
    // its neighbour ends, so the beam has no gaps.
    const float x0 = -0.5f + static_cast<float>(i) / kStripes, x1 = x0 + 1.0f / kStripes;
    b.box({x0, 0.1f, -0.5f}, {x1, 0.5f, 0.5f});
  }
  return b.finish();
}

MeshData build_pole(bool) {
  MeshBuilder b;
  b.set_colour(kSteel);
  b.cylinder({0, -0.5f, 0}, {0, 0.42f, 0}, 0.12f, 0.08f, 8);
  b.set_colour(kLamp);
  b.box({-0.5f, 0.42f, -0.3f}, {0.5f, 0.5f, 0.3f});
  return b.finish();
}

MeshData build_flag(bool) {
  MeshBuilder b;
  // A finish arch: two posts and a banner across.
  b.set_colour(kSteel);
  for (float x : {-0.47f, 0.47f}) b.box({x - 0.03f, -0.5f, -0.03f}, {x + 0.03f, 0.5f, 0.03f});
  constexpr int kChecks = 10;
  for (int i = 0; i < kChecks; ++i) {
    for (int row = 0; row < 2; ++row) {
      // Adding the row to the column shifts the pattern by one between the two rows, which makes a
      // chequerboard instead of vertical bars.
      b.set_colour((i + row) % 2 == 0 ? kWhite : kTyre);
      // The checks are 0.088 wide and fill -0.44 to 0.44, which is exactly the space between the
      // inner faces of the posts.
      const float x0 = -0.44f + 0.88f * static_cast<float>(i) / kChecks, x1 = x0 + 0.88f / kChecks;
      const float y0 = 0.3f + 0.1f * static_cast<float>(row);
      b.box({x0, y0, -0.02f}, {x1, y0 + 0.1f, 0.02f});
    }
  }
  return b.finish();
}

MeshData build_ramp(bool) {
  MeshBuilder b;
  // A wedge rising towards +z.
  const vec3 a(-0.5f, -0.5f, -0.5f), c(0.5f, -0.5f, -0.5f), d(0.5f, -0.5f, 0.5f), e(-0.5f, -0.5f, 0.5f);
  const vec3 f(-0.5f, 0.5f, 0.5f), g(0.5f, 0.5f, 0.5f);
  // Five faces close the wedge. The slope meets the floor along the edge a-c, so there is no wall
  // at the low end; the two side triangles turn opposite ways to face outwards.
  b.quad(a, c, d, e, {0, -1, 0});
  b.quad(e, d, g, f, {0, 0, 1});
  b.quad(a, c, g, f, {0, 0.7f, -0.7f});
  b.triangle(a, e, f);
  b.triangle(c, g, d);
  return b.finish();
}

MeshData build_rock(bool) {
  MeshBuilder b;
  b.set_colour(kRock);
  b.sphere(vec3(0.0f), vec3(0.5f), 8, 5);
  MeshData m = b.finish();
  // Dent the sphere by a function of position (so seam vertices move together) to make it look hewn.
  for (Vertex& v : m.vertices) {
    // A reference to the position that is scaled below, so k has to be computed before that.
    const glm::vec3& p = v.position;
    // k lies between 0.8 and 1, so vertices move inwards and the rock stays in the unit box. At
    // (0, 0.5, 0) k is about 0.999 and the extra 0.85 flattens the top to about 0.425. The normals
    // are left as the sphere's.
    const float k = 0.8f + 0.2f * std::fabs(std::sin(p.x * 7.1f + p.y * 3.3f + p.z * 5.7f));
    v.position *= glm::vec3(k, k * 0.85f, k);
  }
  return m;
}

MeshData build_fence(bool) {
  MeshBuilder b;
  b.set_colour(kBark);
  for (float x : {-0.45f, 0.0f, 0.45f}) b.box({x - 0.05f, -0.5f, -0.3f}, {x + 0.05f, 0.5f, 0.3f});
  // The rails are half as deep as the posts, so the posts stand out in front and behind.
  for (float y : {-0.1f, 0.3f}) b.box({-0.5f, y, -0.15f}, {0.5f, y + 0.14f, 0.15f});
  return b.finish();
}

// Built on the first call and kept for the program's life, so pointers and references to its rows
// stay valid. Names and aliases must be lower case with '_' for spaces, because match compares
// them exactly with a normalised key. The first row is the fallback for unknown names. The array's
// size must follow the number of rows: a size too large leaves rows with an empty name and a null
// builder.
const std::array<MeshKind, 28>& table() {
  static const std::array<MeshKind, 28> kinds = {{
      {"box", {"cube", "crate", "block", "wall"}, build_box},
      {"plane", {"quad"}, build_plane},
      {"ground", {"terrain", "grass", "field", "floor"}, build_box, UvTiling::GroundTiles},
      {"water", {"lake"}, build_box, UvTiling::GroundTiles},
      {"road", {"street", "asphalt", "lane"}, build_road, UvTiling::AlongLength},
      {"sphere", {"ball"}, build_sphere},
      {"cylinder", {"pipe", "tube"}, build_cylinder},
      {"capsule", {}, build_capsule},
      {"character", {"person", "player", "walker", "driver", "worker"}, build_character},
      {"wheel", {"tyre", "tire"}, build_wheel},
      {"truck", {"lorry", "tipper"}, build_truck, UvTiling::Stretch, true, true},
      {"trailer", {}, build_trailer, UvTiling::Stretch, true},
      {"excavator", {"digger"}, build_excavator},
      {"arm", {"boom"}, build_arm},
      {"saw", {"blade"}, build_saw},
      {"tree", {"pine"}, build_tree},
      {"log", {"trunk", "timber"}, build_log},
      {"bush", {"shrub"}, build_bush},
      {"building", {"house", "shed", "garage", "shop"}, build_building},
      {"marker", {"checkpoint", "target", "waypoint", "goal"}, build_marker},
      {"traffic", {"car", "traffic_car", "van"}, build_car, UvTiling::Stretch, true, true},
      {"cone", {"traffic_cone", "pylon"}, build_cone},
      {"barrier", {"roadblock"}, build_barrier},
      {"pole", {"lamp", "post", "streetlight"}, build_pole},
      {"finish", {"flag", "arch", "finish_line"}, build_flag},
      {"ramp", {"wedge"}, build_ramp},
      {"rock", {"stone", "boulder"}, build_rock},
      {"fence", {"railing", "rail"}, build_fence},
  }};
  return kinds;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
  // can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Expects a key already normalised by find_mesh_kind. Rows are tried in table order, name before
// aliases, so a word listed twice goes to the earlier row. Returns null when nothing fits.
const MeshKind* match(std::string_view name) {
  for (const MeshKind& k : table()) {
    if (k.name == name) return &k;
    if (std::find(k.aliases.begin(), k.aliases.end(), name) != k.aliases.end()) return &k;
  }
  return nullptr;
}

}  // namespace

std::span<const MeshKind> mesh_kinds() { return table(); }

const MeshKind& find_mesh_kind(std::string_view name) {
  std::string key = lower(name);
  std::replace(key.begin(), key.end(), ' ', '_');
  std::replace(key.begin(), key.end(), '-', '_');
  // The whole key goes first, so that "Traffic-Cone" becomes "traffic_cone" and finds the cone;
  // cut to "traffic" it would be a car.
  if (const MeshKind* k = match(key)) return *k;
  const std::size_t cut = key.find('_');
  // A key that starts with '_' has nothing in front of the cut and goes straight to the box, as
  // does an empty name.
  if (cut != std::string::npos && cut > 0)
    if (const MeshKind* k = match(std::string_view(key).substr(0, cut))) return *k;
  return table()[0];
}

glm::vec2 uv_scale(const MeshKind& kind, const glm::vec3& size) {
  switch (kind.tiling) {
    case UvTiling::GroundTiles:
      // A ground of 100 by 2 metres gets (25, 1): sides shorter than one tile still show a whole
      // tile.
      return {std::max(size.x / 4.0f, 1.0f), std::max(size.z / 4.0f, 1.0f)};
    case UvTiling::AlongLength:
      // A road 8 wide and 200 long repeats its texture 25 times. The test keeps a zero width from
      // dividing.
      return {1.0f, size.x > 0.0f ? std::max(size.z / size.x, 1.0f) : 1.0f};
    case UvTiling::Stretch:
      break;
  }
  return {1.0f, 1.0f};
}

// Dereferenced without a check, so the table must keep a row that answers to "wheel".
const MeshKind& wheel_kind() { return *match("wheel"); }

bool is_plain_box(const MeshKind& kind) { return kind.build == &build_box; }

}  // namespace presenter
