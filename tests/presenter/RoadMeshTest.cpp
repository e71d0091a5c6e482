// The road ribbon: one smooth, unbroken surface through the route's points, faces up, with its markings
// above the asphalt and kerbs or shoulders along it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "presenter/RoadMesh.h"

namespace presenter {
namespace {

// A route with a right-angle bend and uneven spacing, as the level files have.
const std::vector<glm::vec3> kBend{{0, 0, 0}, {0, 0, 120}, {0.4f, 0, 129}, {60, 0, 140}, {60, 0, 140}};

float nearest(const std::vector<glm::vec3>& curve, const glm::vec3& p) {
  float best = 1e9f;
  for (const glm::vec3& c : curve) best = std::min(best, glm::distance(c, p));
  return best;
}

TEST(RoadMesh, TheCurvePassesThroughEveryPointWithoutGaps) {
  const std::vector<glm::vec3> curve = road_curve(kBend, 2.0f);
  ASSERT_GT(curve.size(), 60u);
  for (const glm::vec3& p : kBend) EXPECT_LT(nearest(curve, p), 0.01f);
  for (std::size_t i = 1; i < curve.size(); ++i) EXPECT_LT(glm::distance(curve[i - 1], curve[i]), 3.0f) << i;
  EXPECT_TRUE(road_curve(std::vector<glm::vec3>{{1, 0, 1}, {1, 0, 1}}, 2.0f).empty()) << "one distinct point";
}

TEST(RoadMesh, AsphaltFacesUpAndTheMarkingsLieAboveIt) {
  for (bool kerbs : {false, true}) {
    SCOPED_TRACE(kerbs ? "town" : "country");
    const MeshData mesh = build_road(kBend, RoadShape{12.0f, kerbs});
    ASSERT_EQ(mesh.slots.size(), 3u) << "asphalt, edges, markings";
    EXPECT_EQ(mesh.slots.back().first + mesh.slots.back().count, mesh.indices.size());
    const auto heights = [&](int slot, float& lo, float& hi) {
      lo = 1e9f, hi = -1e9f;
      const MeshData::SlotRange& r = mesh.slots[static_cast<std::size_t>(slot)];
      for (std::uint32_t i = r.first; i < r.first + r.count; ++i) {
        lo = std::min(lo, mesh.vertices[mesh.indices[i]].position.y);
        hi = std::max(hi, mesh.vertices[mesh.indices[i]].position.y);
      }
    };
    float asphalt_lo, asphalt_hi, marking_lo, marking_hi, edge_lo, edge_hi;
    heights(0, asphalt_lo, asphalt_hi);
    heights(1, edge_lo, edge_hi);
    heights(2, marking_lo, marking_hi);
    EXPECT_GT(asphalt_lo, 0.02f) << "clear of the ground under it";
    EXPECT_GT(marking_lo, asphalt_hi + 0.01f);
    if (kerbs) {
      EXPECT_GT(edge_hi, asphalt_hi + 0.1f) << "a kerb stands above the road";
    }
    // Every triangle is wound the way its normals face, which face culling relies on; the asphalt's face up.
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      const Vertex& a = mesh.vertices[mesh.indices[i]];
      const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
      const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
      const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      ASSERT_GE(glm::dot(face, a.normal), 0.0f) << "triangle " << i / 3;
      if (i < mesh.slots[0].count) {
        ASSERT_GT(a.normal.y, 0.99f);
      }
    }
  }
}

TEST(RoadMesh, TheCentreLineIsDashedOnlyOnTwoLaneRoads) {
  const std::vector<glm::vec3> straight{{0, 0, 0}, {0, 0, 90}};
  const auto marking_triangles = [&](float width) {
    return build_road(straight, RoadShape{width, false}).slots[2].count / 3;
  };
  // The wide road adds a dashed centre line: a 3 m dash every 9 m, 15 dashes of two triangles each.
  EXPECT_EQ(marking_triangles(12.0f) - marking_triangles(6.0f), 15u * 2u);
}

// Straight runs are drawn in long pieces, and a bend keeps every sample it needs: points just inside the
// edges of the finely sampled curve all lie on the asphalt.
TEST(RoadMesh, StraightRunsAreLongPiecesAndBendsKeepTheirShape) {
  const MeshData straight = build_road(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 90}}, RoadShape{12.0f, true});
  EXPECT_LE(straight.slots[0].count / 3, 3u * 2u) << "90 m of asphalt in pieces of at most 40 m";

  const float half = 6.0f;
  const MeshData bend = build_road(kBend, RoadShape{2.0f * half, true});
  const auto on_asphalt = [&](const glm::vec3& p) {
    const MeshData::SlotRange& r = bend.slots[0];
    for (std::uint32_t i = r.first; i < r.first + r.count; i += 3) {
      const glm::vec3 a = bend.vertices[bend.indices[i]].position,
                      b = bend.vertices[bend.indices[i + 1]].position,
                      c = bend.vertices[bend.indices[i + 2]].position;
      const auto side = [&](const glm::vec3& u, const glm::vec3& v) {
        return (v.x - u.x) * (p.z - u.z) - (v.z - u.z) * (p.x - u.x);
      };
      const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
      if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
  };
  const std::vector<glm::vec3> curve = road_curve(kBend, 2.0f);
  for (std::size_t i = 1; i + 1 < curve.size(); ++i) {
    const glm::vec3 along = glm::normalize(curve[i + 1] - curve[i - 1]);
    const glm::vec3 right(along.z, 0.0f, -along.x);
    for (float offset : {-(half - 0.1f), 0.0f, half - 0.1f})
      EXPECT_TRUE(on_asphalt(curve[i] + right * offset)) << "sample " << i << ", " << offset << " m across";
  }
}

}  // namespace
}  // namespace presenter
