#include "presenter/RoadMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace presenter {

namespace {

constexpr float kEdgeLineWidth = 0.18f;
constexpr float kCentreLineWidth = 0.16f;
constexpr float kDash = 3.0f;
constexpr float kDashPeriod = 9.0f;
constexpr float kShoulder = 1.6f;
constexpr float kKerb = 0.3f;
constexpr float kKerbHeight = 0.14f;
constexpr float kPavement = 2.4f;
// A straight run's pieces: at most this long, their ends' directions within a quarter of a degree, and the
// samples left out within a centimetre of them.
constexpr float kLongestPiece = 40.0f;
constexpr float kStraightCosine = 0.99999f;
constexpr float kStraightTolerance = 0.01f;

glm::vec3 flat(glm::vec3 v) {
  v.y = 0.0f;
  return v;
}

// One point of a centripetal Catmull-Rom segment from p1 to p2 (t from 0 to 1).
glm::vec3 catmull_rom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                      float t) {
  const auto knot = [](const glm::vec3& a, const glm::vec3& b, float k) {
    return k + std::max(std::sqrt(glm::distance(a, b)), 1e-4f);
  };
  const float t0 = 0.0f, t1 = knot(p0, p1, t0), t2 = knot(p1, p2, t1), t3 = knot(p2, p3, t2);
  const float u = t1 + (t2 - t1) * t;
  const glm::vec3 a1 = (t1 - u) / (t1 - t0) * p0 + (u - t0) / (t1 - t0) * p1;
  const glm::vec3 a2 = (t2 - u) / (t2 - t1) * p1 + (u - t1) / (t2 - t1) * p2;
  const glm::vec3 a3 = (t3 - u) / (t3 - t2) * p2 + (u - t2) / (t3 - t2) * p3;
  const glm::vec3 b1 = (t2 - u) / (t2 - t0) * a1 + (u - t0) / (t2 - t0) * a2;
  const glm::vec3 b2 = (t3 - u) / (t3 - t1) * a2 + (u - t1) / (t3 - t1) * a3;
  return (t2 - u) / (t2 - t1) * b1 + (u - t1) / (t2 - t1) * b2;
}

class RoadWriter {
 public:
  explicit RoadWriter(MeshData& mesh) : mesh_(mesh) {}

  // A strip between two rails of points, facing up, or along `sides` (one direction per point) when given;
  // u runs across, v along (metres / `v_scale`). `keep` leaves out the pieces it marks false.
  void strip(int slot, const std::vector<glm::vec3>& left, const std::vector<glm::vec3>& right,
             const std::vector<float>& along, float v_scale, const glm::vec4& colour,
             const std::vector<glm::vec3>* sides = nullptr, const std::vector<bool>* keep = nullptr) {
    auto& out = slots_[static_cast<std::size_t>(slot)];
    for (std::size_t i = 0; i + 1 < left.size(); ++i) {
      if (keep && !(*keep)[i]) continue;
      const glm::vec3 normal = sides ? (*sides)[i] : glm::vec3(0.0f, 1.0f, 0.0f);
      const std::uint32_t base = static_cast<std::uint32_t>(mesh_.vertices.size());
      const float v0 = along[i] / v_scale, v1 = along[i + 1] / v_scale;
      mesh_.vertices.push_back({left[i], normal, {0.0f, v0}, colour});
      mesh_.vertices.push_back({right[i], normal, {1.0f, v0}, colour});
      mesh_.vertices.push_back({right[i + 1], normal, {1.0f, v1}, colour});
      mesh_.vertices.push_back({left[i + 1], normal, {0.0f, v1}, colour});
      // Wound as MeshBuilder winds: the face normal of (a, b, c) points along the surface's normal. Each
      // triangle is checked on its own, as the inside of a tight bend folds over.
      const auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 face = glm::cross(mesh_.vertices[b].position - mesh_.vertices[a].position,
                                          mesh_.vertices[c].position - mesh_.vertices[a].position);
        if (glm::dot(face, normal) >= 0.0f)
          out.insert(out.end(), {a, b, c});
        else
          out.insert(out.end(), {a, c, b});
      };
      add(base, base + 1, base + 2);
      add(base, base + 2, base + 3);
    }
  }

  void finish() {
    for (int s = 0; s < 3; ++s) {
      auto& list = slots_[static_cast<std::size_t>(s)];
      if (list.empty()) continue;
      mesh_.slots.push_back(
          {s, static_cast<std::uint32_t>(mesh_.indices.size()), static_cast<std::uint32_t>(list.size())});
      mesh_.indices.insert(mesh_.indices.end(), list.begin(), list.end());
    }
  }

 private:
  MeshData& mesh_;
  std::array<std::vector<std::uint32_t>, 3> slots_;
};

}  // namespace

std::vector<glm::vec3> road_curve(std::span<const glm::vec3> input, float step) {
  std::vector<glm::vec3> points;
  for (const glm::vec3& p : input)
    if (points.empty() || glm::distance(flat(points.back()), flat(p)) > 0.05f) points.push_back(flat(p));
  if (points.size() < 2) return {};
  step = std::max(step, 0.25f);
  std::vector<glm::vec3> out{points.front()};
  const std::size_t n = points.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // The ends continue straight: a mirrored neighbour.
    const glm::vec3 p0 = i == 0 ? 2.0f * points[0] - points[1] : points[i - 1];
    const glm::vec3 p3 = i + 2 >= n ? 2.0f * points[n - 1] - points[n - 2] : points[i + 2];
    const float length = glm::distance(points[i], points[i + 1]);
    const int steps = std::clamp(static_cast<int>(std::ceil(length / step)), 1, 4096);
    for (int k = 1; k <= steps; ++k)
      out.push_back(catmull_rom(p0, points[i], points[i + 1], p3, static_cast<float>(k) / steps));
  }
  return out;
}

