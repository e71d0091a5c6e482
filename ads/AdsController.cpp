/*
 * Gives the game one set of show, hide and destroy calls per ad network and sends those of the
 * first network to the AdmobManager, which holds the ads. The second and third networks' calls end
 * at most in a status line. Calls named All walk the priority list until one network shows an ad,
 * and calls named Loading first run a countdown panel while an ad loads. The stored removed-ads
 * flag stops banners and interstitials at the outer show calls, while rewarded kinds pass without
 * that check. Manager start-up must come before the other calls, because it fills the slot arrays
 * they read.
 */
#include "ads/AdsController.h"

#include "ads/AdsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "services/StatusLine.h"

// Claimed by the first facade whose on_create runs. The status line switch reads it on each query,
// so it also decides whether other classes' status lines appear.
engine::Handle<AdsController> AdsController::Instance;

namespace {

constexpr const char* kAdsRemovedLine = "Ads Removed Through RemoveAds Function";
constexpr const char* kMaxRemovedLine = "Max SDK is removed from project, Please Add";

// Callers may leave a callback out, which arrives here as an empty function. Calling an empty
// std::function throws, hence the test.
void Run(const AdsController::Callback& callback) {
  if (callback) callback();
}

// The id of `index` exists and names a unit.
template <class Ids>
bool HasId(const Ids& ids, std::int32_t index) {
  // The range tests must stand before the element access, since && stops at the first false. With
  // three ids, index 3 fails the second test and ids[3] is never read; index -1 fails the first.
  return index >= 0 && index < static_cast<std::int32_t>(ids.size()) && !ids[index].empty();
}

}  // namespace

// ------------------------------------------------------------------------------------------------ lifecycle

void AdsController::on_create() {
  if (!Instance) {
    Instance = this;
    if (object().parent() == nullptr) object().keep_alive();
  } else {
    // The duplicate goes at the end of the frame; until then it still starts its own manager below.
    engine().destroy(object());
  }
  // Reads the live instance each time, so status lines go quiet again once the facade is destroyed.
  StatusLine::SetSwitch([] { return Instance && Instance->DebugMode; });

  // Has to be written before StartFunctions, which chooses between sample and real ad units by it.
  // A value set afterwards would come too late for the ids already picked.
  _admobManager->_TestMode = TestMode;
  _admobManager->StartFunctions();

  auto& store = engine::PreferenceStore::current();
  // The first launch finds no key and writes 0, so later launches take the reading branch. Only a
  // stored 1 counts as removed: RemoveAds writes exactly that, and any other number reads as not
  // removed.
  if (store.has_key(AdsKeys::kAdsRemoved)) {
    _adsRemoved = store.get_int(AdsKeys::kAdsRemoved, 0) == 1;
  } else {
    store.set_int(AdsKeys::kAdsRemoved, 0);
    _adsRemoved = false;
  }
}

void AdsController::on_enable() {
  if (!_admobManager) return;
  // Each enable adds the pair once more; the hooks are safe to run twice. They hold a handle, so a facade
  // destroyed before its manager leaves nothing dangling behind.
  _admobManager->FullScreenAd_Shown.push_back(Reporter(&AdsController::HideActiveBanners_All));
  // The two hooks form a pair around each full-screen ad: Shown hides the banners and raises the
  // backdrop, Closed undoes both. Register or drop them together, or banners stay hidden after an
  // ad.
  _admobManager->FullScreenAd_Closed.push_back(Reporter(&AdsController::ShowActiveBanners_All));
}

// Keeps the countdown panel out of sight until RunCountdown switches it on.
void AdsController::on_first_frame() { _LoadingAdStuff._Timer_Panel->set_active(false); }

// ------------------------------------------------------------------------------------------------ shared

void AdsController::PrintStatus(const std::string& _string, bool /*errorLog*/) {
  // Tests this facade's own DebugMode rather than the shared switch. The second argument changes
  // nothing, so lines meant as errors go to the debug log as well.
  if (DebugMode) engine::Log::debug(_string);
}

// Returns true when the caller must stop, with the reason already logged. Show calls for banners
// and interstitials start with it; hide and destroy calls leave it out, so that banners already on
// screen can still be taken down.
bool AdsController::AdsRemovedCheck() {
  if (!_adsRemoved) return false;
  PrintStatus(kAdsRemovedLine);
  return true;
}

