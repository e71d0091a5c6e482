/*
 * Builds triangle meshes in memory and regroups large ones by location. The shape methods of
 * MeshBuilder add vertices through add_vertex and triangles through add_indices, which files them
 * under the current slot and fixes their winding. After the last shape, finish joins the slots
 * into one index list and empties the builder. group_into_cells then works on such a finished
 * mesh, permuting its indices while leaving its vertices alone.
 */
#include "presenter/MeshData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

namespace presenter {

namespace {

constexpr float kTau = 6.2831853f;

// Any two unit vectors perpendicular to `axis` and to each other.
void basis_around(const glm::vec3& axis, glm::vec3& u, glm::vec3& v) {
  // The helper must not be parallel to the axis, or the cross product would be zero; a nearly
  // vertical axis therefore uses x instead of y.
  const glm::vec3 helper =
      std::abs(axis.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
  u = glm::normalize(glm::cross(helper, axis));
  // No normalising is needed, since the axis and u are perpendicular unit vectors.
  v = glm::cross(axis, u);
}

}  // namespace

glm::vec3 MeshData::min_corner() const {
  // Starting from the largest float lets the first vertex replace it; an empty mesh returns that
  // start value.
  glm::vec3 m(std::numeric_limits<float>::max());
  for (const Vertex& v : vertices) m = glm::min(m, v.position);
  return m;
}

glm::vec3 MeshData::max_corner() const {
  glm::vec3 m(std::numeric_limits<float>::lowest());
  for (const Vertex& v : vertices) m = glm::max(m, v.position);
  return m;
}

namespace {

// The bits of `v` spread to every other bit, for interleaving two cell coordinates.
std::uint32_t spread_bits(std::uint32_t v) {
  // Only the low 16 bits fit once spread over 32. For example, 3 (binary 11) becomes 5 (binary
  // 101).
  v &= 0xFFFFu;
  v = (v | (v << 8)) & 0x00FF00FFu;
  v = (v | (v << 4)) & 0x0F0F0F0Fu;
  v = (v | (v << 2)) & 0x33333333u;
  v = (v | (v << 1)) & 0x55555555u;
  return v;
}

}  // namespace

std::vector<MeshChunk> group_into_cells(MeshData& mesh, float cell) {
  std::vector<MeshChunk> chunks;
  if (mesh.vertices.empty() || mesh.indices.size() < 3) return chunks;
  cell = std::max(cell, 1e-3f);
  const glm::vec3 low = mesh.min_corner();
  const auto cell_of = [&](float coordinate, float origin) {
    // Cells count from the mesh's low corner: with origin -100, cell 40 and coordinate 25, 125 /
    // 40 = 3.125 gives cell 3. The clamp keeps the number within the 16 bits that spread_bits
    // takes.
    return static_cast<std::uint32_t>(std::clamp((coordinate - origin) / cell, 0.0f, 65535.0f));
  };
  const auto position = [&](std::uint32_t index) -> const glm::vec3& {
    // An index past the end reads the last vertex instead of running outside the array.
    return mesh.vertices[std::min<std::size_t>(index, mesh.vertices.size() - 1)].position;
  };
  struct Triangle {
    std::uint32_t key;
    std::uint32_t at;  // its first index
  };
  std::vector<Triangle> triangles;
  std::vector<std::uint32_t> sorted;
  for (const MeshData::SlotRange& range : mesh.slots) {
    const std::uint32_t end =
        std::min<std::uint32_t>(range.first + range.count, static_cast<std::uint32_t>(mesh.indices.size()));
    triangles.clear();
    // An incomplete triangle at the end of a range is skipped and its indices stay where they are.
    for (std::uint32_t i = range.first; i + 2 < end; i += 3) {
      const glm::vec3 centre =
          (position(mesh.indices[i]) + position(mesh.indices[i + 1]) + position(mesh.indices[i + 2])) / 3.0f;
      // The x bits take the even places and the z bits the odd ones, so cell (3, 1) gets key 5 | 2
      // = 7.
      triangles.push_back(
          {spread_bits(cell_of(centre.x, low.x)) | spread_bits(cell_of(centre.z, low.z)) << 1, i});
    }
    // A stable sort keeps triangles of one cell in their earlier order.
    std::stable_sort(triangles.begin(), triangles.end(),
                     [](const Triangle& a, const Triangle& b) { return a.key < b.key; });
    sorted.clear();
    for (const Triangle& t : triangles)
      sorted.insert(sorted.end(), {mesh.indices[t.at], mesh.indices[t.at + 1], mesh.indices[t.at + 2]});
    // Writing back into the same range keeps the slot's bounds valid. It must happen before the
    // loop below, which reads positions through the reordered indices.
    std::copy(sorted.begin(), sorted.end(), mesh.indices.begin() + range.first);

    // Each run of equal keys becomes one chunk. Triangles 4 to 9 of a slot, for example, start 12
    // indices into its range and take 18.
    for (std::size_t t = 0; t < triangles.size();) {
      std::size_t u = t;
      while (u < triangles.size() && triangles[u].key == triangles[t].key) ++u;
      MeshChunk chunk;
      chunk.first = range.first + static_cast<std::uint32_t>(t * 3);
      chunk.count = static_cast<std::uint32_t>((u - t) * 3);
      glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
      for (std::uint32_t i = chunk.first; i < chunk.first + chunk.count; ++i) {
        lo = glm::min(lo, position(mesh.indices[i]));
        hi = glm::max(hi, position(mesh.indices[i]));
      }
      chunk.centre = (lo + hi) * 0.5f;
      for (std::uint32_t i = chunk.first; i < chunk.first + chunk.count; ++i)
        chunk.radius = std::max(chunk.radius, glm::distance(position(mesh.indices[i]), chunk.centre));
      chunks.push_back(chunk);
      t = u;
    }
  }
  return chunks;
}

// Negative slots fall back to slot 0. The slot's index list is only created when a triangle is
// added.
void MeshBuilder::set_slot(int slot) { slot_ = std::max(slot, 0); }

std::uint32_t MeshBuilder::add_vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  vertices_.push_back(Vertex{p, n, uv, colour_});
  return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void MeshBuilder::add_indices(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const SlotIndices& s) { return s.slot == slot_; });
  if (it == slots_.end()) {
    slots_.push_back({slot_, {}});
    it = slots_.end() - 1;
  }
  const glm::vec3 face = glm::cross(vertices_[b].position - vertices_[a].position,
                                    vertices_[c].position - vertices_[a].position);
  // Swapping two corners reverses the face normal, so callers need only give a rough outward
  // direction and may pass corners in either turning order.
  if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
  it->indices.insert(it->indices.end(), {a, b, c});
}

