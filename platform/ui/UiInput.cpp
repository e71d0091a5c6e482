/*
 * Sends pointer events to canvases, keeping one piece of state between calls: the canvas that took
 * the last press. A press hit-tests the canvases from the top down and remembers the first that
 * answers. Drags and the release then go to that canvas without another hit test, even when the
 * point has left it.
 */
#include "platform/ui/UiInput.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/PlayerInputLog.h"

namespace engine {

std::vector<Handle<Canvas>> UiInput::topmost_first(std::vector<Handle<Canvas>> canvases) {
  // Reversing first puts later entries ahead, and the stable sort keeps that order among equals:
  // A(0), B(1), C(0) becomes C, B, A and then B, C, A.
  std::reverse(canvases.begin(), canvases.end());
  std::stable_sort(canvases.begin(), canvases.end(), [](const Handle<Canvas>& a, const Handle<Canvas>& b) {
    return a->sort_order() > b->sort_order();
  });
  return canvases;
}

std::vector<Handle<Canvas>> UiInput::canvases(bool with_switched_off) const {
  std::vector<Handle<Canvas>> out;
  for (auto& canvas : engine_->find_components<Canvas>(with_switched_off))
    if (with_switched_off || canvas->enabled()) out.push_back(canvas);
  return topmost_first(std::move(out));
}

UiHit UiInput::hit_test(const math::Vec2& point) const {
  for (auto& canvas : canvases())
    if (UiHit hit = canvas->hit_test(point)) return hit;
  return {};
}

UiHit UiInput::hit_test(const math::Vec2& point, const std::vector<Handle<Canvas>>& found) {
  std::vector<Handle<Canvas>> taking;
  // The caller's list may be older than this frame, so each handle is checked again before its
  // canvas is used.
  for (const auto& canvas : found)
    if (canvas && !canvas->destroy_requested() && canvas->object().active_in_hierarchy() && canvas->enabled())
      taking.push_back(canvas);
  for (auto& canvas : topmost_first(std::move(taking)))
    if (UiHit hit = canvas->hit_test(point)) return hit;
  return {};
}

void UiInput::report(const char* kind, const math::Vec2& point) const {
  if (auto* log = engine_->find_service<PlayerInputLog>(); log && log->listening())
    log->report({kind, {point.x, point.y}});
}

UiHit UiInput::press(const math::Vec2& point) {
  report("press", point);
  // A press that was never released is cancelled before the new one is routed, so at most one
  // canvas is remembered.
  if (pressed_canvas_) pressed_canvas_->cancel_press();
  pressed_canvas_.reset();
  const UiHit hit = hit_test(point);
  if (!hit) return hit;
  pressed_canvas_ = hit.canvas;
  return pressed_canvas_->press(point);
}

void UiInput::drag(const math::Vec2& point) {
  report("drag", point);
  if (pressed_canvas_) pressed_canvas_->drag(point);
}

bool UiInput::release(const math::Vec2& point) {
  report("release", point);
  Handle<Canvas> canvas = pressed_canvas_;
  // Cleared before release() runs, so a press made during that call is not wiped afterwards.
  pressed_canvas_.reset();
  return canvas && canvas->release(point);
}

bool UiInput::click_at(const math::Vec2& point) {
  press(point);
  return release(point);
}

}  // namespace engine
