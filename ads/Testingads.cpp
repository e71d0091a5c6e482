/*
 * Forwards the buttons of a test screen to the ad facade, so a live facade with its manager set is
 * a precondition. Most calls enter through the facade's public methods, while hiding or destroying
 * a first-network banner goes straight to the manager. The rewarded calls hand over a callback
 * that captures nothing and writes one log line.
 */
#include "ads/Testingads.h"

#include "ads/AdsController.h"
#include "platform/core/Log.h"

namespace {

void WriteRewarded() { engine::Log::debug("REWARDED"); }

// The reward may arrive after this test screen is gone (the facade outlives scenes), so it does not reach
// back into this object.
AdsController::Callback Reward() {
  return [] { WriteRewarded(); };
}

}  // namespace

void Testingads::ShowBanner_Admob(std::int32_t index) { AdsController::Instance->ShowBannerAd_Admob(index); }

void Testingads::HideBanner_Admob(std::int32_t index) {
  // Bypasses the facade's own HideBannerAd_Admob, so this button does not exercise that method.
  AdsController::Instance->_admobManager->Hide_BannerAd(index);
}

void Testingads::DestroyBanner_Admob(std::int32_t index) {
  AdsController::Instance->_admobManager->Destroy_BannerAd(index);
}

void Testingads::ShowInterStitial_Admob() { AdsController::Instance->ShowInterstitialAd_Admob(); }

void Testingads::ShowInterStitialLoading_Admob() {
  AdsController::Instance->ShowInterstitialAd_Loading_Admob();
}

// Uses the overload without a failure callback, so a failed show produces no line from this class.
void Testingads::ShowRewarded_Admob() { AdsController::Instance->ShowRewardedAd_Admob(Reward()); }

void Testingads::ShowRewardedLoading_Admob() {
  AdsController::Instance->ShowRewardedAd_Loading_Admob(Reward());
}

void Testingads::ShowRewardedInterstitial_Admob() {
  AdsController::Instance->ShowRewardedInterstitialAd_Admob(Reward());
}

void Testingads::ShowRewardedInterstitialLoading_Admob() {
  AdsController::Instance->ShowRewardedInterstitial_Loading_Admob(Reward());
}

// Writes the reward line directly, with no ad involved.
void Testingads::REWARD() { WriteRewarded(); }

void Testingads::ShowBanner_MAX(std::int32_t index) { AdsController::Instance->ShowBannerAd_Max(index); }

void Testingads::HideBanner_MAX(std::int32_t index) { AdsController::Instance->HideBannerAd_Max(index); }

void Testingads::ShowInterStitial_MAX() { AdsController::Instance->ShowInterstitialAd_Max(); }

void Testingads::ShowRewarded_MAX() { AdsController::Instance->ShowRewardedAd_Max(Reward()); }
