/*
 * Turns the ad SDK's current state into plain rectangles, texts and countdowns, and works out
 * which window rows stay visible. Both functions only read the SDK and keep nothing between calls,
 * so the caller supplies the time the ad appeared. Banners are laid out even under a full-screen
 * ad, whereas that ad leaves no clear rows at all.
 */
#include "presenter/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/sdk/MobileAdsSdk.h"

namespace presenter {

namespace {

bool rewarded(engine::AdFormat format) {
  return format == engine::AdFormat::Rewarded || format == engine::AdFormat::RewardedInterstitial;
}

}  // namespace

AdLayout layout_ads(const engine::MobileAdsSdk& sdk, const glm::vec2& window_size, double shown_at) {
  AdLayout out;
  for (const auto& frame : sdk.banner_frames(window_size.x, window_size.y))
    out.banners.push_back(
        {{{frame.x, frame.y}, {frame.width, frame.height}}, fmt::format("{} {}", frame.label, frame.size)});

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
  // `shown_at` must come from the same clock as sdk.now(); a later value counts as no time
  // elapsed. With 5 display seconds and 2 elapsed, closes_in is 3.
  const double elapsed = std::max(sdk.now() - shown_at, 0.0);
  out.closes_in = std::max(show.display_seconds - elapsed, 0.0);
  if (rewarded(ad->format())) out.reward_in = std::max(show.reward_after_seconds - elapsed, 0.0);
  return out;
}

glm::ivec2 rows_clear_of_ads(const engine::MobileAdsSdk& sdk, int width, int height) {
  if (sdk.showing()) return {0, 0};
  std::vector<engine::MobileAdsSdk::BannerRect> banners;
  sdk.banner_rects(static_cast<float>(width), static_cast<float>(height), banners);
  // The clear band is half open, from rows.x up to but not including rows.y.
  glm::ivec2 rows(0, height);
  // Banners stacked at one edge are taken one after another, whatever their order.
  for (bool narrowed = true; narrowed && rows.x < rows.y;) {
    narrowed = false;
    for (const auto& b : banners) {
      // A banner narrower than the window leaves part of its rows visible, so it hides none.
      if (b.x > 0.0f || b.x + b.width < static_cast<float>(width)) continue;
      // A row is hidden when its pixel centres (at half rows) lie inside the banner, not on its edge.
      const int first = static_cast<int>(std::floor(b.y - 0.5f)) + 1;
      // A banner at y 0 with height 50 gives first 0 and end 50, hiding rows 0 to 49; one at y 50
      // then starts exactly at rows.x.
      const int end = static_cast<int>(std::ceil(b.y + b.height - 0.5f));
      if (end <= first) continue;
      if (first <= rows.x && end > rows.x) {
        rows.x = std::min(end, rows.y);
        narrowed = true;
      } else if (end >= rows.y && first < rows.y) {
        // Clamping to rows.x makes overlapping banners yield an empty band, never an inverted one.
        rows.y = std::max(first, rows.x);
        narrowed = true;
      }
    }
  }
  return rows;
}

}  // namespace presenter
