/*
 * Hands the reward callback and the reward lookup on to the FullScreenAd base.
 */
#include "platform/sdk/RewardedAd.h"

#include <utility>

namespace engine {

void RewardedAd::show(std::function<void(const Reward&)> on_earned_reward) {
  present(std::move(on_earned_reward));
}

const Reward& RewardedAd::reward_item() const { return reward(); }

}  // namespace engine
