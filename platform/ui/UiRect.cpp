#include "platform/ui/UiRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {

float usable_length(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

}  // namespace

math::Vec2 UiRect::usable_size(const math::Vec2& size) {
  return {usable_length(size.x), usable_length(size.y)};
}

CanvasRect UiRect::rect_in(const CanvasRect& parent) const {
  const math::Vec2 pivot_point = parent.min + parent.size * anchor_ + anchored_position_;
  return {pivot_point - size_ * pivot_, size_};
}

CanvasRect UiRect::canvas_rect() const {
  if (!attached()) return rect_in({});
  const GameObject& self = object();
  if (self.get_component<Canvas>()) return {{0.0f, 0.0f}, size_};
  for (const GameObject* o = self.parent(); o; o = o->parent()) {
    if (auto parent = o->get_component<UiRect>()) return rect_in(parent->canvas_rect());
    // A canvas that has not made its own rect yet (its scene is still being built).
    if (auto canvas = o->get_component<Canvas>()) return rect_in({{0.0f, 0.0f}, canvas->size()});
  }
  return rect_in({});
}

}  // namespace engine
