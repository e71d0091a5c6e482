#pragma once
// The ads' preference keys. The string is the name the store keeps it under; stored data depends on it.

namespace AdsKeys {

// 1 once the player has bought the removal of ads.
inline constexpr char kAdsRemoved[] = "AdsRemoved";

}  // namespace AdsKeys
