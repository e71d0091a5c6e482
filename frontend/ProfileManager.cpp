/*
 * Walks the player through the age, avatar and country panels and times the interstitials around
 * them. The first frame chooses between opening the canvas and closing it, then connects the three
 * confirm buttons. Each confirm handler closes its own panel and opens the next, and the country
 * handler closes the canvas as well. PanelAds and StartAds differ only in the overlay they show:
 * this object's own, or the one belonging to the menu.
 */
#include "frontend/ProfileManager.h"

#include <utility>

#include "ads/AdsController.h"
#include "frontend/FrontendKeys.h"
#include "frontend/Main_Menu.h"
#include "gameplay/ProgressKeys.h"
#include "platform/prefs/PreferenceStore.h"

// Must run before the first frame, which dereferences all three buttons to attach the listeners.
void ProfileManager::SetSceneReferences(engine::Handle<engine::Button> avatarConfirm,
                                        engine::Handle<engine::Button> countryConfirm,
                                        engine::Handle<engine::Button> ageConfirm, Object adsLoading) {
  saveAvatar = std::move(avatarConfirm);
  SaveCountrty = std::move(countryConfirm);
  SaveAge = std::move(ageConfirm);
  AdsLoading = std::move(adsLoading);
}

const engine::MethodTable& ProfileManager::methods() const {
  static const auto table = engine::MethodTable::of<ProfileManager>(
      {{"PanelAds", &ProfileManager::PanelAds}, {"StartAds", &ProfileManager::StartAds}});
  return table;
}

void ProfileManager::on_create() {
  // Every object of the scene is created before any first frame runs.
  nextLevelOnEntry = engine::PreferenceStore::current().get_int(ProgressKeys::kNextLevel);
}

void ProfileManager::on_first_frame() {
  auto& store = engine::PreferenceStore::current();
  auto& ads = *AdsController::Instance;
  // The flag counts as set only at exactly 1, the value the loading scene writes.
  if (store.get_int(FrontendKeys::kFromSplash) == 1) {
    profileCanvas->set_active(true);
    avatras[selectedAvatar]->set_active(true);
    country[selectedCountry]->set_active(true);
    ads.HideAllBanners_Admob();
    ads.ShowBannerAd_Admob(0);
    ads.ShowBannerAd_Admob(1);
    start_sequence("PanelAds");
    // Cleared, so a later return to the menu in this run skips the profile.
    store.set_int(FrontendKeys::kFromSplash, 0);
  } else {
    ads.HideAllBanners_Admob();
    ads.ShowBannerAd_Admob(0);
    ads.ShowBannerAd_Admob(1);
    // With "Next_Level" 1 the menu continues into the next level and shows its own interstitial.
    if (nextLevelOnEntry == 0) start_sequence("StartAds");
    profileCanvas->set_active(false);
  }

  // Listeners hold a handle, so a click after this object is gone is one error line, not a dangling call.
  const engine::Handle<ProfileManager> self(this);
  saveAvatar->on_click().add_listener([self] { self->AvatarSave(); });
  SaveCountrty->on_click().add_listener([self] { self->CountrySave(); });
  SaveAge->on_click().add_listener([self] { self->AgeSave(); });
}

// The old highlight goes off before the new one comes on, so choosing the current avatar again (a
// = 1 while selectedAvatar is 1) leaves it lit; the reverse order would leave it dark.
// ClickCountry relies on the same order.
void ProfileManager::ClickAvatar(int a) {
  PlayBtnClick();
  avatras[selectedAvatar]->set_active(false);
  selectedAvatar = a;
  avatras[a]->set_active(true);
}

void ProfileManager::ClickCountry(int a) {
  PlayBtnClick();
  country[selectedCountry]->set_active(false);
  selectedCountry = a;
  country[a]->set_active(true);
}

void ProfileManager::AgeSave() {
  PlayBtnClick();
  agePanel->set_active(false);
  avaterPanel->set_active(true);
}

void ProfileManager::AvatarSave() {
  PlayBtnClick();
  avaterPanel->set_active(false);
  countryPanel->set_active(true);
  // The country panel is already open by now, so the player finds it once the overlay and the
  // interstitial are gone.
  start_sequence("PanelAds");
}

void ProfileManager::CountrySave() {
  PlayBtnClick();
  countryPanel->set_active(false);
  profileCanvas->set_active(false);
  start_sequence("StartAds");
}

void ProfileManager::PlayBtnClick() { BtnClick->play(); }

// The co_await hands control back to the engine, so the caller carries on at once and the rest
// runs three seconds later. The overlay is hidden before the interstitial is requested.
engine::Sequence ProfileManager::PanelAds() {
  AdsLoading->set_active(true);
  co_await engine::WaitSeconds{3.0};
  AdsLoading->set_active(false);
  AdsController::Instance->ShowInterstitialAd_Admob();
}

engine::Sequence ProfileManager::StartAds() {
  // Needs Main_Menu::instance to be set, both here and again after the wait.
  Main_Menu::instance->Loading_ADV_New->set_active(true);
  co_await engine::WaitSeconds{3.0};
  Main_Menu::instance->Loading_ADV_New->set_active(false);
  AdsController::Instance->ShowInterstitialAd_Admob();
}
