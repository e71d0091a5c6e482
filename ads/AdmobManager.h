#pragma once
// The ad manager of the first network and the only code that talks to the mobile ads SDK. It owns the SDK's
// ad objects in numbered slots per kind (banners, interstitials, rewarded ads, rewarded interstitials) plus
// one app-open ad. A slot index addresses the same element of a kind's unit, id, ad-object and flag arrays;
// the arrays are created once at start-up with the length of the kind's unit array and never resized.
//
// The facade `AdsController` starts it once (StartFunctions) and routes the game's show and hide calls to it.
// It does nothing on its own creation: start-up sets up the slots, applies the low-memory rule, gathers
// consent, initialises the SDK and preloads the full-screen slots. While a full-screen ad is open it raises
// `FullScreenAd_Shown`; when the ad closes or fails to open, `FullScreenAd_Closed`.
//
// Status lines go through PrintStatus and show only while the facade exists with its DebugMode set.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ConsentController.h"
#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/sdk/MobileAdsSdk.h"

class AdmobManager : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;
  using LocalTime = engine::MobileAdsSdk::TimePoint;
  // Per-slot flags. Not bool: a vector of bool hands out no element references.
  using Flags = engine::Array<char>;

  // ---------------------------------------------------------------- slot configuration (scene data)

  // A banner slot.
  struct _bannerAd {
    enum class BannerAdSize : std::int32_t {
      Banner = 0,
      MediumRectangle = 1,
      IABBanner = 2,
      Leaderboard = 3,
      adaptiveSize = 4,
      adaptiveCustomSize_500 = 5,
      collapsible = 6,
    };

    std::string ANDROID;  // ad unit id
    std::string IOS;      // ad unit id on the other mobile platform; not read
    engine::AdPosition _AdPosition = engine::AdPosition::Top;
    BannerAdSize adSize = BannerAdSize::Banner;

    // The SDK size that `adSize` asks for, kept once computed. A code outside the list keeps the size
    // computed before (none at first).
    const std::optional<engine::AdSize>& _AdSize();

   private:
    std::optional<engine::AdSize> _adsize;
  };
  struct _InterstitialAd {
    std::string ANDROID;
    std::string IOS;  // not read
  };
  struct _RewardedAd {
    std::string ANDROID;
    std::string IOS;  // not read
  };
  struct _RewardedInterstitalAd {
    std::string ANDROID;
    std::string IOS;  // not read
  };
  struct _appOpen {
    std::string ANDROID;
    std::string IOS;  // not read
  };

  // ---------------------------------------------------------------- fields

  static bool DictUpdated;  // not read
  // Runs the consent flow at start-up. When a scene leaves it unset, the manager runs the SDK's flow itself.
  engine::Handle<ConsentController> _consentController;
  // Raised when a full-screen ad is being shown, and when one has closed or failed to open. Empty entries
  // are skipped.
  std::vector<Callback> FullScreenAd_Shown;
  std::vector<Callback> FullScreenAd_Closed;
  bool _UseMediation = false;  // not read
  // With this set outside test mode, start-up stops at once: the remote configuration is not in the build.
  bool _UseRemoteConfig = false;
  // Sample ad units and an immediate preload; the facade overwrites it before start-up.
  bool _TestMode = true;
  // The low-memory rule: with this set, a device with less than `minRamSize_GB` GB gets no ads at all.
  bool StopShowingAdsOnLowEndDevices = false;
  std::int32_t minRamSize_GB = 1;
  float deviceRam = 0.0f;  // MB, stored at start-up
  // Set by the low-memory rule; while set nothing is loaded or shown.
  bool lowRam = false;
  std::map<std::string, std::string> tempdict;  // not read
  // SDK initialisation, shared by every manager: absent before it starts, false while it runs, true once
  // done; absent again after a failure so that a later start tries anew.
  static std::optional<bool> _isInitialized;
  std::int32_t bannerInc = 0;  // not read
  // Hide every shown banner while a full-screen ad is open (may lower the ad match rate).
  bool HideBannerWhenShowingFullScreenAd = false;

  engine::Array<std::shared_ptr<engine::BannerView>> _bannerViews;  // empty until first shown
  Flags _bannerLoaded;                                              // the slot's view holds a loaded ad
  Flags _bannerShowing;                                             // the game wants the slot visible
  Flags _bannerShowingForAllADs;  // hidden only because a full-screen ad is open
  engine::Array<std::string> _BannerAdId;
  engine::Array<_bannerAd> _BannerAdUnit;

  engine::Array<std::shared_ptr<engine::InterstitialAd>> _interstitialAd;
  engine::Array<std::string> InterstitialAdId;
  bool isShowingInterstitial = false;
  engine::Array<_InterstitialAd> _InterstitialAdUnit;

  engine::Array<std::shared_ptr<engine::RewardedAd>> _rewardedAd;
  engine::Array<std::string> RewardedAdId;
  bool isShowingRewarded = false;
  engine::Array<_RewardedAd> _RewardedAdUnit;

  engine::Array<std::shared_ptr<engine::RewardedInterstitialAd>> _rewardedInterstitialAd;
  engine::Array<std::string> RewardedInterstitialAdId;
  bool isShowingRewardedInterstitial = false;
  engine::Array<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;

  // How long a loaded app-open ad may be kept.
  const LocalTime::duration TIMEOUT = std::chrono::hours(4);
  // Local clock time after which the loaded app-open ad is stale.
  LocalTime _expireTime = LocalTime::min();
  std::shared_ptr<engine::AppOpenAd> _appOpenAd;
  std::string _AppOpenAdId;
  bool isShowingAppopen = false;
  bool CanShowAppOpen = true;
  // The first app-open ad to load is shown at once while the loading scene is up.
  bool CanShowAppOpenAtStartup = true;
  bool HideTopBannersWhenShowingAppOpen = false;
  _appOpen _AppOpenAdUnit;
  // The first app state change has been seen; from then on every return to the foreground tries a show.
  bool firstrun = false;

  // ---------------------------------------------------------------- operations

  const engine::MethodTable& methods() const override;
  void on_destroy() override;

  // The whole start-up; the facade calls it once, after setting `_TestMode`.
  void StartFunctions();
  void RemoteConfigUpdate();
  void JsonDataUpdate();

  // Banner slots.
  void Show_BannerAd(std::int32_t index);
  void Hide_BannerAd(std::int32_t index);
  void Destroy_BannerAd(std::int32_t index);
  void HideActiveBanners();
  void ShowActiveBanners();
  void HideActiveBannersForAppOpen();
  void ShowActiveBannersForAppOpen();

  // Full-screen slots. `_reward` runs when the user earned the reward; `_failed` at once when the slot has
  // nothing to show (or, for the rewarded kinds, the index is outside the slots).
  void RequestAndLoadInterstitialAd(std::int32_t index);
  void ShowInterstitialAd(std::int32_t index);
  void DestroyInterstitialAd(std::int32_t index);
  void RequestAndLoadRewardedAd(std::int32_t index);
  void ShowRewardedAd(std::int32_t index, Callback _reward, Callback _failed);
  void DestroyRewardedlAd(std::int32_t index);
  void RequestAndLoadRewarded_InterstitalAd(std::int32_t index);
  void ShowRewardedInterstitalAd(std::int32_t index, Callback _reward, Callback _failed);
  void DestroyRewarded_InterstitalAd(std::int32_t index);

  // The app-open ad.
  void LoadAppOpenAd();
  void ShowAppOpenAdIfAvailable();
  void DestroyAppOpenAd();

 private:
  engine::MobileAdsSdk& Sdk();
  static void PrintStatus(const std::string& _string, bool errorLog = false);
  engine::AdRequest CreateAdRequest();
  bool AnyFullScreenAdShowing();
  bool AnyFullScreenAdShowing_Admob();
  static void Raise(const std::vector<Callback>& callbacks);
  // An index outside the banner slots gets an error line and is refused.
  bool BannerSlotExists(std::int32_t index);

  // Start-up.
  void StartStuff();
  void InitiliazeStuff();
  void StartRemoteConfigAdUnits();
  void AssignRemoteConfigValues();
  void UpdateJsonData();
  void Start_UserConsent();
  void InitializeGoogleMobileAdsConsent();
  void InitializeGoogleMobileAds();
  engine::Sequence InitiliazeAdUnits();

  // Banners.
  void Start_Banner();
  void InitializeTestBannerAdIds();
  void InitializeRealBannerAdIds();
  void InitializeBannerViews();
  std::shared_ptr<engine::BannerView> RequestBanner(std::int32_t index);
  void OnBannerAdLoaded(std::int32_t index);
  void OnBannerAdLoadFailed(const engine::AdError& error, std::int32_t index);
  // Hides each slot with a view and `_bannerShowing` set that `which` accepts; shows again each slot hidden
  // that way.
  void HideBannersForFullScreen(const std::function<bool(std::int32_t)>& which);
  void RestoreBannersAfterFullScreen();

  // Full-screen kinds.
  void Start_Interstitial();
  void InitializeTestInterstitialAdIds();
  void InitializeRealInterstitialAdIds();
  void Start_Rewarded();
  void InitializeTestRewardedAdIds();
  void InitializeRealRewardedAdIds();
  void Start_RewardedInterstitial();
  void InitializeTestRewardedInterstitialAdIds();
  void InitializeRealRewardedInterstitialAdIds();
  // The paths the three full-screen kinds share. `kind` describes one of them (its arrays, its showing flag,
  // its SDK load call, its texts and its order of steps on a close); the kinds are described where these
  // are defined.
  // The kind's ids by the test or the real set-up, then its empty ad slots.
  template <class Kind>
  void StartFullScreen(const Kind& kind, void (AdmobManager::*testIds)(), void (AdmobManager::*realIds)());
  template <class Kind>
  void UseTestIds(const Kind& kind);
  template <class Kind>
  void UseRealIds(const Kind& kind);
  // False, with the low-memory line or `unitsMissing` (when given) written, while the kind cannot be used.
  template <class Kind>
  bool FullScreenKindUsable(const Kind& kind, const char* unitsMissing);
  // As above, and no other full-screen ad may be showing.
  template <class Kind>
  bool FullScreenShowAllowed(const Kind& kind);
  template <class Kind>
  void LoadFullScreen(const Kind& kind, std::int32_t index);
  // Shows the rewarded-kind ad of a slot inside the range, or runs `_failed` and asks for a new one.
  // True when it is shown.
  template <class Kind>
  bool ShowRewardedKind(const Kind& kind, std::int32_t index, const Callback& _reward,
                        const Callback& _failed);
  template <class Kind>
  void DestroyFullScreen(const Kind& kind, std::int32_t index);
  template <class Kind>
  void RegisterFullScreenHandlers(const Kind& kind, typename Kind::Ad& ad, std::int32_t index);
  // The analytics event of a paid full-screen ad.
  void LogPaidEvent(const std::optional<engine::AdValue>& value, const std::string& prefix,
                    const std::string& adUnitId);

  // App-open ad.
  void Start_AppOpen();
  void InitializeTestAppOpenAdId();
  void InitializeRealAppOpenAdId();
  // False, with the low-memory or the switched-off line written, while no app-open ad may load or show.
  bool AppOpenAllowed();
  void OnAppStateChanged(engine::AppState state);
  void RegisterEventHandlers(engine::AppOpenAd& ad);
  void SetBackdropActive(bool active);

  // Token of the app state subscription; 0 while not subscribed.
  int appStateToken_ = 0;
};
