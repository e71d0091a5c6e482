// A large mesh split into chunks of neighbouring triangles: every triangle is kept, wound as before and in
// its slot, and each chunk's sphere holds its triangles.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "presenter/MeshData.h"

namespace presenter {
namespace {

using Triangle = std::array<glm::vec3, 3>;

// A slot's triangles as corner positions, each turned to start at its smallest corner (so that the same
// triangle with the same winding compares equal), sorted.
std::vector<Triangle> triangles_of(const MeshData& mesh, const MeshData::SlotRange& range) {
  const auto less = [](const glm::vec3& a, const glm::vec3& b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
  };
  std::vector<Triangle> out;
  for (std::uint32_t i = range.first; i < range.first + range.count; i += 3) {
    Triangle t{mesh.vertices[mesh.indices[i]].position, mesh.vertices[mesh.indices[i + 1]].position,
               mesh.vertices[mesh.indices[i + 2]].position};
    while (!less(t[0], t[1]) || !less(t[0], t[2])) {
      if (t[0] == t[1] && t[1] == t[2]) break;
      std::rotate(t.begin(), t.begin() + 1, t.end());
    }
    out.push_back(t);
  }
  std::sort(out.begin(), out.end(), [&](const Triangle& a, const Triangle& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
  });
  return out;
}

TEST(MeshChunks, EveryTriangleKeepsItsSlotAndWindingAndLiesInItsChunk) {
  // Two slots of boxes scattered over 300 m, in no order.
  MeshBuilder builder;
  for (int slot = 0; slot < 2; ++slot) {
    builder.set_slot(slot);
    for (int i = 0; i < 60; ++i) {
      const glm::vec3 at(static_cast<float>((i * 37) % 300), 0.0f, static_cast<float>((i * 91) % 300));
      builder.box(at, at + glm::vec3(2.0f + static_cast<float>(slot), 3.0f, 2.0f));
    }
  }
  const MeshData original = builder.finish();
  MeshData mesh = original;
  const std::vector<MeshChunk> chunks = group_into_cells(mesh, 40.0f);

  ASSERT_EQ(mesh.slots.size(), original.slots.size());
  for (std::size_t s = 0; s < mesh.slots.size(); ++s) {
    EXPECT_EQ(mesh.slots[s].first, original.slots[s].first);
    EXPECT_EQ(mesh.slots[s].count, original.slots[s].count);
    EXPECT_EQ(triangles_of(mesh, mesh.slots[s]), triangles_of(original, original.slots[s])) << "slot " << s;
  }

  ASSERT_GT(chunks.size(), 10u) << "boxes over 300 m make many 40 m cells";
  std::uint32_t next = 0;
  for (const MeshChunk& chunk : chunks) {
    EXPECT_EQ(chunk.first, next) << "the chunks cover the indices in order, without gaps";
    next = chunk.first + chunk.count;
    const auto slot = std::find_if(mesh.slots.begin(), mesh.slots.end(), [&](const MeshData::SlotRange& r) {
      return chunk.first >= r.first && chunk.first < r.first + r.count;
    });
    ASSERT_NE(slot, mesh.slots.end());
    EXPECT_LE(chunk.first + chunk.count, slot->first + slot->count) << "a chunk stays in its slot";
    EXPECT_LT(chunk.radius, 40.0f) << "one cell and what reaches out of it";
    for (std::uint32_t i = chunk.first; i < chunk.first + chunk.count; ++i)
      EXPECT_LE(glm::distance(mesh.vertices[mesh.indices[i]].position, chunk.centre), chunk.radius + 1e-3f);
  }
  EXPECT_EQ(next, mesh.indices.size());
}

}  // namespace
}  // namespace presenter
