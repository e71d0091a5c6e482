#include "ads/AdsController.h"

#include "platform/core/Engine.h"
#include "services/StatusLine.h"

engine::Handle<AdsController> AdsController::Instance;

void AdsController::on_create() {
  if (!Instance) {
    Instance = this;
    if (object().parent() == nullptr) object().keep_alive();
  } else {
    engine().destroy(object());
  }
  // Reads the live instance each time, so status lines go quiet again once the facade is destroyed.
  StatusLine::SetSwitch([] { return Instance && Instance->DebugMode; });
}

void AdsController::ShowBannerAd_Admob(int index) { _admobManager->Show_BannerAd(index); }

void AdsController::HideBannerAd_Admob(int index) { _admobManager->Hide_BannerAd(index); }

void AdsController::HideAllBanners_Admob() { _admobManager->HideAllBanners(); }

void AdsController::ShowInterstitialAd_Admob() { _admobManager->ShowInterstitialAd(0); }
