// Street furniture the scene puts along the roads by itself: where it goes, and where it must never go.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "content/GroundGeometry.h"
#include "content/LevelData.h"
#include "content/RoadsideProps.h"

using content::GroundPoint;
using content::Level;
using content::Prop;
using content::segment_distance;

namespace {

// How far `p` stands off the nearest road surface as drawn (negative: on it).
float off_every_road(const Level& level, const GroundPoint& p) {
  float best = 1e9f;
  for (std::size_t r = 0; r < level.roads.size(); ++r) {
    const auto line = content::drawn_road(level, r);
    for (std::size_t i = 1; i < line.size(); ++i)
      best = std::min(best, segment_distance(p, line[i - 1], line[i]) - level.roads[r].width * 0.5f);
  }
  return best;
}

std::map<Prop::Kind, int> count_kinds(const std::vector<Prop>& props) {
  std::map<Prop::Kind, int> n;
  for (const Prop& p : props) ++n[p.kind];
  return n;
}

}  // namespace

// Over all twenty levels: nothing stands on any road or in a building, and the props follow the land: lamps
// where roads run through buildings, rails and signs where roads bend.
TEST(RoadsideProps, NoPropStandsOnARoadOrInABuildingInAnyLevel) {
  std::map<Prop::Kind, int> total;
  for (int index = 0; index < content::kLevelCount; ++index) {
    SCOPED_TRACE(content::level_file_name(index));
    const Level level = content::load_level(index);
    const auto props = content::roadside_props(level);
    for (const Prop& p : props) {
      EXPECT_GT(off_every_road(level, p.at), 0.5f)
          << "kind " << static_cast<int>(p.kind) << " at " << p.at.x << ", " << p.at.z;
      for (const content::Block& b : level.buildings)
        EXPECT_GT(std::hypot(p.at.x - b.at.x, p.at.z - b.at.z), std::hypot(b.size.x, b.size.z) * 0.5f)
            << "in a building at " << b.at.x << ", " << b.at.z;
    }
    for (const auto& [kind, n] : count_kinds(props)) total[kind] += n;
  }
  EXPECT_GT(total[Prop::Kind::Lamp], 20);
  EXPECT_GT(total[Prop::Kind::GuardRail], 20);
  EXPECT_GT(total[Prop::Kind::Sign], 5);
  EXPECT_GT(total[Prop::Kind::Fence], 20);
  // A town level gets its lamps, the S-bends their rails.
  EXPECT_GT(count_kinds(content::roadside_props(content::load_level(10)))[Prop::Kind::Lamp], 5);
  EXPECT_GT(count_kinds(content::roadside_props(content::load_level(11)))[Prop::Kind::GuardRail], 5);
}

// A side road crossing the main road through a town: the lamps of each stay off the other, and none is put
// on the paved junction.
TEST(RoadsideProps, LampsOfOneRoadKeepOffACrossingRoad) {
  Level level;
  level.ground = "grass";
  level.start = {{0.0f, 0.0f}, 0.0f};
  level.finish = {{0.0f, 400.0f}, 0.0f, 12.0f, 6.0f};
  level.roads = {{12.0f, {{0.0f, 0.0f}, {0.0f, 400.0f}}}, {10.0f, {{-150.0f, 200.0f}, {150.0f, 200.0f}}}};
  for (float z = 20.0f; z < 400.0f; z += 40.0f)
    for (float x : {-25.0f, 25.0f}) level.buildings.push_back({{x, z}, 0.0f, {10.0f, 8.0f, 10.0f}});
  const auto props = content::roadside_props(level);
  ASSERT_GT(count_kinds(props)[Prop::Kind::Lamp], 10);
  for (const Prop& p : props) {
    EXPECT_GT(std::abs(p.at.x), 6.5f) << "off the main road: " << p.at.x << ", " << p.at.z;
    EXPECT_GT(std::abs(p.at.z - 200.0f), 5.5f) << "off the side road: " << p.at.x << ", " << p.at.z;
  }
  // The main road reaches back behind the start; its first lamp is not put on that stretch either.
  for (const Prop& p : props) EXPECT_GT(off_every_road(level, p.at), 0.5f);
}
