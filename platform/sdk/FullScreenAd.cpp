/*
 * Passes an ad's questions and actions to the SDK that loaded it, which holds the rules for
 * showing, expiry and closing.
 */
#include "platform/sdk/FullScreenAd.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/sdk/MobileAdsSdk.h"

namespace engine {

FullScreenAd::FullScreenAd(Key, MobileAdsSdk& sdk, Details details)
    : sdk_(&sdk), sdk_alive_(sdk.alive_), details_(std::move(details)) {}

FullScreenAd::~FullScreenAd() = default;

std::string FullScreenAd::label() const {
  return fmt::format("{}#{}", name(details_.format), details_.serial);
}

// Each call that needs the SDK goes through here: the weak token is tested first, since sdk_
// dangles once the SDK is gone.
MobileAdsSdk& FullScreenAd::sdk() const {
  if (sdk_alive_.expired()) throw std::logic_error(label() + " used after the mobile ads SDK was destroyed");
  return *sdk_;
}

bool FullScreenAd::can_show() { return sdk().can_show_ad(*this); }

void FullScreenAd::destroy() { sdk().destroy_ad(*this); }

bool FullScreenAd::expired() const { return sdk().ad_expired(*this); }

void FullScreenAd::present(std::function<void(const Reward&)> on_earned_reward) {
  sdk().show_ad(*this, std::move(on_earned_reward));
}

}  // namespace engine
