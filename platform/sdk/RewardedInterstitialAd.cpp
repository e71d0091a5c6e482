/*
 * Shows the ad by moving the reward callback into present(); the reward comes from reward().
 */
#include "platform/sdk/RewardedInterstitialAd.h"

#include <utility>

namespace engine {

void RewardedInterstitialAd::show(std::function<void(const Reward&)> on_earned_reward) {
  present(std::move(on_earned_reward));
}

const Reward& RewardedInterstitialAd::reward_item() const { return reward(); }

}  // namespace engine
