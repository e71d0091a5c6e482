#include "behaviours/ShowcaseCamera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiScreen.h"

namespace behaviours {

namespace {

using engine::math::Vec2;
using engine::math::Vec3;

constexpr int kRimPoints = 16;
constexpr int kRefinements = 16;
// A later area is taken only when it shows the showcase this much larger than the first.
constexpr float kBetterBy = 1.25f;

}  // namespace

Vec2 ShowcaseCamera::extent() const {
  Vec2 out{0.0f};
  for (const Piece& piece : pieces)
    if (piece.object && piece.object->active_in_hierarchy())
      out = glm::max(out, Vec2(piece.radius, piece.height));
  return out.x > 0.0f ? out : Vec2(radius, height);
}

ShowcaseCamera::Framing ShowcaseCamera::frame_in(const Area& area, const Vec2& window,
                                                 const engine::CanvasRect& safe) const {
  Framing out{object().position(), 0.0f};
  const Vec2 size = extent();
  const float sweep_radius = size.x, sweep_height = size.y;
  if (window.x < 1.0f || window.y < 1.0f || sweep_radius <= 0.0f) return out;
  const auto camera = object().get_component<engine::Camera>();
  const float fov = camera ? camera->field_of_view() : 60.0f;
  const float near_clip = camera ? camera->near_clip() : 0.3f;
  const float tan_v = std::tan(glm::radians(std::clamp(fov, 1.0f, 170.0f)) * 0.5f);
  const float tan_h = tan_v * window.x / window.y;

  // The area in window pixels, then in the view's coordinates: -1 to 1 across, and up from the bottom.
  const float px = window.y / engine::Canvas::kDefaultSize.y;
  const float x0 = safe.min.x + area.left * px, x1 = safe.max().x - area.right * px;
  const float y0 = safe.min.y + area.top * px, y1 = safe.max().y - area.bottom * px;
  if (x1 - x0 < 1.0f || y1 - y0 < 1.0f) return out;
  const Vec2 lo{2.0f * x0 / window.x - 1.0f, 1.0f - 2.0f * y1 / window.y};
  const Vec2 hi{2.0f * x1 / window.x - 1.0f, 1.0f - 2.0f * y0 / window.y};
  const Vec2 goal_centre = (lo + hi) * 0.5f, goal_size = hi - lo;

  const engine::math::Quat turn = object().rotation();
  // The refinement below depends on nothing but these: while they stay, it gives what it gave before.
  const Refinement::Inputs inputs{area, window, safe, size, fov, near_clip, turn, base};
  for (const Refinement& kept : refined_)
    if (kept.inputs == inputs) return kept.framing;
  const Vec3 right = turn * engine::math::kRight, up = turn * engine::math::kUp,
             forward = turn * engine::math::kForward;
  const Vec3 middle = base + Vec3(0.0f, sweep_height * 0.5f, 0.0f);
  // A polygon around the rim (its sides touch the circle), so that the sweep lies inside it at every turn.
  const float around = sweep_radius / std::cos(glm::pi<float>() / kRimPoints);
  std::array<Vec3, 2 * kRimPoints> rim{};
  for (int i = 0; i < kRimPoints; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / kRimPoints;
    const Vec3 p = base + around * Vec3(std::cos(a), 0.0f, std::sin(a));
    rim[static_cast<std::size_t>(2 * i)] = p;
    rim[static_cast<std::size_t>(2 * i + 1)] = p + Vec3(0.0f, sweep_height, 0.0f);
  }

  // The camera stands `distance` back from the showcase's middle along its view, shifted so that the middle
  // falls at `at` in the view; both are refined until the showcase's outline fills the area.
  float distance = 4.0f * (sweep_radius + sweep_height);
  Vec2 at = goal_centre;
  const auto place = [&] {
    return middle - forward * distance - right * (at.x * distance * tan_h) - up * (at.y * distance * tan_v);
  };
  for (int step = 0; step < kRefinements; ++step) {
    const Vec3 eye = place();
    Vec2 min{1e9f}, max{-1e9f};
    bool behind = false;
    for (const Vec3& p : rim) {
      const Vec3 v = p - eye;
      const float z = glm::dot(v, forward);
      if (z < near_clip) {
        behind = true;
        break;
      }
      const Vec2 q{glm::dot(v, right) / (z * tan_h), glm::dot(v, up) / (z * tan_v)};
      min = glm::min(min, q);
      max = glm::max(max, q);
    }
    if (behind) {
      distance *= 1.5f;
      continue;
    }
    at += goal_centre - (min + max) * 0.5f;
    distance *= std::max((max.x - min.x) / goal_size.x, (max.y - min.y) / goal_size.y);
  }
  out.position = place();
  out.scale = window.y * 0.5f / (distance * tan_v);
  // A layout's few areas each keep theirs; the oldest gives way.
  if (refined_.size() < kKeptRefinements)
    refined_.push_back({inputs, out});
  else
    refined_[next_kept_++ % kKeptRefinements] = {inputs, out};
  return out;
}

std::optional<Vec3> ShowcaseCamera::wanted_position() const {
  auto& screen = engine().service<engine::UiScreen>();
  for (const Layout& layout : layouts) {
    if (!layout.screen || !layout.screen->active_in_hierarchy() || layout.areas.empty()) continue;
    Framing best = frame_in(layout.areas.front(), screen.size(), screen.safe_area());
    for (std::size_t i = 1; i < layout.areas.size(); ++i) {
      const Framing other = frame_in(layout.areas[i], screen.size(), screen.safe_area());
      if (other.scale > kBetterBy * best.scale) best = other;
    }
    if (best.scale <= 0.0f) return std::nullopt;
    return best.position;
  }
  return std::nullopt;
}

void ShowcaseCamera::on_enable() {
  // A camera switched on mid-frame draws that frame framed already.
  const auto wanted = wanted_position();
  if (wanted) object().set_position(*wanted);
  framing_ = wanted.has_value();
}

void ShowcaseCamera::on_frame() {
  const auto wanted = wanted_position();
  if (!wanted) {
    framing_ = false;
    return;
  }
  // The first framing after none is taken at once: the showcase opens already framed.
  const float dt = engine::Time::unscaled_delta_time();
  const float follow = framing_ && settle_time > 0.0f ? 1.0f - std::exp(-dt / settle_time) : 1.0f;
  object().set_position(glm::mix(object().position(), *wanted, follow));
  framing_ = true;
}

}  // namespace behaviours
