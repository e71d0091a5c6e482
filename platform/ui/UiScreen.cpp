#include "platform/ui/UiScreen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerInputLog.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {

std::uint64_t key_of(const GameObject& object) {
  const ObjectId id = object.id();
  return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

void lay_out(const GameObject& object, const UiLayout& area) {
  for (const GameObject* child : object.children()) {
    if (!child->active_in_hierarchy() || child->get_component<Canvas>()) continue;
    auto rect = child->get_component<UiRect>();
    lay_out(*child, rect ? rect->layout_in(area) : area);
  }
}

}  // namespace

void UiScreen::set_size(const math::Vec2& pixels) {
  if (!(pixels.x > 0.0f && pixels.y > 0.0f) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return;
  if (pixels == size_) return;
  // The window's size is the player's to change: a replay resizes at the same moment.
  if (auto* log = engine_->find_service<PlayerInputLog>(); log && log->listening())
    log->report({"ui", {pixels.x, pixels.y}});
  size_ = pixels;
  // The canvases that follow the screen took its new shape; their own rectangles go with them, hidden or not.
  for (const auto& canvas : engine_->find_components<Canvas>(true))
    if (canvas->follows_screen()) canvas->rect();
  refresh();
}

void UiScreen::set_cover_source(CoverSource source) {
  source_ = std::move(source);
  update_ = nullptr;
  refresh();
}

void UiScreen::set_cover_updates(CoverUpdate update) {
  update_ = std::move(update);
  source_ = nullptr;
  covers_.clear();
  covered_size_ = math::Vec2(0.0f);
  refresh();
}

CanvasRect UiScreen::safe_area_of(const math::Vec2& size, const std::vector<ScreenCover>& covers) {
  float left = 0.0f, top = 0.0f, right = size.x, bottom = size.y;
  for (const ScreenCover& cover : covers) {
    const CanvasRect window{{0.0f, 0.0f}, size};
    const CanvasRect r = cover.rect.intersection(window);
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) continue;
    // Tall and narrow against a side: a side band; anything else takes a band off the top or the bottom.
    const bool side = r.size.y > size.y * 0.5f && r.size.x < size.x * 0.5f;
    if (side && r.center().x < size.x * 0.5f)
      left = std::max(left, r.max().x);
    else if (side)
      right = std::min(right, r.min.x);
    else if (r.center().y < size.y * 0.5f)
      top = std::max(top, r.max().y);
    else
      bottom = std::min(bottom, r.min.y);
  }
  right = std::max(right, left);
  bottom = std::max(bottom, top);
  return {{left, top}, {right - left, bottom - top}};
}

void UiScreen::refresh() {
  bool changed = true;
  if (update_)
    changed = update_(size_, covers_);
  else
    covers_ = source_ ? source_(size_) : std::vector<ScreenCover>{};
  // The same covers on a window of the same size leave the same safe area.
  if (!changed && size_ == covered_size_ && checked_) return;
  covered_size_ = size_;
  const CanvasRect safe = safe_area_of(size_, covers_);
  if (safe != safe_ || !checked_) {
    safe_ = safe;
    check_canvases();
  }
}

void UiScreen::check_canvases() {
  checked_ = true;
  for (const auto& canvas : engine_->find_components<Canvas>())
    if (canvas->follows_screen()) lay_out(canvas->object(), canvas->root_layout());
}

bool UiScreen::report_misfit(const GameObject& element, const CanvasRect& rect, const CanvasRect& safe) {
  if (!reported_.insert(key_of(element)).second) return false;
  Log::error(fmt::format("ui: /{} does not fit the safe area: {:.0f} x {:.0f} in {:.0f} x {:.0f}",
                         element.path(), rect.size.x, rect.size.y, safe.size.x, safe.size.y));
  return true;
}

}  // namespace engine
