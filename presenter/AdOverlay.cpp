#include "presenter/AdOverlay.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/sdk/MobileAdsSdk.h"

namespace presenter {

namespace {

glm::vec2 banner_origin(engine::AdPosition position, const glm::vec2& window, const glm::vec2& size) {
  const float left = 0.0f, centre_x = (window.x - size.x) * 0.5f, right = window.x - size.x;
  const float top = 0.0f, centre_y = (window.y - size.y) * 0.5f, bottom = window.y - size.y;
  switch (position) {
    case engine::AdPosition::Top:
      return {centre_x, top};
    case engine::AdPosition::Bottom:
      return {centre_x, bottom};
    case engine::AdPosition::TopLeft:
      return {left, top};
    case engine::AdPosition::TopRight:
      return {right, top};
    case engine::AdPosition::BottomLeft:
      return {left, bottom};
    case engine::AdPosition::BottomRight:
      return {right, bottom};
    case engine::AdPosition::Center:
      return {centre_x, centre_y};
  }
  return {centre_x, bottom};
}

bool rewarded(engine::AdFormat format) {
  return format == engine::AdFormat::Rewarded || format == engine::AdFormat::RewardedInterstitial;
}

}  // namespace

AdLayout layout_ads(const engine::MobileAdsSdk& sdk, const glm::vec2& window_size, double shown_at) {
  AdLayout out;
  const engine::MobileAdsSdk::Screen& screen = sdk.screen();
  const float scale = std::min(window_size.x / static_cast<float>(std::max(screen.width_px, 1)),
                               window_size.y / static_cast<float>(std::max(screen.height_px, 1)));
  for (const auto& view : sdk.banner_views()) {
    if (!view || view->destroyed() || !view->loaded() || !view->visible()) continue;
    const glm::vec2 size = glm::vec2(view->width_in_pixels(), view->height_in_pixels()) * scale;
    if (size.x <= 0.0f || size.y <= 0.0f) continue;
    out.banners.push_back({{banner_origin(view->position(), window_size, size), size},
                           fmt::format("{} {}", view->label(), view->size().to_string())});
  }

  const auto ad = sdk.showing();
  if (!ad) return out;
  out.full_screen = true;
  out.title = fmt::format("Test Ad: {}", engine::name(ad->format()));
  out.detail = fmt::format("{}  {}", ad->label(), ad->ad_unit_id());
  const glm::vec2 card_size(window_size.x * 0.6f, window_size.y * 0.5f);
  out.card = {(window_size - card_size) * 0.5f, card_size};
  const float close_side = std::max(window_size.y * 0.08f, 24.0f);
  const float margin = close_side * 0.4f;
  out.close = {{window_size.x - close_side - margin, margin}, {close_side, close_side}};
  const engine::MobileAdsSdk::ShowSettings& show = sdk.show_settings(ad->format());
  const double elapsed = std::max(sdk.now() - shown_at, 0.0);
  out.closes_in = std::max(show.display_seconds - elapsed, 0.0);
  if (rewarded(ad->format())) out.reward_in = std::max(show.reward_after_seconds - elapsed, 0.0);
  return out;
}

}  // namespace presenter