void MeshBuilder::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 cross = glm::cross(b - a, c - a);
  const float length = glm::length(cross);
  // A triangle without area has no normal, and dividing by its zero length would spoil the
  // vertices, so nothing is added.
  if (length <= 0.0f) return;
  const glm::vec3 n = cross / length;
  add_indices(add_vertex(a, n, {0.0f, 0.0f}), add_vertex(b, n, {1.0f, 0.0f}), add_vertex(c, n, {0.0f, 1.0f}),
              n);
}

void MeshBuilder::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec3& normal) {
  // The given normal need not have unit length but must not be zero.
  const glm::vec3 n = glm::normalize(normal);
  const std::uint32_t ia = add_vertex(a, n, {0.0f, 0.0f});
  const std::uint32_t ib = add_vertex(b, n, {1.0f, 0.0f});
  const std::uint32_t ic = add_vertex(c, n, {1.0f, 1.0f});
  const std::uint32_t id = add_vertex(d, n, {0.0f, 1.0f});
  // The two triangles share the a-c diagonal, so a quad costs four vertices and six indices.
  add_indices(ia, ib, ic, n);
  add_indices(ia, ic, id, n);
}

void MeshBuilder::box(const glm::vec3& lo, const glm::vec3& hi) {
  // Corners 0 to 3 go round the low z face and 4 to 7 repeat that order at high z. The faces share
  // no vertices, 24 in all, so that each keeps its own flat normal.
  const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  quad(p[0], p[1], p[2], p[3], {0, 0, -1});  // back
  quad(p[5], p[4], p[7], p[6], {0, 0, 1});   // front
  quad(p[4], p[0], p[3], p[7], {-1, 0, 0});  // left
  quad(p[1], p[5], p[6], p[2], {1, 0, 0});   // right
  quad(p[3], p[2], p[6], p[7], {0, 1, 0});   // top
  quad(p[4], p[5], p[1], p[0], {0, -1, 0});  // bottom
}

