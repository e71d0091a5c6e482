/*
 * Runs banner, interstitial, rewarded, rewarded-interstitial and app-open ads on top of the mobile
 * ads SDK. StartFunctions first builds ids and empty slots from the scene's unit records, then
 * checks device memory and goes through consent to SDK initialisation, whose completion starts the
 * timed first loads. The three indexed full-screen kinds share template code driven by constant
 * descriptions, while banners and the app-open ad have their own paths. The isShowing flags stop a
 * second full-screen ad from starting over the first. SDK callbacks hold the manager by handle and
 * test it, because they can arrive after the scene object is gone.
 */
#include "ads/AdmobManager.h"

#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ads/AdsController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/PlatformServices.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/StatusLine.h"

bool AdmobManager::DictUpdated = false;
// Three states: empty means initialisation has not begun or has failed and may be tried again,
// false means it is under way, true means it is complete. InitializeGoogleMobileAds returns early
// for both false and true.
std::optional<bool> AdmobManager::_isInitialized;

namespace {

// The ads provider's public sample units: they always serve test ads.
constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kTestAppOpenId = "ca-app-pub-3940256099942544/9257395921";

constexpr const char* kLowRam = "LowRAM so returning without destroy banner";
constexpr const char* kBusy = "AnyFullScreenAdShowing == true";

// The paid-value prefix of the app-open ad's analytics event, followed by its ad unit id.
constexpr const char* kAppOpenPaidPrefix = ", Formate = AppOpen, _AppOpen AdId = ";

// Cuts whitespace from both ends and keeps it inside. For "  ab \n" first is 2 and last is 3, so
// substr(2, 2) gives "ab".
std::string Trimmed(const std::string& text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const auto first = text.find_first_not_of(kSpace);
  // Blank text has no first character to keep. Without this return, substr would be called with
  // npos as its start and throw.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

// The scene's unit records' ids, trimmed, one per slot.
template <class Unit>
engine::Array<std::string> RealIds(const engine::Array<Unit>& units) {
  // A blank id becomes an empty string but keeps its place, so an index means the same unit in the
  // ids, the records and the slots.
  engine::Array<std::string> ids(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) ids[i] = Trimmed(units[i].ANDROID);
  return ids;
}

// For a length of 3 this accepts 0, 1 and 2; for a length of 0 it accepts nothing. The sign is
// tested before the cast, so a negative index is never turned into a large unsigned number.
bool InRange(std::int32_t index, std::size_t length) {
  return index >= 0 && static_cast<std::size_t>(index) < length;
}

// Empties a full-screen slot for a new request. The routing may ask for a new ad while the slot's ad is still
// up, and destroying that ad would take it away without its closed or failed-to-open event, leaving its kind
// marked as showing for good. So an ad whose show is under way (on screen, or not yet reported as failed to
// open while its kind is showing) is only let go; it closes as usual and its handlers run.
template <class Ad>
void EmptySlot(std::shared_ptr<Ad>& slot, bool kindShowing) {
  if (!slot) return;
  // The second half covers an ad that was told to show but has not appeared: its kind is marked as
  // showing while shown() is still false. With the kind's flag down, only an ad that is really on
  // screen escapes the destroy.
  const bool showUnderWay = slot->on_screen() || (kindShowing && !slot->shown());
  if (!showUnderWay) slot->destroy();
  slot.reset();
}

bool AtTop(engine::AdPosition position) {
  return position == engine::AdPosition::Top || position == engine::AdPosition::TopLeft ||
         position == engine::AdPosition::TopRight;
}

// The initialisation state is shared by every manager but belongs to one engine's SDK: once that engine is
// gone (a host restart, the next test) a new one starts with an SDK that nobody has initialised.
struct InitializationScope : engine::EngineSystem {
  explicit InitializationScope(engine::Engine&) {}
  // Only the pointer's identity matters; the number is never read. The engine's service owns the
  // token, so it expires together with that engine.
  std::shared_ptr<int> token = std::make_shared<int>(0);
};

// Compares the engine's token with the one seen last. On the first call, or after the old engine
// has gone, lock() yields null, which differs from the live token, so the state is cleared and the
// new token recorded. Later calls with the same engine change nothing. Holding it weakly matters:
// a strong reference would keep the old token alive beyond its engine.
void ForgetInitializationOfAnotherEngine(engine::Engine& e) {
  static std::weak_ptr<int> recorded;
  const auto& token = e.service<InitializationScope>().token;
  if (recorded.lock() == token) return;
  AdmobManager::_isInitialized.reset();
  recorded = token;
}

}  // namespace

// ---------------------------------------------------------------- unit records

const std::optional<engine::AdSize>& AdmobManager::_bannerAd::_AdSize() {
  // The result is cached in the record and returned by reference. A number from the scene that
  // matches no case leaves _adsize as it was, so a record that never had a known size returns an
  // empty optional, which RequestBanner tests for. A collapsible banner has the plain banner size;
  // what makes it collapsible is added to the request.
  switch (adSize) {
    case BannerAdSize::Banner:
    case BannerAdSize::collapsible:
      _adsize = engine::AdSize::banner();
      break;
    case BannerAdSize::MediumRectangle:
      _adsize = engine::AdSize::medium_rectangle();
      break;
    case BannerAdSize::IABBanner:
      _adsize = engine::AdSize::iab_banner();
      break;
    case BannerAdSize::Leaderboard:
      _adsize = engine::AdSize::leaderboard();
      break;
    case BannerAdSize::adaptiveSize:
      _adsize = engine::AdSize::anchored_adaptive();
      break;
    case BannerAdSize::adaptiveCustomSize_500:
      _adsize = engine::AdSize::anchored_adaptive(500);
      break;
  }
  return _adsize;
}

// ---------------------------------------------------------------- common

const engine::MethodTable& AdmobManager::methods() const {
  // The name given here is the one start_sequence uses in InitializeGoogleMobileAds, so the two
  // spellings must stay the same.
  static const auto table = engine::MethodTable::of<AdmobManager>({
      {"InitiliazeAdUnits", &AdmobManager::InitiliazeAdUnits},
  });
  return table;
}

void AdmobManager::on_destroy() {
  // Zero stands for "not subscribed". InitializeGoogleMobileAds relies on the same meaning to
  // subscribe only once.
  if (appStateToken_ == 0) return;
  // The SDK outlives the scene objects; never create one just to unsubscribe.
  if (auto* sdk = engine().find_service<engine::MobileAdsSdk>()) sdk->unsubscribe_app_state(appStateToken_);
  appStateToken_ = 0;
}

engine::MobileAdsSdk& AdmobManager::Sdk() { return engine().service<engine::MobileAdsSdk>(); }

void AdmobManager::PrintStatus(const std::string& _string, [[maybe_unused]] bool errorLog) {
  StatusLine::Print(_string);
}

engine::AdRequest AdmobManager::CreateAdRequest() { return engine::AdRequest{}; }

bool AdmobManager::AnyFullScreenAdShowing() {
  // One flag per full-screen kind. A show of any kind is refused while one of them is set, so a
  // flag that is not cleared on close or on a failure to open would block all four kinds.
  return isShowingAppopen || isShowingInterstitial || isShowingRewarded || isShowingRewardedInterstitial;
}

bool AdmobManager::AnyFullScreenAdShowing_Admob() { return AnyFullScreenAdShowing(); }

// Static, so the handlers can pass in whichever list they need. Empty entries are skipped.
void AdmobManager::Raise(const std::vector<Callback>& callbacks) {
  // A copy: a callback may add more, which first run on the next raise.
  const std::vector<Callback> now = callbacks;
  for (const auto& callback : now)
    if (callback) callback();
}

// ---------------------------------------------------------------- start-up

void AdmobManager::StartFunctions() {
  // Must come before anything that looks at the initialisation state, since a state left by an
  // earlier engine would make the new SDK look ready.
  ForgetInitializationOfAnotherEngine(engine());
  auto& sdk = Sdk();
  sdk.set_app_pause_on_background(true);
  sdk.set_raise_events_on_main_thread(true);

  // With remote config on and test mode off, start-up ends here: no ids or slots are built and the
  // consent flow is not started. Test mode takes precedence over the remote config setting.
  if (_UseRemoteConfig && !_TestMode) {
    PrintStatus("Import Firebase RemoteConfig");
    return;
  }
  // StartStuff has to run first. It gives the id and slot arrays their lengths, and the loads that
  // follow initialisation loop over the units and index into those arrays.
  StartStuff();
  InitiliazeStuff();
}

// Banners and the three indexed kinds only prepare their arrays here. Start_AppOpen also sends its
// first load request.
void AdmobManager::StartStuff() {
  Start_Banner();
  Start_Interstitial();
  Start_Rewarded();
  Start_RewardedInterstitial();
  Start_AppOpen();
}

void AdmobManager::InitiliazeStuff() {
  deviceRam = static_cast<float>(engine().service<engine::PlatformServices>().device_memory_mb());
  // A 64-bit product: a large threshold from the scene must not overflow.
  const auto thresholdMb = static_cast<float>(static_cast<std::int64_t>(minRamSize_GB) * 1024);
  // For a minRamSize_GB of 2 the threshold is 2048 MB: a device reporting 1900 MB is marked as low
  // on memory, one reporting exactly 2048 is not. Returning here also skips consent and so
  // initialisation, and lowRam then makes the load and show methods return early.
  if (StopShowingAdsOnLowEndDevices && deviceRam < thresholdMb) {
    lowRam = true;
    return;
  }
  Start_UserConsent();
}

void AdmobManager::StartRemoteConfigAdUnits() {}

void AdmobManager::AssignRemoteConfigValues() {
  PrintStatus("Remote Config AssignRemoteConfigValues assigned");
}

void AdmobManager::UpdateJsonData() {}

void AdmobManager::RemoteConfigUpdate() {
  if (_UseRemoteConfig && !_TestMode)
    PrintStatus("Import Firebase RemoteConfig Or Check if TextMode is Active");
}

void AdmobManager::JsonDataUpdate() { engine::Log::error("Import Firebase RemoteConfig"); }

void AdmobManager::Start_UserConsent() {
  // A decision from an earlier run lets the SDK start before the flow has run again.
  if (Sdk().can_request_ads()) InitializeGoogleMobileAds();
  // Runs even when the SDK was started just above, so the consent state is refreshed on each
  // start. The completion may then ask for initialisation a second time, which the state check in
  // InitializeGoogleMobileAds turns into a no-op.
  InitializeGoogleMobileAdsConsent();
}

void AdmobManager::InitializeGoogleMobileAdsConsent() {
  PrintStatus("Google Mobile Ads gathering consent.");
  engine::Handle<AdmobManager> self(this);
  // An error does not end the start-up by itself. Whether the SDK starts depends on
  // can_request_ads(), which may still hold from an earlier decision when this run's gathering
  // failed.
  ConsentController::Completion done = [self](std::optional<std::string> error) {
    if (!self) return;
    if (error)
      PrintStatus("Failed to gather consent with error: " + *error);
    else
      PrintStatus("Google Mobile Ads consent updated.");
    if (self->Sdk().can_request_ads()) self->InitializeGoogleMobileAds();
  };
  // A consent controller, when there is one, takes over the whole flow; otherwise the SDK is asked
  // directly. Either way the same completion continues the start-up, and only one branch moves it
  // away.
  if (_consentController)
    _consentController->GatherConsent(std::move(done));
  else
    Sdk().gather_consent(std::move(done));
}

void AdmobManager::InitializeGoogleMobileAds() {
  ForgetInitializationOfAnotherEngine(engine());
  // Both a running and a finished initialisation stop here. This matters because the method can be
  // reached twice in one start, before and after consent.
  if (_isInitialized.has_value()) return;
  // Set before the SDK call, so that a further call made while the answer is pending finds a value
  // and returns.
  _isInitialized = false;
  PrintStatus("Google Mobile Ads Initializing.");

  engine::Handle<AdmobManager> self(this);
  Sdk().initialize([self](std::optional<engine::InitializationStatus> status) {
    // The state is the SDK's, so it is kept even when this manager has gone meanwhile.
    if (status) {
      _isInitialized = true;
      PrintStatus("Google Mobile Ads initialization complete.");
    } else {
      // Back to empty rather than false: false would read as still running and block every later
      // attempt.
      _isInitialized.reset();
      PrintStatus("Google Mobile Ads initialization failed.");
    }
    if (!self) return;
    // Reached after a failed initialisation as well as a successful one. The ad units are
    // requested in both cases, and each request reports its own result.
    self->start_sequence("InitiliazeAdUnits");
    // Once only: a retried initialisation must not make every app state change count twice.
    if (self->appStateToken_ == 0) {
      self->appStateToken_ = self->Sdk().subscribe_app_state([self](engine::AppState state) {
        if (self) self->OnAppStateChanged(state);
      });
    }
    self->LoadAppOpenAd();
  });

  // Test mode starts the unit requests without waiting for the completion above. Otherwise the
  // request configuration is set here, and the requests wait for the completion.
  if (_TestMode) {
    start_sequence("InitiliazeAdUnits");
  } else if (Sdk().can_request_ads()) {
    engine::RequestConfiguration configuration;
    configuration.child_directed = false;
    configuration.under_age_of_consent = false;
    configuration.publisher_first_party_id = true;
    Sdk().set_request_configuration(configuration);
  }
}

// Spreads the first loads out, one per second of real time, so a stopped game clock does not hold
// them back. With two interstitial units, one rewarded and one rewarded interstitial, the requests
// go out at about 1, 2, 3 and 4 seconds. Banners are not part of this: they are requested when
// first shown.
engine::Sequence AdmobManager::InitiliazeAdUnits() {
  for (std::int32_t i = 0; i < _InterstitialAdUnit.Length(); ++i) {
    co_await engine::WaitRealSeconds{1.0};
    RequestAndLoadInterstitialAd(i);
  }
  for (std::int32_t i = 0; i < _RewardedAdUnit.Length(); ++i) {
    co_await engine::WaitRealSeconds{1.0};
    RequestAndLoadRewardedAd(i);
  }
  for (std::int32_t i = 0; i < _RewardedInterstitalAdUnit.Length(); ++i) {
    co_await engine::WaitRealSeconds{1.0};
    RequestAndLoadRewarded_InterstitalAd(i);
  }
  co_await engine::NextFrame{};
}

// ---------------------------------------------------------------- banners

void AdmobManager::Start_Banner() {
  if (_TestMode)
    InitializeTestBannerAdIds();
  else
    InitializeRealBannerAdIds();
  // Sized from the same unit array as the ids, so one range check on the views also covers the ids
  // and the flags.
  InitializeBannerViews();
}

void AdmobManager::InitializeTestBannerAdIds() {
  _BannerAdId = engine::Array<std::string>(_BannerAdUnit.size(), kTestBannerId);
}

void AdmobManager::InitializeRealBannerAdIds() { _BannerAdId = RealIds(_BannerAdUnit); }

void AdmobManager::InitializeBannerViews() {
  const std::size_t count = _BannerAdUnit.size();
  _bannerViews = engine::Array<std::shared_ptr<engine::BannerView>>(count);
  // Three flags per slot. Loaded: the slot's view has an ad. Showing: the slot is meant to be
  // visible, perhaps before its ad has arrived. ShowingForAllADs: the slot was hidden on behalf of
  // a full-screen ad and is to come back afterwards.
  _bannerLoaded = Flags(count, 0);
  _bannerShowing = Flags(count, 0);
  _bannerShowingForAllADs = Flags(count, 0);
}

// Guards the public banner calls, whose index comes from outside. A bad index is logged as an
// error and the call does nothing.
bool AdmobManager::BannerSlotExists(std::int32_t index) {
  if (InRange(index, _bannerViews.size())) return true;
  engine::Log::error(
      fmt::format("Banner slot {} does not exist: there are {} banner slots", index, _bannerViews.size()));
  return false;
}

// Expects an index that was already checked. Any earlier view is destroyed before the new one is
// made, so a slot never has two views on screen. Returns null, with the slot left empty, when the
// unit's size is unknown.
std::shared_ptr<engine::BannerView> AdmobManager::RequestBanner(std::int32_t index) {
  if (auto& old = _bannerViews[index]) {
    old->destroy();
    old.reset();
  }
  auto& unit = _BannerAdUnit[index];
  const auto& size = unit._AdSize();
  if (!size) {
    engine::Log::error(fmt::format("Banner slot {} has the unknown size code {}; no banner is requested",
                                   index, static_cast<std::int32_t>(unit.adSize)));
    return nullptr;
  }
  auto view = Sdk().create_banner_view(_BannerAdId[index], *size, unit._AdPosition);
  _bannerViews[index] = view;

  engine::AdRequest request = CreateAdRequest();
  // The extra names the edge the banner collapses towards, so it is set for Top and Bottom
  // exactly. A collapsible unit in another position, TopLeft for instance, gets no extra and is
  // requested as a plain banner.
  if (unit.adSize == _bannerAd::BannerAdSize::collapsible) {
    if (unit._AdPosition == engine::AdPosition::Top)
      request.extras[engine::AdRequest::kCollapsible] = "top";
    else if (unit._AdPosition == engine::AdPosition::Bottom)
      request.extras[engine::AdRequest::kCollapsible] = "bottom";
  }
  view->load(request);

  // Bound to the slot, not the view: a replaced view is destroyed and raises nothing more.
  engine::Handle<AdmobManager> self(this);
  view->on_loaded.subscribe([self, index] {
    if (self) self->OnBannerAdLoaded(index);
  });
  view->on_load_failed.subscribe([self, index](const engine::AdError& error) {
    if (self) self->OnBannerAdLoadFailed(error, index);
  });
  return view;
}

// Requests the ad on first use and reuses the loaded view later. Show, Hide, Show on a loaded slot
// makes one request and then calls show() on the same view.
void AdmobManager::Show_BannerAd(std::int32_t index) {
  if (lowRam) return;
  if (!BannerSlotExists(index)) return;
  // A repeated call ends here. Without it, a second Show before the ad has arrived would destroy
  // the view being loaded and start over.
  if (_bannerShowing[index]) return;
  // Set before the request, because OnBannerAdLoaded reads it to decide whether the arriving
  // banner may stay visible.
  _bannerShowing[index] = 1;
  if (!_bannerLoaded[index])
    _bannerViews[index] = RequestBanner(index);
  else if (_bannerViews[index])
    _bannerViews[index]->show();
}

// If the slot was hidden while its ad was loading, the flag is 0 by now and the view is hidden
// again as soon as it appears. The loaded flag stays 1, so the next Show_BannerAd needs no new
// request.
void AdmobManager::OnBannerAdLoaded(std::int32_t index) {
  _bannerLoaded[index] = 1;
  // A view shows itself when its ad arrives; the game may have hidden the slot meanwhile.
  if (!_bannerShowing[index]) Hide_BannerAd(index);

  const auto& view = _bannerViews[index];
  std::string response;
  float height = 0.0f;
  float width = 0.0f;
  // The slot can be without a view, and a view without response info. The status lines are written
  // all the same, with an empty response or zero sizes.
  if (view) {
    if (view->response_info()) response = view->response_info()->to_string();
    height = view->height_in_pixels();
    width = view->width_in_pixels();
  }
  PrintStatus("Banner view loaded an ad with response : " + response);
  PrintStatus(fmt::format("Ad Height: {}, width: {}", height, width));
}

void AdmobManager::OnBannerAdLoadFailed(const engine::AdError& error, std::int32_t index) {
  _bannerLoaded[index] = 0;
  PrintStatus("_bannerViews " + std::to_string(index) +
              " Banner ad failed to load with error: " + error.to_string());
}

// Keeps the view and the loaded flag, which is what makes a later show immediate. Destroy_BannerAd
// is the call that gives the view up.
void AdmobManager::Hide_BannerAd(std::int32_t index) {
  if (!BannerSlotExists(index)) return;
  _bannerShowing[index] = 0;
  if (_bannerViews[index]) _bannerViews[index]->hide();
}

void AdmobManager::Destroy_BannerAd(std::int32_t index) {
  if (!BannerSlotExists(index)) return;
  if (auto& view = _bannerViews[index]) {
    view->destroy();
    view.reset();
  }
  // All three flags go with the view. A loaded flag left at 1 would make the next Show_BannerAd
  // skip its request and find no view to show.
  _bannerLoaded[index] = 0;
  _bannerShowing[index] = 0;
  _bannerShowingForAllADs[index] = 0;
  PrintStatus("_Banner Destroy Called");
}

// Hides the visible slots that the given test picks and marks each for the return. With showing
// flags 1, 0, 1 and a test that accepts all, slots 0 and 2 are hidden and marked, while slot 1,
// which the game had hidden itself, stays unmarked. A second call finds nothing showing and leaves
// the marks as they are.
void AdmobManager::HideBannersForFullScreen(const std::function<bool(std::int32_t)>& which) {
  for (std::int32_t i = 0; i < _bannerViews.Length(); ++i) {
    if (!_bannerViews[i] || !_bannerShowing[i] || !which(i)) continue;
    _bannerViews[i]->hide();
    _bannerShowing[i] = 0;
    _bannerShowingForAllADs[i] = 1;
  }
}

// Brings back the marked slots and clears their marks, so a second call does nothing. Slots that
// were not visible before the full-screen ad stay hidden.
void AdmobManager::RestoreBannersAfterFullScreen() {
  for (std::int32_t i = 0; i < _bannerViews.Length(); ++i) {
    if (!_bannerViews[i] || !_bannerShowingForAllADs[i]) continue;
    _bannerViews[i]->show();
    _bannerShowing[i] = 1;
    _bannerShowingForAllADs[i] = 0;
  }
}

void AdmobManager::HideActiveBanners() {
  if (!HideBannerWhenShowingFullScreenAd) return;
  HideBannersForFullScreen([](std::int32_t) { return true; });
}

// Tests the same setting as HideActiveBanners, so the pair acts together or not at all.
void AdmobManager::ShowActiveBanners() {
  if (!HideBannerWhenShowingFullScreenAd) return;
  RestoreBannersAfterFullScreen();
}

void AdmobManager::HideActiveBannersForAppOpen() {
  // With the full-screen rule on, every banner is hidden already.
  if (HideBannerWhenShowingFullScreenAd || !HideTopBannersWhenShowingAppOpen) return;
  HideBannersForFullScreen([this](std::int32_t i) { return AtTop(_BannerAdUnit[i]._AdPosition); });
}

// The condition mirrors HideActiveBannersForAppOpen. Both rules use the same marks, and since this
// one gives way when the general rule is on, only one of them works with the marks under a given
// setting.
void AdmobManager::ShowActiveBannersForAppOpen() {
  if (HideBannerWhenShowingFullScreenAd || !HideTopBannersWhenShowingAppOpen) return;
  RestoreBannersAfterFullScreen();
}

// ---------------------------------------------------------------- full-screen: shared

void AdmobManager::LogPaidEvent(const std::optional<engine::AdValue>& value, const std::string& prefix,
                                const std::string& adUnitId) {
  // The SDK hands the value over as an optional; an empty one is reported as a status and produces
  // no analytics event.
  if (!value) {
    PrintStatus("AdValue is null in OnAdPaid callback.");
    return;
  }
  // The amount's lower 32 bits, read as a signed 32-bit integer.
  const auto amount = static_cast<std::int32_t>(static_cast<std::uint32_t>(value->value_micros));
  // Without a handler analytics cannot have started, and such events are dropped.
  if (!FirebaseAnalyticsHandler::Instance) return;
  FirebaseAnalyticsHandler::Instance->LogFirebaseEvent("adValue.CurrencyCode = " + value->currency_code,
                                                       ", adValue.Value = " + std::to_string(amount),
                                                       prefix + adUnitId);
}

namespace {

// A status text of one slot, and one of a slot and an SDK error.
using SlotText = std::string (*)(std::int32_t index);
using SlotErrorText = std::string (*)(std::int32_t index, const engine::AdError& error);

// One full-screen kind as the paths below see it: where its units, ids, ad objects and showing flag live, how
// the SDK loads it, and its own texts. A null text is not written. The kinds differ in their texts and in
// when a closed ad asks for the next one, and the description says so outright.
template <class AdType, class Unit>
struct FullScreenKind {
  using Ad = AdType;
  using LoadCall = void (engine::MobileAdsSdk::*)(const std::string&, const engine::AdRequest&,
                                                  engine::MobileAdsSdk::LoadCompletion<Ad>);

