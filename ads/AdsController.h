#pragma once
// The one object through which the game shows and hides ads. Gameplay, menu and profile code call it through
// `Instance`; it checks whether the player removed ads and routes each call to the ad manager, which owns the
// SDK's ad objects in numbered slots.
//
// Method families by suffix: `_Admob` (the first network, served by `_admobManager`), `_Max` (a network whose
// SDK is not in the build: its methods only write a status line), `_KestrelAds` (a network whose methods do
// nothing beyond the removed-ads check) and `_All`/`_ALL` (the first network in `adPriority` that can show an
// ad now). Every full-screen show has a `_Loading_` twin that puts up a countdown panel first.
//
// Created with the first scene, the facade becomes the single live instance and survives scene loads; a later
// duplicate destroys its own scene object but still starts its own manager. While a full-screen ad is open it
// hides the banners and shows a black backdrop.

#include <cstdint>
#include <functional>
#include <string>

#include "ads/AdNetwork.h"
#include "ads/AdmobManager.h"
#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

class AdsController : public engine::Behaviour {
 public:
  // A reward or failure callback; an empty one is skipped.
  using Callback = std::function<void()>;

  // Settings of the countdown panel that the `_Loading_` methods put up.
  struct _loadingAdStuff {
    // End the count as soon as the awaited slot holds an ad.
    bool ShowWhenLoaded = false;
    // Activate `_BackGround` behind the panel.
    bool ShowBackground = true;
    // Stop game time while counting (1 otherwise).
    bool PauseTimeScale = true;
    // Starting count, whole seconds of real time.
    std::int32_t _CountdownTime = 5;
    engine::Handle<engine::GameObject> _Timer_Panel;
    engine::Handle<engine::GameObject> _BackGround;
    engine::Handle<engine::Text> _CountdownDisplay;
  };

  // The live facade.
  static engine::Handle<AdsController> Instance;

  // Copied into the manager before it starts: test ad units.
  bool TestMode = true;
  // Status lines of the ad and analytics classes reach the debug log only while this is set.
  bool DebugMode = false;
  engine::Handle<AdmobManager> _admobManager;
  // Network switches; scene data that no operation reads.
  bool isAdMobActive = false;
  bool isKestrelAdsActive = false;
  bool isMaxActive = false;
  // Order in which the `_All` methods try networks.
  engine::Array<AdNetwork> adPriority;
  _loadingAdStuff _LoadingAdStuff;
  // Set once ads are removed; kept under "AdsRemoved".
  bool _adsRemoved = false;
  // Full-screen black backdrop shown while a full-screen ad is open.
  engine::Handle<engine::GameObject> BlackBackgroundImage;

  void on_create() override;
  void on_enable() override;
  void on_first_frame() override;

