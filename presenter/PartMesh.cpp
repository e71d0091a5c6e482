#include "presenter/PartMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/ArtPalette.h"

namespace presenter {

namespace {

using glm::vec3;
using glm::vec4;
constexpr float kTau = 6.2831853f;

// A solid with eight corners, numbered as bits: 1 = +x, 2 = +y, 4 = +z.
void hexahedron(MeshBuilder& b, const std::array<vec3, 8>& p) {
  vec3 centre(0.0f);
  for (const vec3& c : p) centre += c * 0.125f;
  const auto face = [&](int i0, int i1, int i2, int i3) {
    vec3 n = glm::cross(p[i2] - p[i0], p[i3] - p[i1]);
    const float length = glm::length(n);
    if (length < 1e-9f) return;
    n /= length;
    if (glm::dot(n, (p[i0] + p[i1] + p[i2] + p[i3]) * 0.25f - centre) < 0.0f) n = -n;
    b.quad(p[i0], p[i1], p[i2], p[i3], n);
  };
  face(0, 2, 6, 4);
  face(1, 3, 7, 5);
  face(0, 1, 5, 4);
  face(2, 3, 7, 6);
  face(0, 1, 3, 2);
  face(4, 5, 7, 6);
}

// A box of half extents `h` centred on the origin whose twelve edges are cut at 45 degrees by `bevel`.
void bevel_box(MeshBuilder& b, const vec3& h, float bevel) {
  bevel = std::min(bevel, 0.45f * std::min({h.x, h.y, h.z}));
  if (bevel <= 1e-4f) {
    b.box(-h, h);
    return;
  }
  const vec3 in = h - bevel;
  const auto point = [](int axis, float a, int axis2, float a2, int axis3, float a3) {
    vec3 p(0.0f);
    p[axis] = a;
    p[axis2] = a2;
    p[axis3] = a3;
    return p;
  };
  for (int a = 0; a < 3; ++a) {
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    for (float s : {-1.0f, 1.0f}) {
      vec3 n(0.0f);
      n[a] = s;
      b.quad(point(a, s * h[a], u, -in[u], v, -in[v]), point(a, s * h[a], u, in[u], v, -in[v]),
             point(a, s * h[a], u, in[u], v, in[v]), point(a, s * h[a], u, -in[u], v, in[v]), n);
    }
  }
  for (int a = 0; a < 3; ++a) {
    const int u = (a + 1) % 3, c = (a + 2) % 3;
    for (float sa : {-1.0f, 1.0f})
      for (float su : {-1.0f, 1.0f}) {
        vec3 n(0.0f);
        n[a] = sa;
        n[u] = su;
        b.quad(point(a, sa * h[a], u, su * in[u], c, -in[c]), point(a, sa * h[a], u, su * in[u], c, in[c]),
               point(a, sa * in[a], u, su * h[u], c, in[c]), point(a, sa * in[a], u, su * h[u], c, -in[c]),
               n);
      }
  }
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const vec3 p0(sx * h.x, sy * in.y, sz * in.z), p1(sx * in.x, sy * h.y, sz * in.z),
            p2(sx * in.x, sy * in.y, sz * h.z);
        // triangle() faces the way its corners turn: order them to face out of the corner.
        if (glm::dot(glm::cross(p1 - p0, p2 - p0), vec3(sx, sy, sz)) >= 0.0f)
          b.triangle(p0, p1, p2);
        else
          b.triangle(p0, p2, p1);
      }
}

// The box of half extents `h` with its top face cut back to its rear `share` of the depth.
void wedge(MeshBuilder& b, const vec3& h, float share) {
  const float top_front = -h.z + 2.0f * h.z * std::clamp(share, 0.02f, 1.0f);
  std::array<vec3, 8> p;
  for (int i = 0; i < 8; ++i) {
    const bool x = i & 1, y = i & 2, z = i & 4;
    p[static_cast<std::size_t>(i)] = vec3(x ? h.x : -h.x, y ? h.y : -h.y, z ? (y ? top_front : h.z) : -h.z);
  }
  hexahedron(b, p);
}

// A block spanning the angles [a0, a1] about the x axis between radii r0 and r1, from x0 to x1.
void ring_block(MeshBuilder& b, float a0, float a1, float r0, float r1, float x0, float x1) {
  std::array<vec3, 8> p;
  for (int i = 0; i < 8; ++i) {
    const float a = (i & 4) ? a1 : a0;
    const float r = (i & 2) ? r1 : r0;
    p[static_cast<std::size_t>(i)] = vec3((i & 1) ? x1 : x0, std::cos(a) * r, std::sin(a) * r);
  }
  hexahedron(b, p);
}

vec4 times(const vec4& a, const vec4& b) { return a * b; }

}  // namespace