void MeshBuilder::tilted_box(const glm::vec3& centre, const glm::vec3& size, float pitch_degrees) {
  const glm::quat turn = glm::angleAxis(glm::radians(pitch_degrees), glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::vec3 h = size * 0.5f;
  // The signs pick a corner in the box's own frame, which is turned before the centre is added, so
  // the box pivots about its centre. The normals below take the same turn.
  auto at = [&](float x, float y, float z) { return centre + turn * glm::vec3(x * h.x, y * h.y, z * h.z); };
  const glm::vec3 p[8] = {at(-1, -1, -1), at(1, -1, -1), at(1, 1, -1), at(-1, 1, -1),
                          at(-1, -1, 1),  at(1, -1, 1),  at(1, 1, 1),  at(-1, 1, 1)};
  quad(p[0], p[1], p[2], p[3], turn * glm::vec3(0, 0, -1));
  quad(p[5], p[4], p[7], p[6], turn * glm::vec3(0, 0, 1));
  quad(p[4], p[0], p[3], p[7], turn * glm::vec3(-1, 0, 0));
  quad(p[1], p[5], p[6], p[2], turn * glm::vec3(1, 0, 0));
  quad(p[3], p[2], p[6], p[7], turn * glm::vec3(0, 1, 0));
  quad(p[4], p[5], p[1], p[0], turn * glm::vec3(0, -1, 0));
}

void MeshBuilder::cylinder(const glm::vec3& from, const glm::vec3& to, float radius_from, float radius_to,
                           int segments, bool caps) {
  const glm::vec3 span = to - from;
  const float length = glm::length(span);
  // Coinciding end points give no axis, and fewer than three segments enclose no volume, so such
  // calls add nothing.
  if (length <= 0.0f || segments < 3) return;
  const glm::vec3 axis = span / length;
  glm::vec3 u, v;
  basis_around(axis, u, v);
  // The side normal leans towards the narrow end of a cone.
  const float slope = (radius_from - radius_to) / length;
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 d0 = u * std::cos(a0) + v * std::sin(a0);
    const glm::vec3 d1 = u * std::cos(a1) + v * std::sin(a1);
    // Radii 2 and 1 over a length of 1 give slope 1, a normal tilted 45 degrees towards the far
    // end. Equal radii give slope 0 and a purely radial normal.
    const glm::vec3 n0 = glm::normalize(d0 + axis * slope);
    const glm::vec3 n1 = glm::normalize(d1 + axis * slope);
    const float s0 = static_cast<float>(i) / static_cast<float>(segments);
    const float s1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    // Segments do not share vertices, which lets the last one end at texture coordinate 1 rather
    // than jump back to 0.
    const std::uint32_t b0 = add_vertex(from + d0 * radius_from, n0, {s0, 0.0f});
    const std::uint32_t b1 = add_vertex(from + d1 * radius_from, n1, {s1, 0.0f});
    const std::uint32_t t1 = add_vertex(to + d1 * radius_to, n1, {s1, 1.0f});
    const std::uint32_t t0 = add_vertex(to + d0 * radius_to, n0, {s0, 1.0f});
    // The direction through the middle of the segment serves only to choose the winding; shading
    // uses n0 and n1.
    const glm::vec3 outward = (d0 + d1) * 0.5f;
    if (radius_to <= 0.0f) {
      add_indices(b0, b1, t0, outward);  // a cone: t0 and t1 are both the tip
    } else if (radius_from <= 0.0f) {
      // Here the tip is at the start, so b0 and b1 coincide and only the triangle with two far
      // corners has any area.
      add_indices(b0, t1, t0, outward);
    } else {
      add_indices(b0, b1, t1, outward);
      add_indices(b0, t1, t0, outward);
    }
  }
  if (!caps) return;
  // Caps get their own vertices because their flat normal differs from the side's at the same rim.
  // A zero radius, the tip of a cone, needs no cap.
  auto cap = [&](const glm::vec3& centre, float radius, const glm::vec3& normal) {
    if (radius <= 0.0f) return;
    const std::uint32_t c = add_vertex(centre, normal, {0.5f, 0.5f});
    for (int i = 0; i < segments; ++i) {
      const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
      const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
      const glm::vec3 d0 = u * std::cos(a0) + v * std::sin(a0);
      const glm::vec3 d1 = u * std::cos(a1) + v * std::sin(a1);
      const std::uint32_t p0 =
          add_vertex(centre + d0 * radius, normal, {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)});
      const std::uint32_t p1 =
          add_vertex(centre + d1 * radius, normal, {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)});
      add_indices(c, p0, p1, normal);
    }
  };
  cap(from, radius_from, -axis);
  cap(to, radius_to, axis);
}