// Hands its argument back, so a caller can log and leave in a single condition. An empty unit
// array means the kind has no slots at all, and no index into its other arrays would be valid.
bool AdsController::UnitsMissing(bool empty, const char* line) {
  if (empty) PrintStatus(line);
  return empty;
}

// Tries the networks in list order and stops at the first success. For a list of another network
// followed by AdMob, the first entry logs an error, the second calls tryAdmob, and a true result
// ends the walk. An empty list shows nothing. tryAdmob must return true only when it has handed an
// ad over, since false lets the walk go on.
void AdsController::ShowByPriority(const std::function<bool()>& tryAdmob) {
  bool shown = false;
  for (const AdNetwork network : adPriority) {
    if (shown) break;
    if (network != AdNetwork::AdMob) {
      engine::Log::error("No Ad Network is available");
      continue;
    }
    shown = tryAdmob();
  }
}

// Turns a member function into a callback that can outlive the facade: the handle is tested at
// call time, and the call is dropped when the facade is gone. The inner parentheses are needed
// because ->* binds more loosely than the call.
AdsController::Callback AdsController::Reporter(void (AdsController::*report)()) {
  return [self = engine::Handle<AdsController>(this), report] {
    if (self) (self.get()->*report)();
  };
}

// ------------------------------------------------------------------------------------------------ first
// network

void AdsController::ShowBannerAd_Admob(std::int32_t index) {
  if (AdsRemovedCheck()) return;
  ShowBanner_Admob(index);
}

void AdsController::HideBannerAd_Admob(std::int32_t index) { HideBanner_Admob(index); }

void AdsController::HideAllBanners_Admob() {
  // Runs over the unit array because its length is the number of banner slots: three units mean
  // slots 0, 1 and 2. A removed-ads check must not be added here, since RemoveAds sets the flag
  // before it calls this.
  for (std::int32_t i = 0; i < _admobManager->_BannerAdUnit.Length(); ++i) _admobManager->Hide_BannerAd(i);
}

void AdsController::DestroyBannerAd_Admob(std::int32_t index) { DestroyBanner_Admob(index); }

// The calls without an index use slot 0. Other slots are reached through the forms that take one.
void AdsController::ShowInterstitialAd_Admob() {
  if (AdsRemovedCheck()) return;
  ShowInterstitial_Admob(0);
}

void AdsController::ShowInterstitialAd_Loading_Admob() {
  if (AdsRemovedCheck()) return;
  ShowInterstitial_Loading_Admob(0);
}

