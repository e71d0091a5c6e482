#pragma once
// The one object through which the game shows and hides ads. Created with the first scene, it becomes the
// single live instance and survives scene loads; a later duplicate destroys its own scene object.
//
// For now its ad calls go straight to the manager; the removed-ads check, the routing and the other networks
// come with the full advertising layer, behind these same calls.

#include "ads/AdmobManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

class AdsController : public engine::Behaviour {
 public:
  static engine::Handle<AdsController> Instance;

  // Test ad units.
  bool TestMode = true;
  // Status lines of the ad and analytics classes reach the debug log only while this is set.
  bool DebugMode = false;
  engine::Handle<AdmobManager> _admobManager;

  void on_create() override;

  // The banner of slot `index` (0 and 1 while playing, 2 beside a panel).
  void ShowBannerAd_Admob(int index);
  void HideBannerAd_Admob(int index);
  void HideAllBanners_Admob();
  // Interstitial slot 0.
  void ShowInterstitialAd_Admob();
};
