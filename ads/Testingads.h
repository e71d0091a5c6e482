#pragma once
// Methods for the buttons of an ad test screen: each reaches one path of the ad facade through
// `AdsController::Instance`. Nothing in code calls them.

#include <cstdint>

#include "platform/core/Behaviour.h"

class Testingads : public engine::Behaviour {
 public:
  void ShowBanner_Admob(std::int32_t index);
  void HideBanner_Admob(std::int32_t index);
  void DestroyBanner_Admob(std::int32_t index);
  void ShowInterStitial_Admob();
  void ShowInterStitialLoading_Admob();
  void ShowRewarded_Admob();
  void ShowRewardedLoading_Admob();
  void ShowRewardedInterstitial_Admob();
  void ShowRewardedInterstitialLoading_Admob();
  // The reward of the rewarded paths: writes "REWARDED" to the debug log, whatever the facade's DebugMode.
  void REWARD();

  void ShowBanner_MAX(std::int32_t index);
  void HideBanner_MAX(std::int32_t index);
  void ShowInterStitial_MAX();
  void ShowRewarded_MAX();
};