void AdsController::ShowRewardedAd_Admob(Callback _reward) {
  // The nullptr becomes an empty failure callback. Rewarded ads skip the removed-ads check on
  // purpose of the flow: a player who removed ads can still reach them.
  ShowRewardedAd_Admob(0, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Admob(Callback _reward, Callback _failed) {
  ShowRewardedAd_Admob(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedAd_Loading_Admob(Callback _reward) {
  ShowRewarded_Loading_Admob(0, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Loading_Admob(Callback _reward, Callback _failed) {
  ShowRewarded_Loading_Admob(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedInterstitialAd_Admob(Callback _reward) {
  ShowRewardedInterstitialAd_Admob(0, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedInterstitialAd_Admob(Callback _reward, Callback _failed) {
  ShowRewardedInterstitialAd_Admob(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(Callback _reward) {
  ShowRewardedInterstitial_Loading_Admob(0, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(Callback _reward, Callback _failed) {
  ShowRewardedInterstitial_Loading_Admob(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowBanner_Admob(std::int32_t index) { _admobManager->Show_BannerAd(index); }

void AdsController::HideBanner_Admob(std::int32_t index) { _admobManager->Hide_BannerAd(index); }

void AdsController::DestroyBanner_Admob(std::int32_t index) { _admobManager->Destroy_BannerAd(index); }

void AdsController::ShowInterstitial_Admob(std::int32_t index) {
  AdmobManager& manager = *_admobManager;
  // Leaves before any slot array is touched when the kind has no units.
  if (UnitsMissing(manager._InterstitialAdUnit.empty(), "_InterstitialAdUnit is Null")) return;
  if (ReadyToShow(manager._interstitialAd, index)) {
    manager.ShowInterstitialAd(index);
  } else {
    // Nothing is shown now; a later call finds the loaded ad.
    manager.RequestAndLoadInterstitialAd(index);
  }
}

// Prefers the rewarded ad and falls back to the rewarded interstitial with the same index, so slot
// 1 can only be replaced by slot 1 of the other kind. The callbacks are moved in just one branch,
// which keeps them whole for whichever branch runs.
void AdsController::ShowRewardedAd_Admob(std::int32_t index, Callback _reward, Callback _failed) {
  AdmobManager& manager = *_admobManager;
  if (UnitsMissing(manager._RewardedAdUnit.empty(), "_RewardedAdUnit is Null")) return;
  if (ReadyToShow(manager._rewardedAd, index)) {
    manager.ShowRewardedAd(index, std::move(_reward), std::move(_failed));
  } else if (!manager._RewardedInterstitalAdUnit.empty() &&
             ReadyToShow(manager._rewardedInterstitialAd, index)) {
    // The rewarded interstitial stands in; a rewarded ad is fetched for next time.
    manager.RequestAndLoadRewardedAd(index);
    manager.ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
  } else {
    Run(_failed);
    manager.RequestAndLoadRewarded_InterstitalAd(index);
  }
}

void AdsController::ShowRewardedInterstitialAd_Admob(std::int32_t index, Callback _reward, Callback _failed) {
  AdmobManager& manager = *_admobManager;
  if (ReadyToShow(manager._rewardedInterstitialAd, index)) {
    manager.ShowRewardedInterstitalAd(index, std::move(_reward), std::move(_failed));
  } else {
    // The caller learns at once that this call shows nothing; the load that follows serves a later
    // call and does not bring this one back.
    Run(_failed);
    manager.RequestAndLoadRewarded_InterstitalAd(index);
  }
}

// ------------------------------------------------------------------------------------------------ second
// network

void AdsController::ShowBannerAd_Max(std::int32_t index) {
  if (AdsRemovedCheck()) return;
  ShowBanner_Max(index);
}

void AdsController::HideBannerAd_Max(std::int32_t index) { HideBanner_Max(index); }

void AdsController::HideAllBanners_Max() { PrintStatus(kMaxRemovedLine); }

void AdsController::ShowInterstitialAd_Max() {
  if (AdsRemovedCheck()) return;
  // The int argument picks the overload that takes a slot. Without it the call would resolve to
  // this same function and recurse without end.
  ShowInterstitialAd_Max(0);
}

void AdsController::ShowInterstitialAd_Loading_Max() {
  if (AdsRemovedCheck()) return;
  ShowInterstitialAd_Loading_Max(0);
}

void AdsController::ShowRewardedAd_Max(Callback _reward) {
  ShowRewardedAd_Max(0, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedAd_Max(Callback _reward, Callback _failed) {
  ShowRewardedAd_Max(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedAd_Loading_Max(Callback _reward, Callback _failed) {
  ShowRewardedAd_Loading_Max(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedAd_Loading_Max(std::int32_t, Callback, Callback) {
  PrintStatus(kMaxRemovedLine);
}

void AdsController::ShowRewardedInterstitialAd_Max(Callback _reward) {
  ShowRewardedInterstitialAd_Max(0, std::move(_reward), nullptr);
}

void AdsController::ShowRewardedInterstitialAd_Max(Callback _reward, Callback _failed) {
  ShowRewardedInterstitialAd_Max(0, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedInterstitialAd_Max(std::int32_t, Callback, Callback) {
  PrintStatus(kMaxRemovedLine);
}

void AdsController::ShowRewardedInterstitialAd_Loading_Max(std::int32_t, Callback, Callback) {
  PrintStatus(kMaxRemovedLine);
}

void AdsController::ShowDebugger_Max() {}

void AdsController::ShowBanner_Max(std::int32_t) { PrintStatus(kMaxRemovedLine); }

void AdsController::HideBanner_Max(std::int32_t) { PrintStatus(kMaxRemovedLine); }

void AdsController::DestroyBanner_Max(std::int32_t) { PrintStatus(kMaxRemovedLine); }

void AdsController::ShowInterstitialAd_Max(std::int32_t) { PrintStatus(kMaxRemovedLine); }

void AdsController::ShowInterstitialAd_Loading_Max(std::int32_t) { PrintStatus(kMaxRemovedLine); }

void AdsController::ShowRewardedAd_Max(std::int32_t, Callback, Callback) { PrintStatus(kMaxRemovedLine); }

// ------------------------------------------------------------------------------------------------ third
// network

void AdsController::ShowBannerAd_KestrelAds(std::int32_t) { AdsRemovedCheck(); }

void AdsController::HideBannerAd_KestrelAds(std::int32_t) {}

void AdsController::HideAllBanners_KestrelAds() {}

void AdsController::DestroyBannerAd_KestrelAds(std::int32_t) {}

// The result is dropped on purpose of the call: it is made only for the status line written when
// ads are removed.
void AdsController::ShowInterstitialAd_KestrelAds() { AdsRemovedCheck(); }

void AdsController::ShowInterstitialAd_Loading_KestrelAds() { AdsRemovedCheck(); }

void AdsController::ShowRewardedAd_KestrelAds(Callback) {}

void AdsController::ShowRewardedAd_KestrelAds(Callback, Callback) {}

void AdsController::ShowRewardedAd_Loading_KestrelAds(Callback, Callback) {}

// ------------------------------------------------------------------------------------------------ every
// network

void AdsController::ShowInterstitialAd_All() {
  if (AdsRemovedCheck()) return;
  ShowByPriority([this] {
    // A slot that is not ready yields false and starts no load, unlike ShowInterstitial_Admob,
    // which requests an ad in that case. Loading for the All path is done by the countdown form.
    if (!_admobManager || !ReadyToShow(_admobManager->_interstitialAd, 0)) return false;
    ShowInterstitialAd_Admob();
    return true;
  });
}

void AdsController::ShowInterstitialAd_Loading_All() {
  if (AdsRemovedCheck()) return;
  // The flag is tested again when the count ends, because the sequence finishes through
  // ShowInterstitialAd_All. Ads removed during the countdown therefore still stop the
  // interstitial.
  start_sequence(CountdownInterstitial_All(), "CountdownInterstitial_All");
}

void AdsController::ShowRewardedAd_All(Callback reward, Callback failed) {
  // Capturing by reference is enough, as ShowByPriority runs the lambda only before it returns.
  // The callbacks are copied onward, so the originals stay intact for the whole walk.
  ShowByPriority([&] {
    if (!_admobManager) return false;
    if (ReadyToShow(_admobManager->_rewardedAd, 0)) {
      ShowRewardedAd_Admob(0, reward, failed);
      return true;
    }
    // Second choice, reached only when slot 0 of the rewarded kind is not ready.
    if (ReadyToShow(_admobManager->_rewardedInterstitialAd, 0)) {
      ShowRewardedInterstitialAd_Admob(0, reward, failed);
      return true;
    }
    return false;
  });
}

void AdsController::ShowRewardedAd_Loading_All(Callback _reward, Callback _failed) {
  start_sequence(CountdownRewarded_All(std::move(_reward), std::move(_failed)), "CountdownRewarded_All");
}

void AdsController::ShowRewardedInterstitialAd_All(Callback reward, Callback failed) {
  ShowByPriority([&] {
    if (!_admobManager || !ReadyToShow(_admobManager->_rewardedInterstitialAd, 0)) return false;
    ShowRewardedInterstitialAd_Admob(0, reward, failed);
    return true;
  });
}

void AdsController::ShowRewardedInterstitialAd_Loading_All(Callback _reward, Callback _failed) {
  start_sequence(CountdownRewardedInterstitial_All(std::move(_reward), std::move(_failed)),
                 "CountdownRewardedInterstitial_All");
}

void AdsController::HideAllBanners_ALL() {
  if (_admobManager) HideAllBanners_Admob();
}

void AdsController::RemoveAds() {
  auto& store = engine::PreferenceStore::current();
  store.set_int(AdsKeys::kAdsRemoved, 1);
  // The player usually paid for this: made durable at once rather than at the next pause or scene load.
  store.flush();
  // Set after the store has been flushed and before the banners are hidden. From here on the outer
  // show calls for banners and interstitials refuse, so a hidden banner is not brought back
  // through them.
  _adsRemoved = true;
  HideAllBanners_ALL();
}

// ------------------------------------------------------------------------------------------------
// full-screen hooks

void AdsController::HideActiveBanners_All() {
  // Banners go first and the backdrop comes up after them; ShowActiveBanners_All works in the
  // opposite order. Both parts are optional, so a scene without a manager or a backdrop image runs
  // the rest.
  if (_admobManager) _admobManager->HideActiveBanners();
  if (BlackBackgroundImage) BlackBackgroundImage->set_active(true);
}

void AdsController::ShowActiveBanners_All() {
  if (BlackBackgroundImage) BlackBackgroundImage->set_active(false);
  if (_admobManager) _admobManager->ShowActiveBanners();
}

// ------------------------------------------------------------------------------------------------ test hooks

void AdsController::Test_ShowReward_Admob() {
  // The test hooks take the same path as the game, with a reward that only writes a status line.
  // With DebugMode off nothing is written when the reward arrives.
  ShowRewardedAd_Admob(0, Reporter(&AdsController::Test_Reward), nullptr);
}

void AdsController::Test_ShowRewardLoading_Admob() {
  ShowRewarded_Loading_Admob(0, Reporter(&AdsController::Test_Reward), nullptr);
}

void AdsController::Test_ShowRewardInter_Admob() {
  ShowRewardedInterstitialAd_Admob(0, Reporter(&AdsController::Test_Reward), nullptr);
}

void AdsController::Test_ShowRewardInterLoading_Admob() {
  ShowRewardedInterstitial_Loading_Admob(0, Reporter(&AdsController::Test_Reward), nullptr);
}

void AdsController::Test_ShowReward_Max() {
  ShowRewardedAd_Max(0, Reporter(&AdsController::Test_Reward_Max), nullptr);
}

void AdsController::Test_ShowRewardedAd_Loading_Max() {
  ShowRewardedAd_Loading_Max(0, Reporter(&AdsController::Test_Reward_Max), nullptr);
}

void AdsController::Test_ShowRewardedInsterstitialAd_Max() {
  ShowRewardedInterstitialAd_Max(0, Reporter(&AdsController::Test_Reward_Max), nullptr);
}

// The third network has nothing to call: the reward is built and never handed on, so it never runs.
void AdsController::Test_ShowReward_KestrelAds() {
  [[maybe_unused]] const Callback reward = Reporter(&AdsController::Test_Reward_KestrelAds);
}

void AdsController::Test_ShowRewardedAd_Loading_KestrelAds() {
  [[maybe_unused]] const Callback reward = Reporter(&AdsController::Test_Reward_KestrelAds);
}

void AdsController::Test_ShowReward_All() {
  ShowRewardedAd_All(Reporter(&AdsController::Test_Reward_All), nullptr);
}

void AdsController::Test_ShowRewardedAd_Loading_All() {
  start_sequence(CountdownRewarded_All(Reporter(&AdsController::Test_Reward_All), nullptr),
                 "CountdownRewarded_All");
}

void AdsController::Test_ShowRewardedInsterstitialAd_All() {
  ShowRewardedInterstitialAd_All(Reporter(&AdsController::Test_Reward_All), nullptr);
}

void AdsController::Test_Reward() { PrintStatus("Reward Given"); }

void AdsController::Test_Reward_Max() { PrintStatus("Reward Given Max"); }

void AdsController::Test_Reward_KestrelAds() { PrintStatus("Reward Given KestrelAds"); }

void AdsController::Test_Reward_All() { PrintStatus("Reward Given All"); }

void AdsController::scenechange() { engine().load_scene(1); }

// ------------------------------------------------------------------------------------------------ countdowns

void AdsController::ShowInterstitial_Loading_Admob(std::int32_t index) {
  // Tested before the sequence starts, so a kind without slots never raises the panel or changes
  // the time scale.
  if (UnitsMissing(_admobManager->_InterstitialAdUnit.empty(), "_InterstitialAdUnit is Null")) return;
  start_sequence(Countdown_Admob(index), "Countdown_Admob");
}

void AdsController::ShowRewarded_Loading_Admob(std::int32_t index, Callback _reward, Callback _failed) {
  // Only the rewarded units are tested, although the countdown may also load a rewarded
  // interstitial. ShowRewardedAd_Admob, which ends the countdown, makes the same test.
  if (UnitsMissing(_admobManager->_RewardedAdUnit.empty(), "_RewardedAdUnit is Null")) return;
  start_sequence(Countdown_Admob(index, std::move(_reward), std::move(_failed)), "Countdown_Admob");
}

void AdsController::ShowRewardedInterstitial_Loading_Admob(std::int32_t index, Callback _reward,
                                                           Callback _failed) {
  if (UnitsMissing(_admobManager->_RewardedInterstitalAdUnit.empty(), "_RewardedInterstitalAdUnit is Null"))
    return;
  start_sequence(Countdown_Admob_RewardedInterstitial(index, std::move(_reward), std::move(_failed)),
                 "Countdown_Admob_RewardedInterstitial");
}

// The steps every countdown shares. `request` asks for the awaited ad, `arrived` says whether it is in its
// slot, `finish` tries to show it. The count is whole seconds of real time, so it runs on while the game
// stands still. A slot form (`restoresPause`) leaves a game that was paused before paused; the others always
// end at time scale 1.
engine::Sequence AdsController::RunCountdown(bool restoresPause, Callback request,
                                             std::function<bool()> arrived, Callback finish) {
  auto& stuff = _LoadingAdStuff;
  stuff._Timer_Panel->set_active(true);
  stuff._BackGround->set_active(stuff.ShowBackground);
  // Must be read before the next line overwrites it; the end of the count needs to know whether
  // the game stood at 0.
  const float timeScaleBefore = engine::Time::time_scale();
  engine::Time::set_time_scale(stuff.PauseTimeScale ? 0.0f : 1.0f);
  request();

  // With a countdown time of 3 the display shows 3, 2 and 1 for one real second each, then finish
  // runs. A time of 0 or less skips the loop, and finish follows straight after the request.
  float count = static_cast<float>(stuff._CountdownTime);
  while (count > 0.0f) {
    stuff._CountdownDisplay->set_text(engine::TextFormat::whole(count));
    co_await engine::WaitRealSeconds{1.0};
    // Looked at only after a full second, so even an ad held from the start is shown one second
    // in. With ShowWhenLoaded off the whole count runs, whatever has arrived.
    if (stuff.ShowWhenLoaded && arrived()) {
      count = 0.0f;
    } else {
      count -= 1.0f;
    }
  }
  // The backdrop stays as the start left it.
  stuff._CountdownDisplay->set_text("0");
  stuff._Timer_Panel->set_active(false);
  // For a slot form with PauseTimeScale set, a scale of 0 from before stays 0. Any other earlier
  // scale ends at 1, so a game that ran at 0.5 continues at 1.
  if (!restoresPause || timeScaleBefore != 0.0f) engine::Time::set_time_scale(1.0f);

  // Runs last, with the panel down and the time scale settled, and also when the count ran out
  // with no ad. Each finish must therefore check for itself that there is something to show.
  finish();
}

// Both interstitial countdowns ask for the slot's ad unless it holds one and wait for it alike.
engine::Sequence AdsController::InterstitialCountdown(bool restoresPause, std::int32_t index,
                                                      Callback finish) {
  // Not a coroutine itself: it only builds the sequence and returns. The lambdas run later, so
  // index is captured by value; a reference would point at a parameter that no longer exists.
  return RunCountdown(
      restoresPause,
      [this, index] {
        // Spares a second request for a slot that is already filled.
        if (!HoldsAd(_admobManager->_interstitialAd, index))
          _admobManager->RequestAndLoadInterstitialAd(index);
      },
      [this, index] { return HoldsAd(_admobManager->_interstitialAd, index); }, std::move(finish));
}

engine::Sequence AdsController::Countdown_Admob(std::int32_t index) {
  return InterstitialCountdown(true, index, [this, index] {
    // Does nothing when the ad has not arrived in time.
    if (ReadyToShow(_admobManager->_interstitialAd, index)) _admobManager->ShowInterstitialAd(index);
  });
}

engine::Sequence AdsController::Countdown_Admob(std::int32_t index, Callback _reward, Callback _failed) {
  return RunCountdown(
      true,
      [this, index] {
        AdmobManager& manager = *_admobManager;
        // Starts one load at most. If the rewarded slot has an id and is empty, that kind is
        // requested; the rewarded interstitial is requested only when the rewarded slot is filled
        // or has no id, and its own slot has an id and is empty.
        if (HasId(manager.RewardedAdId, index) && !HoldsAd(manager._rewardedAd, index)) {
          manager.RequestAndLoadRewardedAd(index);
        } else if (HasId(manager.RewardedInterstitialAdId, index) &&
                   !HoldsAd(manager._rewardedInterstitialAd, index)) {
          manager.RequestAndLoadRewarded_InterstitalAd(index);
        }
      },
      [this, index] {
        // Either kind ends the wait, because ShowRewardedAd_Admob can show one in place of the
        // other.
        return HoldsAd(_admobManager->_rewardedAd, index) ||
               HoldsAd(_admobManager->_rewardedInterstitialAd, index);
      },
      [this, index, _reward = std::move(_reward), _failed = std::move(_failed)] {
        // The lambda owns both callbacks for the length of the count. It is not mutable, so they
        // are const here and are passed on as copies.
        ShowRewardedAd_Admob(index, _reward, _failed);
      });
}

engine::Sequence AdsController::Countdown_Admob_RewardedInterstitial(std::int32_t index, Callback _reward,
                                                                     Callback _failed) {
  return RunCountdown(
      true,
      [this, index] {
        // A slot without an id is left alone, and the count still runs to its end.
        if (HasId(_admobManager->RewardedInterstitialAdId, index) &&
            !HoldsAd(_admobManager->_rewardedInterstitialAd, index)) {
          _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
        }
      },
      [this, index] { return HoldsAd(_admobManager->_rewardedInterstitialAd, index); },
      [this, index, _reward = std::move(_reward), _failed = std::move(_failed)] {
        // If the ad is still not ready, this call runs _failed and requests another load.
        ShowRewardedInterstitialAd_Admob(index, _reward, _failed);
      });
}

engine::Sequence AdsController::CountdownInterstitial_All() {
  // Passing false makes the count end at time scale 1 even when the game was paused before it. The
  // finish goes through the priority list instead of straight to the manager.
  return InterstitialCountdown(false, 0, [this] { ShowInterstitialAd_All(); });
}

engine::Sequence AdsController::CountdownRewarded_All(Callback _reward, Callback _failed) {
  return RunCountdown(
      false,
      [this] {
        // Unlike the slot form, this asks for both kinds when both slots are empty, and whichever
        // arrives first can end the wait.
        if (!HoldsAd(_admobManager->_rewardedAd, 0)) _admobManager->RequestAndLoadRewardedAd(0);
        if (!HoldsAd(_admobManager->_rewardedInterstitialAd, 0)) {
          _admobManager->RequestAndLoadRewarded_InterstitalAd(0);
        }
      },
      [this] {
        return HoldsAd(_admobManager->_rewardedAd, 0) || HoldsAd(_admobManager->_rewardedInterstitialAd, 0);
      },
      [this, _reward = std::move(_reward), _failed = std::move(_failed)] {
        // Picks again by readiness at this moment: the rewarded ad wins if both kinds have
        // arrived.
        ShowRewardedAd_All(_reward, _failed);
      });
}

engine::Sequence AdsController::CountdownRewardedInterstitial_All(Callback _reward, Callback _failed) {
  return RunCountdown(
      false,
      [this] {
        // Waits for this one kind alone; a loaded rewarded ad neither ends the count nor stands in
        // at the finish.
        if (!HoldsAd(_admobManager->_rewardedInterstitialAd, 0)) {
          _admobManager->RequestAndLoadRewarded_InterstitalAd(0);
        }
      },
      [this] { return HoldsAd(_admobManager->_rewardedInterstitialAd, 0); },
      [this, _reward = std::move(_reward), _failed = std::move(_failed)] {
        ShowRewardedInterstitialAd_All(_reward, _failed);
      });
}
