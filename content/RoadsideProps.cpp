#include "content/RoadsideProps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/GroundGeometry.h"
#include "content/PropModels.h"

namespace content {

namespace {

namespace math = engine::math;

float heading_of(const GroundPoint& a, const GroundPoint& b) {
  return std::atan2(b.x - a.x, b.z - a.z) * math::kRadToDeg;
}

// The difference b - a of two headings, in -180..180.
float turn(float a, float b) {
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
  return d < -180.0f ? d + 360.0f : d;
}

GroundPoint offset(const GroundPoint& p, float yaw, float forward, float right) {
  const float r = yaw * math::kDegToRad;
  return {p.x + std::sin(r) * forward + std::cos(r) * right,
          p.z + std::cos(r) * forward - std::sin(r) * right};
}

// A road walked by distance along its centre line. The props are tried every 2 m and each try asks for
// several points, so every segment's length and heading is worked out once.
class Walk {
 public:
  explicit Walk(const std::vector<GroundPoint>& line) : line_(line) {
    lengths_.push_back(0.0f);
    headings_.push_back(0.0f);
    for (std::size_t i = 1; i < line.size(); ++i) {
      lengths_.push_back(lengths_.back() + std::hypot(line[i].x - line[i - 1].x, line[i].z - line[i - 1].z));
      headings_.push_back(heading_of(line[i - 1], line[i]));
    }
  }
  float length() const { return lengths_.back(); }

  // The point at `d` metres and the heading of its segment; `d` is held to the road's length.
  Pose at(float d) const {
    d = std::clamp(d, 0.0f, length());
    // The first segment whose end lies at `d` or beyond (the last one when none does); the lengths only grow.
    const std::size_t i =
        line_.size() < 3
            ? 1
            : static_cast<std::size_t>(std::lower_bound(lengths_.begin() + 1, lengths_.end() - 1, d) -
                                       lengths_.begin());
    const GroundPoint& a = line_[i - 1];
    const GroundPoint& b = line_[i];
    const float span = lengths_[i] - lengths_[i - 1];
    const float t = span > 0.0f ? (d - lengths_[i - 1]) / span : 0.0f;
    return {{a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t}, headings_[i]};
  }
  // How far the road turns from `d - reach` to `d + reach` (degrees; positive to the right).
  float bend(float d, float reach) const { return turn(at(d - reach).yaw, at(d + reach).yaw); }

