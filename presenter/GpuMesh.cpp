/*
 * Turns a CPU mesh into GPU buffers plus the bounds and chunks used to skip what is out of view.
 * The bounds come first because they decide on chunking, and chunking comes before the upload
 * because it reorders the indices in place.
 */
#include "presenter/GpuMesh.h"

#include <algorithm>
#include <cstddef>

namespace presenter {

namespace {
// Meshes reaching further than this from their centre are chunked, in cells of kChunkCell metres: small
// enough that a camera's view leaves most of a level's cells out, large enough that a chunk is hundreds of
// triangles.
constexpr float kChunkedRadius = 60.0f;
constexpr float kChunkCell = 40.0f;
constexpr std::size_t kChunkedTriangles = 256;

const void* offset_of(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

GpuMesh::GpuMesh(MeshData data)
    : index_count_(static_cast<std::uint32_t>(data.indices.size())), slots_(data.slots) {
  if (!data.vertices.empty()) {
    // An empty mesh is left out because its corners are the extreme float values. The radius is
    // measured to the vertices, so it can be smaller than half the box diagonal.
    bounds_centre_ = (data.min_corner() + data.max_corner()) * 0.5f;
    for (const Vertex& v : data.vertices)
      bounds_radius_ = std::max(bounds_radius_, glm::distance(v.position, bounds_centre_));
  }
  // Both limits must be passed: a mesh of radius 70 with 200 triangles is still drawn whole.
  if (bounds_radius_ > kChunkedRadius && data.triangle_count() > kChunkedTriangles)
    chunks_ = group_into_cells(data, kChunkCell);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  // The vertex array is bound first because it records the index buffer binding and the attribute
  // pointers below.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset_of(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset_of(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset_of(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offset_of(offsetof(Vertex, colour)));
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vertices_);
  glDeleteBuffers(1, &indices_);
}

}  // namespace presenter
