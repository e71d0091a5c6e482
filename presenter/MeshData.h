#pragma once
// Triangle meshes built on the CPU: positions, normals, texture coordinates and a baked vertex colour (the
// parts of a truck are tinted in the mesh, then multiplied by the renderer's material colour).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace presenter {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 colour{1.0f};
};

// A mesh whose triangles are grouped by material slot: the indices of slot 0 come first, then slot 1, and
// so on, so the slots that share one material can be drawn with a single call.
struct MeshData {
  struct SlotRange {
    int slot = 0;
    std::uint32_t first = 0;  // index of the first index
    std::uint32_t count = 0;
  };
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<SlotRange> slots;  // ascending slot, contiguous, none empty

  std::size_t triangle_count() const { return indices.size() / 3; }
  glm::vec3 min_corner() const;
  glm::vec3 max_corner() const;
};

// A run of one slot's triangles that lie close together, with a sphere round them: the pieces of a large mesh
// (a level's roads, its buildings) that a camera leaves out when they are out of its view.
struct MeshChunk {
  std::uint32_t first = 0;  // index of the first index
  std::uint32_t count = 0;
  glm::vec3 centre{0.0f};
  float radius = 0.0f;
};

// Reorders the triangles within each slot so that those whose centres fall in one square cell of `cell`
// metres (across x and z) come together, the cells in Z order (neighbouring cells mostly neighbours in the
// buffer too), and returns the runs, one per slot and cell, in index order. The slots keep their ranges and
// every triangle its winding.
std::vector<MeshChunk> group_into_cells(MeshData& mesh, float cell);

// Appends geometry in the engine's left-handed frame (x right, y up, z forward). Triangles are wound so that
// their face normal points out of the shape, whatever order the helpers produce.
class MeshBuilder {
 public:
  // Later geometry goes to this material slot and takes this vertex colour.
  void set_slot(int slot);
  void set_colour(const glm::vec4& colour) { colour_ = colour; }

  void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  // A flat quad with corners in order around its edge, facing `normal`.
  void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
            const glm::vec3& normal);
  // An axis-aligned box between two corners.
  void box(const glm::vec3& min, const glm::vec3& max);
  // A box turned about the x axis (pitch, degrees) around its centre.
  void tilted_box(const glm::vec3& centre, const glm::vec3& size, float pitch_degrees);
  // A cylinder (or a cone when one radius is 0) between two points, with caps.
  void cylinder(const glm::vec3& from, const glm::vec3& to, float radius_from, float radius_to, int segments,
                bool caps = true);
  void sphere(const glm::vec3& centre, const glm::vec3& radii, int segments, int rings);
  // A ring tube around `axis` through `centre` (a torus with a square-ish cross-section).
  void ring(const glm::vec3& centre, const glm::vec3& axis, float radius, float thickness, int segments);

  MeshData finish();

 private:
  std::uint32_t add_vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
  void add_indices(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward);

  struct SlotIndices {
    int slot = 0;
    std::vector<std::uint32_t> indices;
  };
  std::vector<Vertex> vertices_;
  std::vector<SlotIndices> slots_;
  int slot_ = 0;
  glm::vec4 colour_{1.0f};
};

}  // namespace presenter
