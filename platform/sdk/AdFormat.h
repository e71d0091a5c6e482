#pragma once

#include <string_view>

namespace engine {

// The kinds of ad the mobile ads SDK serves.
enum class AdFormat {
  Banner = 0,
  Interstitial = 1,
  Rewarded = 2,
  RewardedInterstitial = 3,
  AppOpen = 4,
};

inline constexpr int kAdFormatCount = 5;

// "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open".
inline std::string_view name(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rewarded_interstitial";
    case AdFormat::AppOpen:
      return "app_open";
  }
  return "unknown";
}

}  // namespace engine