void unit_wheel(MeshBuilder& b) {
  namespace pal = engine::palette;
  // The carcass and its rounded shoulders.
  b.set_colour(pal::kTyreRubber);
  b.cylinder({-0.4f, 0, 0}, {0.4f, 0, 0}, 0.455f, 0.455f, 18, false);
  for (float s : {-1.0f, 1.0f}) b.cylinder({s * 0.4f, 0, 0}, {s * 0.47f, 0, 0}, 0.455f, 0.41f, 18);
  // Tread: two staggered rows of blocks, so the tyre's turning shows in its outline and its shading.
  b.set_colour(pal::kTyreTread);
  constexpr int kBlocks = 14;
  const float step = kTau / kBlocks;
  for (int i = 0; i < kBlocks; ++i) {
    const float a = step * static_cast<float>(i);
    ring_block(b, a, a + step * 0.55f, 0.45f, 0.5f, 0.03f, 0.42f);
    ring_block(b, a + step * 0.5f, a + step * 1.05f, 0.45f, 0.5f, -0.42f, -0.03f);
  }
  // Rims on both faces (the same mesh serves the left and the right wheels), a hub and five nuts.
  for (float s : {-1.0f, 1.0f}) {
    b.set_colour(pal::kRimSteel);
    b.cylinder({s * 0.44f, 0, 0}, {s * 0.485f, 0, 0}, 0.3f, 0.27f, 14);
    b.set_colour(pal::kHubDark);
    b.cylinder({s * 0.48f, 0, 0}, {s * 0.5f, 0, 0}, 0.11f, 0.09f, 8);
    for (int n = 0; n < 5; ++n) {
      const float a = kTau * static_cast<float>(n) / 5.0f;
      const vec3 c(s * 0.489f, std::cos(a) * 0.19f, std::sin(a) * 0.19f);
      b.box(c - vec3(0.008f, 0.032f, 0.032f), c + vec3(0.008f, 0.032f, 0.032f));
    }
  }
}

MeshData build_part_mesh(const engine::PartModel& model) {
  struct SlotData {
    std::vector<std::uint32_t> indices;
  };
  MeshData out;
  std::map<int, SlotData> slots;
  for (const engine::ModelPart& part : model.parts()) {
    MeshBuilder b;
    b.set_colour(part.colour);
    // Boxes and wedges are built at their size, so that bevels are metres whatever the box; the round
    // shapes are built in the unit box and stretched.
    vec3 stretch(1.0f);
    const vec3 half = glm::max(part.size * 0.5f, vec3(1e-4f));
    switch (part.shape) {
      case engine::PartShape::Box:
        bevel_box(b, half, part.bevel);
        break;
      case engine::PartShape::Wedge:
        wedge(b, half, part.taper);
        break;
      case engine::PartShape::Cylinder:
        b.cylinder({0, 0, -0.5f}, {0, 0, 0.5f}, 0.5f, 0.5f * part.taper, std::clamp(part.segments, 3, 48));
        stretch = part.size;
        break;
      case engine::PartShape::Sphere: {
        const int segments = std::clamp(part.segments, 4, 48);
        b.sphere(vec3(0.0f), vec3(0.5f), segments, std::max(segments * 2 / 3, 3));
        stretch = part.size;
        break;
      }
      case engine::PartShape::Wheel:
        unit_wheel(b);
        stretch = part.size;
        break;
    }
    const MeshData piece = b.finish();
    const glm::mat4 place = glm::translate(glm::mat4(1.0f), part.centre) * glm::mat4_cast(part.rotation) *
                            glm::scale(glm::mat4(1.0f), stretch);
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(place)));
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (Vertex v : piece.vertices) {
      v.position = glm::vec3(place * glm::vec4(v.position, 1.0f));
      v.normal = glm::normalize(normals * v.normal);
      // A wheel's own colours are tinted by the part's; other shapes took the part's colour as built.
      if (part.shape == engine::PartShape::Wheel) v.colour = times(v.colour, part.colour);
      out.vertices.push_back(v);
    }
    SlotData& slot = slots[part.slot];
    for (std::uint32_t i : piece.indices) slot.indices.push_back(base + i);
  }
  for (const auto& [slot, data] : slots) {
    if (data.indices.empty()) continue;
    out.slots.push_back({slot, static_cast<std::uint32_t>(out.indices.size()),
                         static_cast<std::uint32_t>(data.indices.size())});
    out.indices.insert(out.indices.end(), data.indices.begin(), data.indices.end());
  }
  return out;
}

}  // namespace presenter