  // Pointers to members, not to data: the description belongs to no particular manager and is
  // applied to one with this->* or (*self).*. A new kind needs its own units, ids, slots and flag
  // in the manager, and one more description.
  engine::Array<Unit> AdmobManager::*units;
  engine::Array<std::string> AdmobManager::*ids;
  engine::Array<std::shared_ptr<Ad>> AdmobManager::*slots;
  bool AdmobManager::*showing;
  LoadCall load;
  const char* testId;
  const char* paidPrefix;
  // An ad that closed or failed to open asks for the next one before its kind stops showing and the closed
  // event is raised; otherwise after both. The new request empties the slot by the flag as it stands then.
  bool reloadsBeforeClosing;
  const char* unitsMissing;        // on a show or a destroy
  const char* unitsMissingOnLoad;  // on a load
  SlotText loadOutOfBound;
  SlotErrorText loadFailed;
  SlotText loadedNothing;
  const char* opened;
  SlotText closed;
  SlotErrorText failedToOpen;
};

// The load completion and the ad's handlers keep the address of the description and use it long
// after the call that passed it. That works because the descriptions are namespace constants; one
// built as a local variable would leave them with a dangling pointer. Interstitials are the kind
// that reloads before its flag is cleared.
constexpr FullScreenKind<engine::InterstitialAd, AdmobManager::_InterstitialAd> kInterstitial{
    .units = &AdmobManager::_InterstitialAdUnit,
    .ids = &AdmobManager::InterstitialAdId,
    .slots = &AdmobManager::_interstitialAd,
    .showing = &AdmobManager::isShowingInterstitial,
    .load = &engine::MobileAdsSdk::load_interstitial,
    .testId = kTestInterstitialId,
    .paidPrefix = ", Formate = Interstitial, Interstitial Ad Id = ",
    .reloadsBeforeClosing = true,
    .unitsMissing = "_InterstitialAdUnit is Null",
    .unitsMissingOnLoad = nullptr,
    .loadOutOfBound =
        [](std::int32_t index) { return "_interstitialAd " + std::to_string(index) + " is Out of bound"; },
    .loadFailed =
        [](std::int32_t index, const engine::AdError& error) {
          return "Interstitial ad " + std::to_string(index) +
                 " failed to load an ad with error : " + error.to_string();
        },
    .loadedNothing =
        [](std::int32_t index) {
          return "Unexpected error: Interstitial ad  " + std::to_string(index) +
                 " load event fired with null ad and null error.";
        },
    .opened = nullptr,
    .closed =
        [](std::int32_t index) {
          return "Interstitial ad " + std::to_string(index) + " full screen content closed. ";
        },
    .failedToOpen =
        [](std::int32_t index, const engine::AdError& error) {
          return "Interstitial ad " + std::to_string(index) +
                 " failed to open full screen content with error : " + error.to_string();
        },
};

constexpr FullScreenKind<engine::RewardedAd, AdmobManager::_RewardedAd> kRewarded{
    .units = &AdmobManager::_RewardedAdUnit,
    .ids = &AdmobManager::RewardedAdId,
    .slots = &AdmobManager::_rewardedAd,
    .showing = &AdmobManager::isShowingRewarded,
    .load = &engine::MobileAdsSdk::load_rewarded,
    .testId = kTestRewardedId,
    .paidPrefix = ", Formate = Rewarded video, Rewarded Ad Id = ",
    .reloadsBeforeClosing = false,
    .unitsMissing = "_RewardedAdUnit is Null",
    .unitsMissingOnLoad = "_RewardedAdUnit is Null",
    .loadOutOfBound =
        [](std::int32_t index) { return "Rewarded Ad " + std::to_string(index) + " is Out of bound"; },
    .loadFailed =
        [](std::int32_t, const engine::AdError& error) {
          return "Rewarded ad failed to load an ad with error : " + error.to_string();
        },
    .loadedNothing = [](std::int32_t) -> std::string {
      return "Unexpected error: Rewarded load event fired with null ad and null error.";
    },
    .opened = "Rewarded ad full screen content opened.",
    .closed = [](std::int32_t) -> std::string { return "Rewarded ad full screen content closed."; },
    .failedToOpen =
        [](std::int32_t, const engine::AdError& error) {
          return "Rewarded ad failed to open full screen content with error : " + error.to_string();
        },
};

// An out-of-range load is silent for this kind because loadOutOfBound is null. LoadFullScreen
// tests that pointer before calling it, but it calls loadFailed and loadedNothing without a test,
// so those two must be set in each description.
constexpr FullScreenKind<engine::RewardedInterstitialAd, AdmobManager::_RewardedInterstitalAd>
    kRewardedInterstitial{
        .units = &AdmobManager::_RewardedInterstitalAdUnit,
        .ids = &AdmobManager::RewardedInterstitialAdId,
        .slots = &AdmobManager::_rewardedInterstitialAd,
        .showing = &AdmobManager::isShowingRewardedInterstitial,
        .load = &engine::MobileAdsSdk::load_rewarded_interstitial,
        .testId = kTestRewardedInterstitialId,
        .paidPrefix = ", Formate = RewardedInterstitial, RewardedInterstitial Ad Id = ",
        .reloadsBeforeClosing = false,
        .unitsMissing = "_RewardedInterstitalAdUnit is Null",
        .unitsMissingOnLoad = "_RewardedInterstitalAdUnit is Null",
        .loadOutOfBound = nullptr,
        .loadFailed =
            [](std::int32_t, const engine::AdError& error) {
              return "RewardedInterstital ad failed to load with error: " + error.message;
            },
        .loadedNothing = [](std::int32_t) -> std::string { return "RewardedInterstital ad failed to load."; },
        .opened = "Rewarded interstitial ad full screen content opened.",
        .closed = [](std::int32_t) -> std::string {
          return "Rewarded interstitial ad full screen content closed.";
        },
        .failedToOpen =
            [](std::int32_t, const engine::AdError& error) {
              return "Rewarded interstitial ad failed to open full screen content with error : " +
                     error.to_string();
            },
    };

}  // namespace

template <class Kind>
void AdmobManager::StartFullScreen(const Kind& kind, void (AdmobManager::*testIds)(),
                                   void (AdmobManager::*realIds)()) {
  (this->*(_TestMode ? testIds : realIds))();
  // One empty slot per unit, the same length as the ids just filled, so a check against either
  // array is valid for both.
  this->*kind.slots = engine::Array<std::shared_ptr<typename Kind::Ad>>((this->*kind.units).size());
}

template <class Kind>
void AdmobManager::UseTestIds(const Kind& kind) {
  // All slots share the kind's one test unit; the number of slots still follows the scene's units,
  // so the same indexes work in test mode.
  this->*kind.ids = engine::Array<std::string>((this->*kind.units).size(), kind.testId);
}

template <class Kind>
void AdmobManager::UseRealIds(const Kind& kind) {
  this->*kind.ids = RealIds(this->*kind.units);
}

// The common gate for loading, showing and destroying a kind. The missing-units text is a
// parameter because a kind may report that on a show and stay silent on a load, as the
// interstitial does.
template <class Kind>
bool AdmobManager::FullScreenKindUsable(const Kind& kind, const char* unitsMissing) {
  if (lowRam) {
    PrintStatus(kLowRam);
    return false;
  }
  if ((this->*kind.units).empty()) {
    if (unitsMissing) PrintStatus(unitsMissing);
    return false;
  }
  return true;
}

// Adds the busy check to the common gate. Loading and destroying do not use it, so the next ad can
// be requested while one is on screen.
template <class Kind>
bool AdmobManager::FullScreenShowAllowed(const Kind& kind) {
  if (!FullScreenKindUsable(kind, kind.unitsMissing)) return false;
  if (AnyFullScreenAdShowing()) {
    PrintStatus(kBusy);
    return false;
  }
  return true;
}

// Empties the slot, sends the request and fills the slot again when the ad arrives. Until then, or
// after a failure, the slot is null and a show treats it as not ready. A failed load is not
// repeated here; the next show of that slot asks again.
template <class Kind>
void AdmobManager::LoadFullScreen(const Kind& kind, std::int32_t index) {
  if (!FullScreenKindUsable(kind, kind.unitsMissingOnLoad)) return;
  const auto& ids = this->*kind.ids;
  if (!InRange(index, ids.size())) {
    if (kind.loadOutOfBound) PrintStatus(kind.loadOutOfBound(index));
    return;
  }
  // Done before the request is sent, so the slot's previous ad is given up even if the new request
  // later fails.
  EmptySlot((this->*kind.slots)[index], this->*kind.showing);
  engine::Handle<AdmobManager> self(this);
  (Sdk().*kind.load)(
      ids[index], CreateAdRequest(),
      [self, k = &kind, index](std::shared_ptr<typename Kind::Ad> ad, std::optional<engine::AdError> error) {
        if (!self) return;
        // The error is tested before the ad, and a completion with neither is reported as its own
        // case. Past both checks the ad is known to be there and can be dereferenced.
        if (error) {
          PrintStatus(k->loadFailed(index, *error));
          return;
        }
        if (!ad) {
          PrintStatus(k->loadedNothing(index));
          return;
        }
        ((*self).*k->slots)[index] = ad;
        // Must happen before the ad can be shown. The closed and failed-to-open handlers are what
        // clear the showing flag and request the next ad.
        self->RegisterFullScreenHandlers(*k, *ad, index);
      });
}

// The index must already be in range and the show allowed. Returns true only when the ad was told
// to show; otherwise _failed has run and a new load was requested.
template <class Kind>
bool AdmobManager::ShowRewardedKind(const Kind& kind, std::int32_t index, const Callback& _reward,
                                    const Callback& _failed) {
  // A copy of the pointer, not a reference to the slot: the ad stays alive through this call even
  // if a callback causes the slot to be emptied.
  const auto ad = (this->*kind.slots)[index];
  if (!ad || !ad->can_show()) {
    if (_failed) _failed();
    LoadFullScreen(kind, index);
    return false;
  }
  // The reward callback is copied into the ad's own callback and runs when the SDK grants the
  // reward, which is later than, and separate from, the closed event.
  ad->show([_reward](const engine::Reward&) {
    if (_reward) _reward();
  });
  // Set here without waiting for the opened event, so a second show requested in between is
  // already refused as busy. It also comes before the raise, so the listeners see the kind as
  // showing.
  this->*kind.showing = true;
  Raise(FullScreenAd_Shown);
  return true;
}

// Leaves the slot empty and requests nothing new; the next show finds no ad and starts a load. An
// index out of range is ignored without a message.
template <class Kind>
void AdmobManager::DestroyFullScreen(const Kind& kind, std::int32_t index) {
  if (!FullScreenKindUsable(kind, kind.unitsMissing)) return;
  auto& slots = this->*kind.slots;
  if (!InRange(index, slots.size())) return;
  if (auto& ad = slots[index]) {
    ad->destroy();
    ad.reset();
  }
}

template <class Kind>
void AdmobManager::RegisterFullScreenHandlers(const Kind& kind, typename Kind::Ad& ad, std::int32_t index) {
  // The handlers live in the ad, so they hold the manager by handle and the ad not at all.
  engine::Handle<AdmobManager> self(this);
  const Kind* k = &kind;
  // The unit id is looked up when the payment is reported, by slot index, not stored with the ad.
  ad.on_paid.subscribe([self, k, index](const std::optional<engine::AdValue>& value) {
    if (self) self->LogPaidEvent(value, k->paidPrefix, ((*self).*k->ids)[index]);
  });
  ad.on_opened.subscribe([self, k] {
    if (!self) return;
    (*self).*k->showing = true;
    if (k->opened) PrintStatus(k->opened);
  });
  // Run with the manager still there, on a close and on a failure to open alike.
  const auto endShow = [self, k, index] {
    // The order decides what EmptySlot sees. An interstitial reloads with its flag still set, so
    // one that failed to open, and was never shown, is let go rather than destroyed inside its own
    // event. For the rewarded kinds the flag is already down at the reload. In both orders the
    // flag is cleared before the closed event is raised, so a listener can start another
    // full-screen ad without being refused as busy.
    if (k->reloadsBeforeClosing) self->LoadFullScreen(*k, index);
    (*self).*k->showing = false;
    Raise(self->FullScreenAd_Closed);
    if (!k->reloadsBeforeClosing) self->LoadFullScreen(*k, index);
  };
  ad.on_closed.subscribe([self, k, index, endShow] {
    // endShow uses the manager without a test of its own, so this check has to come first, here
    // and in the failure handler.
    if (!self) return;
    endShow();
    PrintStatus(k->closed(index));
  });
  ad.on_failed_to_open.subscribe([self, k, index, endShow](const engine::AdError& error) {
    if (!self) return;
    endShow();
    PrintStatus(k->failedToOpen(index, error));
  });
}

// ---------------------------------------------------------------- interstitial

void AdmobManager::Start_Interstitial() {
  // The two id methods are passed as pointers, and StartFullScreen calls the one that fits the
  // test mode setting before it sizes the slots.
  StartFullScreen(kInterstitial, &AdmobManager::InitializeTestInterstitialAdIds,
                  &AdmobManager::InitializeRealInterstitialAdIds);
}

void AdmobManager::InitializeTestInterstitialAdIds() { UseTestIds(kInterstitial); }

void AdmobManager::InitializeRealInterstitialAdIds() { UseRealIds(kInterstitial); }

void AdmobManager::RequestAndLoadInterstitialAd(std::int32_t index) { LoadFullScreen(kInterstitial, index); }

// Interstitials have no reward or failure callbacks, so a caller learns the outcome only from the
// shown and closed events or the status line.
void AdmobManager::ShowInterstitialAd(std::int32_t index) {
  if (!FullScreenShowAllowed(kInterstitial)) return;
  if (!InRange(index, InterstitialAdId.size())) {
    PrintStatus("Interstitial Ad " + std::to_string(index) + " is Out of bound");
    return;
  }
  const auto ad = _interstitialAd[index];
  // An empty slot and an ad that can no longer be shown are treated alike: a new one is requested
  // for a later call, and this call shows nothing.
  if (!ad || !ad->can_show()) {
    RequestAndLoadInterstitialAd(index);
    PrintStatus("Interstitial ad " + std::to_string(index) + " is not ready yet.");
    return;
  }
  // Follows the same steps as ShowRewardedKind: show, set the flag, then raise, so listeners find
  // the kind marked as showing.
  ad->show();
  isShowingInterstitial = true;
  Raise(FullScreenAd_Shown);
}

void AdmobManager::DestroyInterstitialAd(std::int32_t index) { DestroyFullScreen(kInterstitial, index); }

// ---------------------------------------------------------------- rewarded

void AdmobManager::Start_Rewarded() {
  StartFullScreen(kRewarded, &AdmobManager::InitializeTestRewardedAdIds,
                  &AdmobManager::InitializeRealRewardedAdIds);
}

void AdmobManager::InitializeTestRewardedAdIds() { UseTestIds(kRewarded); }

void AdmobManager::InitializeRealRewardedAdIds() { UseRealIds(kRewarded); }

void AdmobManager::RequestAndLoadRewardedAd(std::int32_t index) { LoadFullScreen(kRewarded, index); }

void AdmobManager::ShowRewardedAd(std::int32_t index, Callback _reward, Callback _failed) {
  if (!FullScreenShowAllowed(kRewarded)) return;
  // No load is requested here, since an index out of range has no slot to fill. For a valid index
  // whose ad is not ready, ShowRewardedKind does both: it runs _failed and requests a load.
  if (!InRange(index, _rewardedAd.size())) {
    if (_failed) _failed();
    return;
  }
  ShowRewardedKind(kRewarded, index, _reward, _failed);
}

void AdmobManager::DestroyRewardedlAd(std::int32_t index) { DestroyFullScreen(kRewarded, index); }

// ---------------------------------------------------------------- rewarded interstitial

void AdmobManager::Start_RewardedInterstitial() {
  StartFullScreen(kRewardedInterstitial, &AdmobManager::InitializeTestRewardedInterstitialAdIds,
                  &AdmobManager::InitializeRealRewardedInterstitialAdIds);
}

void AdmobManager::InitializeTestRewardedInterstitialAdIds() { UseTestIds(kRewardedInterstitial); }

void AdmobManager::InitializeRealRewardedInterstitialAdIds() { UseRealIds(kRewardedInterstitial); }

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(std::int32_t index) {
  LoadFullScreen(kRewardedInterstitial, index);
}

void AdmobManager::ShowRewardedInterstitalAd(std::int32_t index, Callback _reward, Callback _failed) {
  if (!FullScreenShowAllowed(kRewardedInterstitial)) return;
  if (!InRange(index, _rewardedInterstitialAd.size())) {
    if (_failed) _failed();
    RequestAndLoadRewarded_InterstitalAd(index);
    PrintStatus("Rewarded_Interstitalad is not ready yet, failed.");
    return;
  }
  // The show event below is logged only for an ad that was really told to show; a refused one has
  // already run _failed and asked for a load.
  if (!ShowRewardedKind(kRewardedInterstitial, index, _reward, _failed)) return;
  if (FirebaseAnalyticsHandler::Instance) {
    FirebaseAnalyticsHandler::Instance->LogFirebaseEvent(
        "Ad Action = Show", ", Ad Type = Banner ",
        ", RewardedInterstitial Ad Id = " + RewardedInterstitialAdId[index]);
  }
}

void AdmobManager::DestroyRewarded_InterstitalAd(std::int32_t index) {
  DestroyFullScreen(kRewardedInterstitial, index);
}

// ---------------------------------------------------------------- app-open

void AdmobManager::Start_AppOpen() {
  if (_TestMode)
    InitializeTestAppOpenAdId();
  else
    InitializeRealAppOpenAdId();
  LoadAppOpenAd();
}

void AdmobManager::InitializeTestAppOpenAdId() { _AppOpenAdId = kTestAppOpenId; }

void AdmobManager::InitializeRealAppOpenAdId() { _AppOpenAdId = Trimmed(_AppOpenAdUnit.ANDROID); }

// Checked on loading and on showing alike. Turning CanShowAppOpen off therefore stops new requests
// and also keeps an ad that is already loaded from being shown.
bool AdmobManager::AppOpenAllowed() {
  if (lowRam) {
    PrintStatus(kLowRam);
    return false;
  }
  if (!CanShowAppOpen) {
    PrintStatus("CanShowAppOpen =false");
    return false;
  }
  return true;
}

// Unlike the indexed kinds, this keeps the ad it holds until a new one arrives. A failed request
// leaves the old ad and its expiry time untouched.
void AdmobManager::LoadAppOpenAd() {
  PrintStatus("Loading app open ad.");
  if (!AppOpenAllowed()) return;
  engine::Handle<AdmobManager> self(this);
  Sdk().load_app_open(
      _AppOpenAdId, CreateAdRequest(),
      [self](std::shared_ptr<engine::AppOpenAd> ad, std::optional<engine::AdError> error) {
        if (!self) return;
        if (error) {
          PrintStatus("App open ad failed to load an ad with error : " + error->to_string());
          return;
        }
        if (!ad) {
          PrintStatus("Unexpected error: App open ad load event fired with  null ad and null error.");
          return;
        }
        PrintStatus("App open ad loaded ");
        self->_appOpenAd = ad;
        // Counted from the arrival of the ad, not from the request: an ad that arrives at 10:00
        // expires at 10:00 plus TIMEOUT. It is set before the start-up show below, which compares
        // it with the current time.
        self->_expireTime = self->Sdk().local_time() + self->TIMEOUT;
        self->RegisterEventHandlers(*ad);
        // Only the first ad to arrive, and only while the loading scene is still up.
        if (self->CanShowAppOpenAtStartup && self->engine().active_scene_index() == 0)
          self->ShowAppOpenAdIfAvailable();
        // Cleared by the first ad to arrive, whether or not it was shown. Failed loads return
        // earlier and leave the chance open for the next one.
        self->CanShowAppOpenAtStartup = false;
      });
}

// Tries to show the ad that is held, after checking in turn for removed ads, low memory or a
// switched-off app-open, another full-screen ad, and expiry. It is called when the app returns to
// the foreground and once for the first ad at start-up.
void AdmobManager::ShowAppOpenAdIfAvailable() {
  const auto& facade = AdsController::Instance;
  if (facade && facade->_adsRemoved) {
    PrintStatus("Ads Removed Through RemoveAds Function");
    return;
  }
  if (!AppOpenAllowed()) return;
  // A return to the foreground can happen while another kind's ad is up, and this keeps the
  // app-open ad from covering it.
  if (AnyFullScreenAdShowing()) {
    PrintStatus(kBusy);
    return;
  }
  const LocalTime now = Sdk().local_time();
  if (now > _expireTime) {
    DestroyAppOpenAd();
    PrintStatus("DateTime.Now > _expireTime ");
    return;
  }
  // Held by a copy, so the ad outlives this call even if a listener or handler replaces _appOpenAd
  // meanwhile.
  const auto ad = _appOpenAd;
  if (ad && ad->can_show() && now < _expireTime) {
    // The backdrop and the flag are in place before the listeners run and the ad opens. If it then
    // fails to open, the failure handler takes both back and restores the banners.
    SetBackdropActive(true);
    isShowingAppopen = true;
    Raise(FullScreenAd_Shown);
    ad->show();
    HideActiveBannersForAppOpen();
    PrintStatus("Showing app open ad.");
    return;
  }
  // Reached when no ad is held, when the ad cannot be shown, or at the very moment of expiry. The
  // requested ad is for a later call: it does not show itself on arrival, apart from the start-up
  // case in LoadAppOpenAd.
  isShowingAppopen = false;
  LoadAppOpenAd();
  PrintStatus("App open ad is not ready yet.");
}

void AdmobManager::DestroyAppOpenAd() {
  if (lowRam) {
    PrintStatus(kLowRam);
    return;
  }
  // Nothing held is a normal case and ends quietly, so the method can be called repeatedly.
  if (!_appOpenAd) return;
  PrintStatus("Destroying app open ad.");
  _appOpenAd->destroy();
  _appOpenAd.reset();
}

void AdmobManager::OnAppStateChanged(engine::AppState state) {
  if (lowRam) {
    PrintStatus(kLowRam);
    return;
  }
  PrintStatus("App State changed to : " + std::string(engine::name(state)));
  // firstrun is true once an earlier state change has been seen. Starting from false, the first
  // Foreground event only sets it; after a following Background, the next Foreground tries to show
  // the ad. This keeps the event from the app's own launch from triggering a show.
  if (state == engine::AppState::Foreground && firstrun)
    ShowAppOpenAdIfAvailable();
  else
    firstrun = true;
}

void AdmobManager::SetBackdropActive(bool active) {
  // The backdrop belongs to the facade and is optional. Without a facade or an image nothing
  // happens, and the ad runs without a backdrop.
  const auto& facade = AdsController::Instance;
  if (facade && facade->BlackBackgroundImage) facade->BlackBackgroundImage->set_active(active);
}

// The app-open counterpart of RegisterFullScreenHandlers, separate because there is a single unit
// without an index and because the backdrop and the top banners have to be restored too.
void AdmobManager::RegisterEventHandlers(engine::AppOpenAd& ad) {
  engine::Handle<AdmobManager> self(this);
  ad.on_paid.subscribe([self](const std::optional<engine::AdValue>& value) {
    if (self) self->LogPaidEvent(value, kAppOpenPaidPrefix, self->_AppOpenAdId);
  });
  ad.on_opened.subscribe([self] {
    if (!self) return;
    // Both were already set by ShowAppOpenAdIfAvailable; repeating them does no harm and keeps the
    // state in step with what the SDK reports.
    self->isShowingAppopen = true;
    self->SetBackdropActive(true);
    PrintStatus("App open ad full screen content opened.");
  });
  ad.on_closed.subscribe([self] {
    if (!self) return;
    // Cleared before the raise, so that listeners no longer find a full-screen ad showing. The
    // banners return only after the listeners have run, and the next ad is requested last.
    self->isShowingAppopen = false;
    self->SetBackdropActive(false);
    Raise(self->FullScreenAd_Closed);
    self->ShowActiveBannersForAppOpen();
    self->LoadAppOpenAd();
    PrintStatus("App open ad full screen content closed.");
  });
  ad.on_failed_to_open.subscribe([self](const engine::AdError& error) {
    if (!self) return;
    // Undoes the same things as a normal close, because the flag, the backdrop and the hidden
    // banners were set up before it was known whether the ad would open. Listeners that got the
    // shown event get the closed event here too.
    self->isShowingAppopen = false;
    Raise(self->FullScreenAd_Closed);
    self->ShowActiveBannersForAppOpen();
    self->LoadAppOpenAd();
    self->SetBackdropActive(false);
    PrintStatus("App open ad failed to open full screen content with error : " + error.to_string());
  });
}
