#include "ads/AdmobManager.h"

void AdmobManager::Show_BannerAd(int index) { requests.push_back("ShowBanner " + std::to_string(index)); }

void AdmobManager::Hide_BannerAd(int index) { requests.push_back("HideBanner " + std::to_string(index)); }

void AdmobManager::HideAllBanners() { requests.push_back("HideAllBanners"); }

void AdmobManager::ShowInterstitialAd(int index) {
  requests.push_back("ShowInterstitial " + std::to_string(index));
}
