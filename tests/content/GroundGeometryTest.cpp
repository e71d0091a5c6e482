// Nearest points and distances on the ground plane, which the props, markers and buildings use to find the
// road.

#include <gtest/gtest.h>

#include <limits>

#include "content/GroundGeometry.h"

using content::GroundPoint;

TEST(GroundGeometry, NearestPointOfASegmentStopsAtItsEnds) {
  struct Case {
    GroundPoint p, a, b, nearest;
    float distance;
  };
  const Case cases[] = {
      {{5, 3}, {0, 0}, {10, 0}, {5, 0}, 3.0f},     // beside the middle
      {{-4, 3}, {0, 0}, {10, 0}, {0, 0}, 5.0f},    // before the start
      {{13, -4}, {0, 0}, {10, 0}, {10, 0}, 5.0f},  // past the end
      {{3, 4}, {0, 0}, {0, 0}, {0, 0}, 5.0f},      // a segment of no length is its point
      {{0, 2}, {-1, 1}, {1, 3}, {0, 2}, 0.0f},     // on a slanted segment
  };
  for (const Case& c : cases) {
    const GroundPoint n = content::closest_on_segment(c.p, c.a, c.b);
    EXPECT_NEAR(n.x, c.nearest.x, 1e-5f) << c.p.x << "," << c.p.z;
    EXPECT_NEAR(n.z, c.nearest.z, 1e-5f) << c.p.x << "," << c.p.z;
    EXPECT_NEAR(content::segment_distance(c.p, c.a, c.b), c.distance, 1e-5f) << c.p.x << "," << c.p.z;
  }
}

TEST(GroundGeometry, LineDistanceIsToTheNearestSegment) {
  const std::vector<GroundPoint> bend{{0, 0}, {10, 0}, {10, 10}};
  EXPECT_NEAR(content::line_distance(bend, {12, 6}), 2.0f, 1e-5f);
  EXPECT_NEAR(content::line_distance(bend, {4, -1}), 1.0f, 1e-5f);
  EXPECT_EQ(content::line_distance({{1, 1}}, {0, 0}), std::numeric_limits<float>::max());
}
