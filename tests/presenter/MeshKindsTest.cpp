// The procedural mesh table: every kind builds a shape that fills the unit box, and names find their kind.

#include <gtest/gtest.h>

#include <cmath>

#include "presenter/MeshKinds.h"

namespace presenter {
namespace {

// Each kind is built both with and without wheels, and both meshes must pass the same checks on
// slots, size and winding.
TEST(MeshKinds, EveryKindBuildsAShapeInsideTheUnitBoxWithOutwardFaces) {
  for (const MeshKind& kind : mesh_kinds()) {
    for (bool wheels : {true, false}) {
      const MeshData mesh = kind.build(wheels);
      SCOPED_TRACE(std::string(kind.name) + (wheels ? "" : " without wheels"));
      ASSERT_GT(mesh.triangle_count(), 0u);
      ASSERT_FALSE(mesh.slots.empty());
      // The last slot ends exactly where the indices end, so no triangle trails after it undrawn
      // by any slot.
      EXPECT_EQ(mesh.slots.back().first + mesh.slots.back().count, mesh.indices.size());
      const glm::vec3 lo = mesh.min_corner(), hi = mesh.max_corner();
      for (int axis = 0; axis < 3; ++axis) {
        // The unit box runs from -0.5 to 0.5 on each axis; the extra 0.01 absorbs rounding.
        EXPECT_GE(lo[axis], -0.51f);
        EXPECT_LE(hi[axis], 0.51f);
      }
      // A full cube's diagonal is about 1.73, so 0.9 still admits a thin shape that spans the box
      // along one axis.
      EXPECT_GT(glm::length(hi - lo), 0.9f) << "fills the box";
      // Winding agrees with the normals the helpers set, which the renderer's face culling relies on.
      int disagreeing = 0;
      for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Summing the corner normals gives a smooth-shaded triangle one average direction. A
        // triangle with no area gives zero and is not counted.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) ++disagreeing;
      }
      EXPECT_EQ(disagreeing, 0);
    }
  }
}

TEST(MeshKinds, NamesFindTheirKindAndUnknownOnesDrawAsBoxes) {
  struct Case {
    const char* name;
    const char* kind;
  };
  // The names vary in case, prefix and suffix. "Traffic Cone" holds two kinds' words and must come
  // out as the cone, while "traffic_car" is traffic.
  const Case cases[] = {{"truck", "truck"},
                        {"Truck", "truck"},
                        {"truck_red", "truck"},
                        {"traffic_car", "traffic"},
                        {"house", "building"},
                        {"Traffic Cone", "cone"},
                        {"saw", "saw"},
                        {"no such thing", "box"},
                        {"", "box"}};
  for (const Case& c : cases) EXPECT_EQ(find_mesh_kind(c.name).name, c.kind) << c.name;
}

TEST(MeshKinds, GroundAndRoadTexturesRepeatWithTheirSize) {
  // The ground repeats once per 4 m: 200 / 4 = 50 and 40 / 4 = 10, with the height left out. The 8
  // m road has one repeat across and 400 / 8 = 50 along.
  EXPECT_EQ(uv_scale(find_mesh_kind("ground"), {200.0f, 1.0f, 40.0f}), glm::vec2(50.0f, 10.0f));
  EXPECT_EQ(uv_scale(find_mesh_kind("road"), {8.0f, 0.2f, 400.0f}), glm::vec2(1.0f, 50.0f));
  EXPECT_EQ(uv_scale(find_mesh_kind("box"), {8.0f, 0.2f, 400.0f}), glm::vec2(1.0f, 1.0f));
}

}  // namespace
}  // namespace presenter