 private:
  const std::vector<GroundPoint>& line_;
  std::vector<float> lengths_;
  std::vector<float> headings_;  // of the segment ending at each point
};

// Each building counts as the circle round its footprint: its centre and radius, worked out once for all the
// points a level's props are tried at.
struct BuildingCircle {
  GroundPoint at;
  float radius = 0.0f;
};

std::vector<BuildingCircle> building_circles(const Level& level) {
  std::vector<BuildingCircle> out;
  out.reserve(level.buildings.size());
  for (const Block& b : level.buildings) out.push_back({b.at, std::hypot(b.size.x, b.size.z) * 0.5f});
  return out;
}

// Distance from `p` to the nearest building's wall.
float building_distance(const std::vector<BuildingCircle>& buildings, const GroundPoint& p) {
  float best = std::numeric_limits<float>::max();
  for (const BuildingCircle& b : buildings) {
    // The distance is at least the larger of the two offsets: a building that far away cannot be nearer.
    const float dx = std::abs(p.x - b.at.x), dz = std::abs(p.z - b.at.z);
    if (std::max(dx, dz) - b.radius >= best) continue;
    best = std::min(best, std::hypot(p.x - b.at.x, p.z - b.at.z) - b.radius);
  }
  return best;
}

// The roads as drawn (see drawn_road), each worked out once.
std::vector<std::vector<GroundPoint>> drawn_roads(const Level& level);

float clearance_from(const Level& level, const std::vector<std::vector<GroundPoint>>& lines,
                     const GroundPoint& p) {
  float best = std::numeric_limits<float>::max();
  for (std::size_t r = 0; r < level.roads.size(); ++r) {
    const std::vector<GroundPoint>& line = lines[r];
    if (line.size() < 2) continue;
    const float width = level.roads[r].width;
    best = std::min(best, line_distance(line, p) - width * 0.5f);
    // The paved yard past an end, or the junction pad on it, reaches about one and a half widths round it.
    for (const GroundPoint* end : {&line.front(), &line.back()})
      best = std::min(best, std::hypot(p.x - end->x, p.z - end->z) - width * 2.4f);
  }
  return best;
}

}  // namespace

std::vector<GroundPoint> drawn_road(const Level& level, std::size_t road) {
  if (road >= level.roads.size()) return {};
  std::vector<GroundPoint> points = level.roads[road].points;
  float start_best = std::numeric_limits<float>::max();
  std::size_t start_road = 0;
  for (std::size_t r = 0; r < level.roads.size(); ++r) {
    const float d = line_distance(level.roads[r].points, level.start.at);
    if (d < start_best) {
      start_best = d;
      start_road = r;
    }
  }
  if (road != start_road || start_best >= level.roads[road].width || points.size() < 2) return points;
  const float r = level.start.yaw * math::kDegToRad;
  const GroundPoint& first = points.front();
  const float forward_of_first =
      (level.start.at.x - first.x) * std::sin(r) + (level.start.at.z - first.z) * std::cos(r);
  if (forward_of_first < 30.0f)
    points.insert(points.begin(), offset(level.start.at, level.start.yaw, -30.0f, 0.0f));
  return points;
}

namespace {

std::vector<std::vector<GroundPoint>> drawn_roads(const Level& level) {
  std::vector<std::vector<GroundPoint>> lines;
  lines.reserve(level.roads.size());
  for (std::size_t r = 0; r < level.roads.size(); ++r) lines.push_back(drawn_road(level, r));
  return lines;
}

}  // namespace

float clearance_from_roads(const Level& level, const GroundPoint& p) {
  return clearance_from(level, drawn_roads(level), p);
}

std::vector<Prop> roadside_props(const Level& level) {
  std::vector<Prop> out;
  const std::vector<std::vector<GroundPoint>> lines = drawn_roads(level);
  const std::vector<BuildingCircle> buildings = building_circles(level);
  const auto free_at = [&](const GroundPoint& p, float margin) {
    if (clearance_from(level, lines, p) < margin) return false;
    if (building_distance(buildings, p) < 1.0f) return false;
    // A point further off along either axis than the reach is outside it; only the others need the distance.
    const auto within = [&](const GroundPoint& q, float reach) {
      if (std::abs(p.x - q.x) >= reach || std::abs(p.z - q.z) >= reach) return false;
      return std::hypot(p.x - q.x, p.z - q.z) < reach;
    };
    for (const Tree& t : level.trees)
      if (within(t.at, 1.5f)) return false;
    for (const GroundPoint& c : level.checkpoints)
      if (within(c, 10.0f)) return false;
    return std::hypot(p.x - level.finish.at.x, p.z - level.finish.at.z) >
           std::max(level.finish.width, level.finish.length) * 0.5f + 3.0f;
  };
  const auto put = [&](Prop::Kind kind, const GroundPoint& at, float yaw, float margin) {
    if (!free_at(at, margin)) return false;
    out.push_back(Prop{kind, at, yaw});
    return true;
  };

  const bool open_country = level.ground == "grass" || level.ground == "dirt";
  for (std::size_t r = 0; r < level.roads.size(); ++r) {
    const std::vector<GroundPoint>& line = lines[r];
    if (line.size() < 2) continue;
    const Walk walk(line);
    const float half = level.roads[r].width * 0.5f;
    float next_lamp = 8.0f, next_sign = 0.0f, next_fence = 60.0f;
    bool lamp_right = true;
    for (float d = 0.0f; d <= walk.length(); d += 2.0f) {
      const Pose here = walk.at(d);
      const bool built_up = building_distance(buildings, here.at) < 30.0f;

      // Lamps every 30 m where the road runs past buildings, on alternate sides, their arms over the road.
      if (built_up && d >= next_lamp) {
        const float side = lamp_right ? 1.0f : -1.0f;
        if (put(Prop::Kind::Lamp, offset(here.at, here.yaw, 0.0f, side * (half + 1.3f)),
                here.yaw - side * 90.0f, 0.9f)) {
          next_lamp = d + 30.0f;
          lamp_right = !lamp_right;
        }
      }
      if (built_up) continue;

      // Rails round the outside of a bend.
      const float bend = walk.bend(d, 12.0f);
      if (std::abs(bend) > 12.0f && static_cast<int>(d) % 6 == 0) {
        const float outside = bend > 0.0f ? -1.0f : 1.0f;
        put(Prop::Kind::GuardRail, offset(here.at, here.yaw, 0.0f, outside * (half + 1.4f)), here.yaw, 1.0f);
      }

      // A warning sign on the right, facing the driver, some way before a sharp bend.
      if (d >= next_sign && std::abs(turn(walk.at(d + 20.0f).yaw, walk.at(d + 60.0f).yaw)) > 30.0f &&
          std::abs(bend) < 5.0f) {
        if (put(Prop::Kind::Sign, offset(here.at, here.yaw, 0.0f, half + 1.6f), here.yaw + 180.0f, 1.0f))
          next_sign = d + 150.0f;
      }

      // Short runs of fence along straight stretches of open country, back from the road's edge.
      if (open_country && d >= next_fence && std::abs(bend) < 2.0f) {
        const float run = prop_run_length(Prop::Kind::Fence);
        const float side = static_cast<int>(d / 100.0f) % 2 == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < 8; ++i) {
          const Pose along = walk.at(d + static_cast<float>(i) * run);
          put(Prop::Kind::Fence, offset(along.at, along.yaw, 0.0f, side * (half + 5.0f)), along.yaw, 3.0f);
        }
        next_fence = d + 8.0f * run + 140.0f;
      }
    }
  }
  return out;
}

}  // namespace content
