#pragma once

#include <cstdint>
#include <vector>

#include "presenter/Gl.h"
#include "presenter/MeshData.h"

namespace presenter {

// A mesh in GPU buffers with its vertex array. Attributes 0-3 are the vertex (position, normal, uv, colour);
// the instance attributes from 4 on are pointed at a separate buffer for each draw (see SceneRenderer).
class GpuMesh {
 public:
  // A mesh that spans more than a few tens of metres (a level's roads or buildings) is kept in chunks of
  // neighbouring triangles, so that what a camera cannot see costs it nothing.
  explicit GpuMesh(MeshData data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  GLuint vertex_array() const { return vao_; }
  const std::vector<MeshData::SlotRange>& slots() const { return slots_; }
  std::uint32_t index_count() const { return index_count_; }
  // A sphere around every vertex, in the mesh's own coordinates.
  const glm::vec3& bounds_centre() const { return bounds_centre_; }
  float bounds_radius() const { return bounds_radius_; }
  // In index order; empty for a small mesh, which is drawn whole.
  const std::vector<MeshChunk>& chunks() const { return chunks_; }

 private:
  GLuint vao_ = 0;
  GLuint vertices_ = 0;
  GLuint indices_ = 0;
  std::uint32_t index_count_ = 0;
  glm::vec3 bounds_centre_{0.0f};
  float bounds_radius_ = 0.0f;
  std::vector<MeshData::SlotRange> slots_;
  std::vector<MeshChunk> chunks_;
};

}  // namespace presenter
