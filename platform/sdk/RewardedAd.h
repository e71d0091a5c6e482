#pragma once

#include <functional>

#include "platform/sdk/FullScreenAd.h"

namespace engine {

// A loaded rewarded ad: the user earns its reward by watching it.
class RewardedAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;

  // `on_earned_reward` runs (at most once per show) when the user has earned the reward; closing the ad
  // earlier earns nothing.
  void show(std::function<void(const Reward&)> on_earned_reward);
  // What the ad grants.
  const Reward& reward_item() const;
};

}  // namespace engine
