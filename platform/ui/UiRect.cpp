/*
 * Computes where elements sit by resolving layouts from the canvas root downwards. layout() climbs
 * to the nearest ancestor with a rectangle, takes that ancestor's layout recursively and passes it
 * to layout_in(), which places the element and hands the safe area on. Nothing is cached, so each
 * call walks the chain again.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiScreen.h"

namespace engine {

namespace {

float usable_length(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

}  // namespace

CanvasRect CanvasRect::intersection(const CanvasRect& other) const {
  const math::Vec2 lo = glm::max(min, other.min);
  // Raising hi to at least lo keeps the size from going negative: spans 0..10 and 20..30 give lo =
  // 20, hi = 20 and length 0.
  const math::Vec2 hi = glm::max(glm::min(max(), other.max()), lo);
  return {lo, hi - lo};
}

math::Vec2 UiRect::usable_size(const math::Vec2& size) {
  return {usable_length(size.x), usable_length(size.y)};
}

CanvasRect UiRect::rect_in(const CanvasRect& parent) const {
  // On one axis, a parent 200 long at 0, anchor 0.5 and offset 10 put the pivot at 110; size 100
  // with pivot 0.5 then starts at 60.
  const math::Vec2 pivot_point = parent.min + parent.size * anchor_ + anchored_position_;
  return {pivot_point - size_ * pivot_, size_};
}

UiLayout UiRect::layout_in(const UiLayout& parent) const {
  UiLayout out;
  out.safe = parent.safe;
  out.keep_clear = parent.keep_clear;
  if (fills_parent_) {
    out.rect = parent.rect;
    out.content = parent.content;
    return out;
  }
  out.rect = rect_in(parent.content);
  if (!parent.keep_clear) {
    out.content = out.rect;
    return out;
  }
  // Moved inside the safe area along each axis it fits in.
  bool fits = true;
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = parent.safe.min[axis], hi = parent.safe.max()[axis];
    if (out.rect.size[axis] > hi - lo + 0.01f) {
      fits = false;
      continue;
    }
    // The size may exceed the area by up to the 0.01 slack, which would put the upper bound below
    // lo; std::clamp requires ordered bounds, hence the max.
    out.rect.min[axis] = std::clamp(out.rect.min[axis], lo, std::max(lo, hi - out.rect.size[axis]));
  }
  if (!fits && attached())
    object().engine().service<UiScreen>().report_misfit(object(), out.rect, parent.safe);
  out.content = out.rect.intersection(parent.safe);
  return out;
}

UiLayout UiRect::layout() const {
  if (!attached()) return layout_in({});
  const GameObject& self = object();
  // Checked before the ancestors, because a canvas object is the root of its own tree.
  if (auto canvas = self.get_component<Canvas>()) return canvas->root_layout();
  for (const GameObject* o = self.parent(); o; o = o->parent()) {
    if (auto parent = o->get_component<UiRect>()) return layout_in(parent->layout());
    // A canvas that has not made its own rect yet (its scene is still being built).
    if (auto canvas = o->get_component<Canvas>()) return layout_in(canvas->root_layout());
  }
  return layout_in({});
}

CanvasRect UiRect::canvas_rect() const { return layout().rect; }

}  // namespace engine
