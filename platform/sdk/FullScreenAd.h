#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/AdError.h"
#include "platform/sdk/AdEvent.h"
#include "platform/sdk/AdFormat.h"
#include "platform/sdk/AdValue.h"
#include "platform/sdk/ResponseInfo.h"
#include "platform/sdk/Reward.h"

namespace engine {

// A loaded full-screen ad. Only the SDK creates one, as the result of a filled load; the game holds it
// through a shared pointer, asks whether it can be shown, shows it once and destroys it when done.
//
// Its events come in this order for a show: opened, paid, (rewarded kinds) the earned reward, closed; or
// failed-to-open alone when it cannot be shown. None is ever raised inside the call that caused it, and a
// destroyed ad raises nothing more. The ad must not be used once the SDK is gone (calls then throw).
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  class Key {
    friend class MobileAdsSdk;
    Key() = default;
  };
  struct Details {
    AdFormat format = AdFormat::Interstitial;
    int serial = 0;
    std::string ad_unit_id;
    ResponseInfo response_info;
    double loaded_at = 0.0;  // SDK clock
    double lifetime = 0.0;   // seconds until it expires
    Reward reward;           // what a rewarded kind grants
  };

  FullScreenAd(Key, MobileAdsSdk& sdk, Details details);
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdFormat format() const { return details_.format; }
  int serial() const { return details_.serial; }
  // "interstitial#3": how calls and events name this ad.
  std::string label() const;
  const std::string& ad_unit_id() const { return details_.ad_unit_id; }
  const ResponseInfo& response_info() const { return details_.response_info; }
  // On the SDK clock (MobileAdsSdk::now()).
  double loaded_at() const { return details_.loaded_at; }
  double expires_at() const { return details_.loaded_at + details_.lifetime; }

  // True while the ad is loaded, not yet shown, not expired and not destroyed.
  bool can_show();
  // Frees the ad. It raises no events from now on; if it is on screen it goes away without a closed event.
  void destroy();

  bool shown() const { return shown_; }
  // Between a successful show and its close.
  bool on_screen() const { return stage_ == Stage::Presenting || stage_ == Stage::OnScreen; }
  bool destroyed() const { return destroyed_; }
  bool expired() const;

  // Raised once per show with what the impression earned; the value is absent when the SDK could not
  // tell.
  AdEvent<std::optional<AdValue>> on_paid;
  AdEvent<> on_opened;
  AdEvent<> on_closed;
  AdEvent<AdError> on_failed_to_open;

 protected:
  // Shows the ad; `on_earned_reward` (rewarded kinds) runs when the user has earned the reward.
  void present(std::function<void(const Reward&)> on_earned_reward);
  const Reward& reward() const { return details_.reward; }

 private:
  friend class MobileAdsSdk;
  enum class Stage { Ready, Presenting, OnScreen, Closed };

  MobileAdsSdk& sdk() const;

  MobileAdsSdk* sdk_;
  std::weak_ptr<int> sdk_alive_;
  Details details_;
  Stage stage_ = Stage::Ready;
  bool shown_ = false;
  bool destroyed_ = false;
  bool reward_earned_ = false;
  std::function<void(const Reward&)> on_earned_reward_;
};

}  // namespace engine