void MeshBuilder::sphere(const glm::vec3& centre, const glm::vec3& radii, int segments, int rings) {
  if (segments < 3 || rings < 2) return;
  // Shapes added earlier may already occupy the vertex list, so the grid's indices are offset by
  // its current size.
  const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
  for (int r = 0; r <= rings; ++r) {
    const float phi = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
    // The first and last columns share positions but differ in texture coordinate, 0 against 1.
    // Eight segments thus make nine vertices per ring.
    for (int s = 0; s <= segments; ++s) {
      const float theta = kTau * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 unit(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      // Dividing by the radii instead of multiplying gives the true normal of a stretched sphere;
      // all three radii must be non-zero.
      add_vertex(centre + unit * radii, glm::normalize(unit / radii),
                 {static_cast<float>(s) / static_cast<float>(segments),
                  static_cast<float>(r) / static_cast<float>(rings)});
    }
  }
  const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + stride;
      const std::uint32_t d = c + 1;
      // The sum of two opposite corners' offsets from the centre points away from it, which is
      // enough to choose the winding.
      const glm::vec3 outward = vertices_[a].position + vertices_[d].position - 2.0f * centre;
      // At the poles one edge of the grid cell shrinks to a point, so the triangle on that edge is
      // left out. With 8 segments and 4 rings, 64 triangles become 48.
      if (r != 0) add_indices(a, b, d, outward);
      if (r != rings - 1) add_indices(a, d, c, outward);
    }
  }
}

void MeshBuilder::ring(const glm::vec3& centre, const glm::vec3& axis, float radius, float thickness,
                       int segments) {
  glm::vec3 u, v;
  const glm::vec3 a = glm::normalize(axis);
  basis_around(a, u, v);
  // Half the thickness is used both across and along the axis: radius 0.5 and thickness 0.2 give
  // walls at 0.6 and 0.4, reaching 0.1 to either side of the centre plane.
  const float h = thickness * 0.5f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 d0 = u * std::cos(a0) + v * std::sin(a0);
    const glm::vec3 d1 = u * std::cos(a1) + v * std::sin(a1);
    const glm::vec3 o0 = centre + d0 * (radius + h), o1 = centre + d1 * (radius + h);
    const glm::vec3 i0 = centre + d0 * (radius - h), i1 = centre + d1 * (radius - h);
    const glm::vec3 up = a * h;
    // The four quads of a segment are its outer, inner, upper and lower walls. Their corner order
    // varies, which add_indices evens out from the normal.
    quad(o0 - up, o1 - up, o1 + up, o0 + up, d0 + d1);  // outer wall
    quad(i0 - up, i1 - up, i1 + up, i0 + up, -(d0 + d1));
    quad(i0 + up, i1 + up, o1 + up, o0 + up, a);
    quad(i0 - up, i1 - up, o1 - up, o0 - up, -a);
  }
}

MeshData MeshBuilder::finish() {
  MeshData mesh;
  // Slots were listed in order of first use, while the mesh promises ascending ones. If slot 1
  // holds 6 indices and slot 0 holds 12, slot 0 gets first 0 and slot 1 gets first 12.
  std::sort(slots_.begin(), slots_.end(),
            [](const SlotIndices& a, const SlotIndices& b) { return a.slot < b.slot; });
  for (const SlotIndices& s : slots_) {
    if (s.indices.empty()) continue;
    mesh.slots.push_back({s.slot, static_cast<std::uint32_t>(mesh.indices.size()),
                          static_cast<std::uint32_t>(s.indices.size())});
    mesh.indices.insert(mesh.indices.end(), s.indices.begin(), s.indices.end());
  }
  // Indices already refer to the builder's whole vertex list, so they stay correct without
  // rebasing. The builder can then start another mesh, but the current slot and colour carry over.
  mesh.vertices = std::move(vertices_);
  vertices_.clear();
  slots_.clear();
  return mesh;
}

}  // namespace presenter