MeshData build_road(std::span<const glm::vec3> points, const RoadShape& shape) {
  MeshData mesh;
  const std::vector<glm::vec3> centre = road_curve(points, 2.0f);
  if (centre.size() < 2) return mesh;
  const std::size_t n = centre.size();
  const float half = std::max(shape.width, 0.5f) * 0.5f;

  // Across each point: the direction to the road's right, averaged over its two neighbours.
  std::vector<glm::vec3> right(n);
  std::vector<float> along(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 a = centre[i == 0 ? 0 : i - 1];
    const glm::vec3 b = centre[i + 1 < n ? i + 1 : n - 1];
    glm::vec3 t = flat(b - a);
    if (glm::dot(t, t) < 1e-10f) t = glm::vec3(0.0f, 0.0f, 1.0f);
    t = glm::normalize(t);
    right[i] = glm::vec3(t.z, 0.0f, -t.x);
    if (i > 0) along[i] = along[i - 1] + glm::distance(centre[i - 1], centre[i]);
  }
  const auto rail = [&](float offset, float height) {
    std::vector<glm::vec3> out(n);
    for (std::size_t i = 0; i < n; ++i)
      out[i] = centre[i] + right[i] * offset + glm::vec3(0.0f, height, 0.0f);
    return out;
  };

  // The surfaces that run unbroken along the road (asphalt, kerbs, pavements, shoulders, edge lines) need no
  // piece boundary where the road runs straight: they keep the samples where it bends and one every
  // kLongestPiece metres. The dashes keep every sample.
  std::vector<std::size_t> kept{0};
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const std::size_t last = kept.back();
    const glm::vec3 chord = centre[i + 1] - centre[last];
    bool straight =
        along[i + 1] - along[last] <= kLongestPiece && glm::dot(right[last], right[i + 1]) >= kStraightCosine;
    // Every sample left out lies on the piece from the last one kept to the next.
    for (std::size_t j = last + 1; straight && j <= i; ++j) {
      const float t =
          std::clamp(glm::dot(centre[j] - centre[last], chord) / glm::dot(chord, chord), 0.0f, 1.0f);
      straight = glm::distance(centre[j], centre[last] + chord * t) <= kStraightTolerance;
    }
    if (!straight) kept.push_back(i);
  }
  kept.push_back(n - 1);
  const std::size_t m = kept.size();
  std::vector<float> long_along(m);
  std::vector<glm::vec3> to_right(m), to_left(m);
  for (std::size_t k = 0; k < m; ++k) {
    long_along[k] = along[kept[k]];
    to_right[k] = right[kept[k]];
    to_left[k] = -right[kept[k]];
  }
  const auto long_rail = [&](float offset, float height) {
    std::vector<glm::vec3> out(m);
    for (std::size_t k = 0; k < m; ++k)
      out[k] = centre[kept[k]] + right[kept[k]] * offset + glm::vec3(0.0f, height, 0.0f);
    return out;
  };

  RoadWriter w(mesh);
  const glm::vec4 white(1.0f);
  w.strip(0, long_rail(-half, kRoadHeight), long_rail(half, kRoadHeight), long_along, shape.width, white);

  if (shape.kerbs) {
    const float top = kRoadHeight + kKerbHeight;
    for (float side : {-1.0f, 1.0f}) {
      const float inner = side * half, kerb = side * (half + kKerb),
                  outer = side * (half + kKerb + kPavement);
      // The kerb's face towards the road, its top, the pavement, and the pavement's outer face.
      const auto& towards_road = side > 0.0f ? to_left : to_right;
      const auto& away = side > 0.0f ? to_right : to_left;
      w.strip(1, long_rail(inner, kRoadHeight - 0.01f), long_rail(inner, top), long_along, 4.0f,
              glm::vec4(0.85f), &towards_road);
      w.strip(1, long_rail(inner, top), long_rail(kerb, top), long_along, 4.0f, glm::vec4(0.9f));
      w.strip(1, long_rail(kerb, top - 0.005f), long_rail(outer, top - 0.005f), long_along, 4.0f,
              glm::vec4(0.75f));
      w.strip(1, long_rail(outer, top - 0.005f), long_rail(outer, 0.0f), long_along, 4.0f, glm::vec4(0.7f),
              &away);
    }
  } else {
    for (float side : {-1.0f, 1.0f})
      w.strip(1, long_rail(side * half, kRoadHeight - 0.005f), long_rail(side * (half + kShoulder), 0.02f),
              long_along, 4.0f, glm::vec4(1.0f));
  }

  // Edge lines a little inside the edges, and a dashed centre line on two-lane roads.
  const float edge = half - std::min(0.4f, half * 0.1f);
  for (float side : {-1.0f, 1.0f}) {
    const float a = side * (edge - kEdgeLineWidth * 0.5f), b = side * (edge + kEdgeLineWidth * 0.5f);
    w.strip(2, long_rail(std::min(a, b), kMarkingHeight), long_rail(std::max(a, b), kMarkingHeight),
            long_along, 1.0f, white);
  }
  if (shape.width >= 8.0f) {
    // Dashes fall on whole curve samples (2 m apart), on during the first third of each period.
    std::vector<bool> keep(n, false);
    for (std::size_t i = 0; i + 1 < n; ++i) keep[i] = std::fmod(along[i] + 0.5f, kDashPeriod) < kDash;
    w.strip(2, rail(-kCentreLineWidth * 0.5f, kMarkingHeight), rail(kCentreLineWidth * 0.5f, kMarkingHeight),
            along, 1.0f, white, nullptr, &keep);
  }
  w.finish();
  return mesh;
}

}  // namespace presenter
