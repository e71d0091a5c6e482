#pragma once
// The ad manager of the first network: owns the banner and full-screen slots.
//
// Stand-in until the manager that drives the mobile ads SDK arrives: for now it only records each request,
// in order, so the game's ad calls can be checked.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

class AdmobManager : public engine::Behaviour {
 public:
  void Show_BannerAd(int index);
  void Hide_BannerAd(int index);
  void HideAllBanners();
  void ShowInterstitialAd(int index);

  // Every request, e.g. "ShowBanner 0", "HideBanner 2", "HideAllBanners", "ShowInterstitial 0".
  std::vector<std::string> requests;
};