  // ---- first network ----
  void ShowBannerAd_Admob(std::int32_t index);
  void HideBannerAd_Admob(std::int32_t index);
  void HideAllBanners_Admob();
  void DestroyBannerAd_Admob(std::int32_t index);
  // Interstitial slot 0; with nothing loaded it only asks for one.
  void ShowInterstitialAd_Admob();
  void ShowInterstitialAd_Loading_Admob();
  // Rewarded slot 0, a rewarded interstitial in its place, or `_failed` at once.
  void ShowRewardedAd_Admob(Callback _reward);
  void ShowRewardedAd_Admob(Callback _reward, Callback _failed);
  void ShowRewardedAd_Loading_Admob(Callback _reward);
  void ShowRewardedAd_Loading_Admob(Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_Admob(Callback _reward);
  void ShowRewardedInterstitialAd_Admob(Callback _reward, Callback _failed);
  void ShowRewardedInterstitial_Loading_Admob(Callback _reward);
  void ShowRewardedInterstitial_Loading_Admob(Callback _reward, Callback _failed);

  // ---- second network (its SDK is not in the build) ----
  void ShowBannerAd_Max(std::int32_t index);
  void HideBannerAd_Max(std::int32_t index);
  void HideAllBanners_Max();
  void ShowInterstitialAd_Max();
  void ShowInterstitialAd_Loading_Max();
  void ShowRewardedAd_Max(Callback _reward);
  void ShowRewardedAd_Max(Callback _reward, Callback _failed);
  void ShowRewardedAd_Loading_Max(Callback _reward, Callback _failed);
  void ShowRewardedAd_Loading_Max(std::int32_t index, Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_Max(Callback _reward);
  void ShowRewardedInterstitialAd_Max(Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_Max(std::int32_t index, Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_Loading_Max(std::int32_t index, Callback _reward, Callback _failed);
  void ShowDebugger_Max();

  // ---- third network (inert) ----
  void ShowBannerAd_KestrelAds(std::int32_t index);
  void HideBannerAd_KestrelAds(std::int32_t index);
  void HideAllBanners_KestrelAds();
  void DestroyBannerAd_KestrelAds(std::int32_t index);
  void ShowInterstitialAd_KestrelAds();
  void ShowInterstitialAd_Loading_KestrelAds();
  void ShowRewardedAd_KestrelAds(Callback _reward);
  void ShowRewardedAd_KestrelAds(Callback _reward, Callback _failed);
  void ShowRewardedAd_Loading_KestrelAds(Callback _reward, Callback _failed);

  // ---- every network, in `adPriority` order ----
  void ShowInterstitialAd_All();
  void ShowInterstitialAd_Loading_All();
  void ShowRewardedAd_All(Callback reward, Callback failed);
  void ShowRewardedAd_Loading_All(Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_All(Callback reward, Callback failed);
  void ShowRewardedInterstitialAd_Loading_All(Callback _reward, Callback _failed);
  void HideAllBanners_ALL();

  // Switches banners and interstitials off for good (rewarded ads stay available).
  void RemoveAds();

  // ---- hooks for the controls of a test scene ----
  void Test_ShowReward_Admob();
  void Test_ShowRewardLoading_Admob();
  void Test_ShowRewardInter_Admob();
  void Test_ShowRewardInterLoading_Admob();
  void Test_ShowReward_Max();
  void Test_ShowRewardedAd_Loading_Max();
  void Test_ShowRewardedInsterstitialAd_Max();
  void Test_ShowReward_KestrelAds();
  void Test_ShowRewardedAd_Loading_KestrelAds();
  void Test_ShowReward_All();
  void Test_ShowRewardedAd_Loading_All();
  void Test_ShowRewardedInsterstitialAd_All();

  // Loads the menu scene.
  void scenechange();

  // Whether `slot` of a manager's ad-object array holds an ad, and whether that ad can be shown now. An index
  // outside the array (or an array never created because start-up stopped early) reads as no ad.
  template <class Slots>
  static bool HoldsAd(const Slots& slots, std::int32_t index) {
    return index >= 0 && index < static_cast<std::int32_t>(slots.size()) && slots[index] != nullptr;
  }
  template <class Slots>
  static bool ReadyToShow(const Slots& slots, std::int32_t index) {
    return HoldsAd(slots, index) && slots[index]->can_show();
  }

 private:
  void ShowBanner_Admob(std::int32_t index);
  void HideBanner_Admob(std::int32_t index);
  void DestroyBanner_Admob(std::int32_t index);
  void ShowInterstitial_Admob(std::int32_t index);
  void ShowInterstitial_Loading_Admob(std::int32_t index);
  void ShowRewardedAd_Admob(std::int32_t index, Callback _reward, Callback _failed);
  void ShowRewarded_Loading_Admob(std::int32_t index, Callback _reward, Callback _failed);
  void ShowRewardedInterstitialAd_Admob(std::int32_t index, Callback _reward, Callback _failed);
  void ShowRewardedInterstitial_Loading_Admob(std::int32_t index, Callback _reward, Callback _failed);

  void ShowBanner_Max(std::int32_t index);
  void HideBanner_Max(std::int32_t index);
  void DestroyBanner_Max(std::int32_t index);
  void ShowInterstitialAd_Max(std::int32_t index);
  void ShowInterstitialAd_Loading_Max(std::int32_t index);
  void ShowRewardedAd_Max(std::int32_t index, Callback _reward, Callback _failed);

  // Countdowns: the slot forms end in this network's routing, the `_All` forms in the priority routing.
  engine::Sequence Countdown_Admob(std::int32_t index);
  engine::Sequence Countdown_Admob(std::int32_t index, Callback _reward, Callback _failed);
  engine::Sequence Countdown_Admob_RewardedInterstitial(std::int32_t index, Callback _reward,
                                                        Callback _failed);
  engine::Sequence CountdownInterstitial_All();
  engine::Sequence CountdownRewarded_All(Callback _reward, Callback _failed);
  engine::Sequence CountdownRewardedInterstitial_All(Callback _reward, Callback _failed);

  // Full-screen ad opened / closed (or failed to open).
  void HideActiveBanners_All();
  void ShowActiveBanners_All();

  void Test_Reward();
  void Test_Reward_Max();
  void Test_Reward_KestrelAds();
  void Test_Reward_All();

  void PrintStatus(const std::string& _string, bool errorLog = false);

  // With ads removed: writes the removed-ads status line and answers true.
  bool AdsRemovedCheck();
  // A kind without units (`empty`): writes `line` and answers true.
  bool UnitsMissing(bool empty, const char* line);
  // Goes through `adPriority` until `tryAdmob` has shown an ad; the first network is the only one in the
  // build, and each other entry reached writes an error line.
  void ShowByPriority(const std::function<bool()>& tryAdmob);
  // A callback that runs `report` on this facade while it still exists.
  Callback Reporter(void (AdsController::*report)());
  engine::Sequence RunCountdown(bool restoresPause, Callback request, std::function<bool()> arrived,
                                Callback finish);
  engine::Sequence InterstitialCountdown(bool restoresPause, std::int32_t index, Callback finish);
};
