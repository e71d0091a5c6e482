/*
 * Fills the table of methods that a script can call by name on the game's behaviours. Each add()
 * pairs a text with a member pointer: the pointer's class decides which components match, and its
 * parameter list decides which kind of argument the binding takes. No behaviour is touched here,
 * so the table can be filled before there are any objects. MethodBindings::find() later goes
 * through the entries in the order they were added, for one component after another.
 */
#include "app/UiBindings.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/Testingads.h"
#include "app/MethodBindings.h"
#include "dialogs/AlertMessage.h"
#include "effects/EditorPath.h"
#include "effects/fade_image_controller.h"
#include "frontend/AudioManager_BG.h"
#include "frontend/Control_Sound.h"
#include "frontend/Main_Menu.h"
#include "frontend/Main_Menu_SEASONS.h"
#include "frontend/ProfileManager.h"
#include "gameplay/Checkpoint_Manager.h"
#include "gameplay/GP_Manager.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/Line_Controll.h"
#include "gameplay/MAN.h"
#include "gameplay/SAW.h"
#include "gameplay/Saw_Controller.h"
#include "gameplay/Vehicle_collision.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "shop/SaveLoadData.h"

namespace haulroute {

// Meant to run once for a table: add() appends without looking for duplicates, so a second run
// would double size() while find() went on returning the first entry that fits. Order matters only
// where two entries share a name and both fit the same component, as a base class and a class
// derived from it would; the earlier entry then wins.
void register_ui_bindings(MethodBindings& b) {
  // Gameplay panels, the level's stages and the saw.
  b.add("Complete", &GP_Manager::Complete);
  // Names are compared character by character, so a script has to write Faild exactly as here. The
  // compiler checks the member pointer but not the text: a mistyped pointer does not build, while
  // a mistyped text only shows when a script's call finds no match.
  b.add("Faild", &GP_Manager::Faild);
  b.add("Paused", &GP_Manager::Paused);
  b.add("GP_Buttons_Fun", &GP_Manager::GP_Buttons_Fun);
  b.add("control_change_GP", &GP_Manager::control_change_GP);
  // The group mixes several classes, and a binding fits only components of its own class. Calling
  // GotoNextCk on an object without a Checkpoint_Manager finds nothing, even though knows() is
  // true for the name.
  b.add("BARKE_SOUND_CONTROL", &Game_Manager::BARKE_SOUND_CONTROL);
  b.add("GotoNextCk", &Checkpoint_Manager::GotoNextCk);
  b.add("nxt_chkpoint", &Line_Controll::nxt_chkpoint);
  b.add("Add_Into_Arry", &Vehicle_collision::Add_Into_Arry);
  b.add("NXTLVL4", &Vehicle_collision::NXTLVL4);
  b.add("NXTLVL5", &Vehicle_collision::NXTLVL5);
  b.add("NXTLVL6", &Vehicle_collision::NXTLVL6);
  b.add("decreaseweather", &Vehicle_collision::decreaseweather);
  b.add("decreasexposure", &Vehicle_collision::decreasexposure);
  b.add("Cutt", &SAW::Cutt);
  b.add("animator", &SAW::animator);
  b.add("ONTRIGGER_UP", &Saw_Controller::ONTRIGGER_UP);
  b.add("ONTRIGGER_DOWN", &Saw_Controller::ONTRIGGER_DOWN);
  b.add("ONTRIGGER_UP_back", &Saw_Controller::ONTRIGGER_UP_back);
  b.add("ONTRIGGER_DOWN_back", &Saw_Controller::ONTRIGGER_DOWN_back);

  // The menu, its scenery, the profile screens and the sound settings.
  // The level, avatar and country buttons each pass their own index, and these methods store or mark the
  // number before they look it up: a number past the buttons is refused before the call.
  b.add("LevelSelect", &Main_Menu::LevelSelect, [](const Main_Menu& m) { return m.levelbuttons.Length(); });
  // Added without a count, so its choices function stays empty. A method bound this way that takes
  // a number can be handed any int, negative ones included; give it a count if the number is an
  // index.
  b.add("Next_Scene", &Main_Menu::Next_Scene);
  b.add("Main_Menu_Buttons", &Main_Menu::Main_Menu_Buttons);
  b.add("SelectFun", &Main_Menu::SelectFun);
  b.add("BuyFun", &Main_Menu::BuyFun);
  b.add("Vehicle_Selection", &Main_Menu::Vehicle_Selection);
  b.add("Levels_Lock", &Main_Menu::Levels_Lock);
  b.add("Before_Start", &Main_Menu::Before_Start);
  b.add("Links", &Main_Menu::Links);
  b.add("call_fun", &Main_Menu_SEASONS::call_fun);
  b.add("NEXTCAM", &Main_Menu_SEASONS::NEXTCAM);
  b.add("rain_fun", &Main_Menu_SEASONS::rain_fun);
  b.add("snow_fun", &Main_Menu_SEASONS::snow_fun);
  b.add("Loop_fun", &Main_Menu_SEASONS::Loop_fun);
  b.add("TEXTURES_FUN", &Main_Menu_SEASONS::TEXTURES_FUN);
  // The table stores the function, not a length, so the count is read from the very ProfileManager
  // being called and follows changes to its array. With a length of 12, the numbers 0 to 11 are in
  // range and 12 is not.
  b.add("ClickAvatar", &ProfileManager::ClickAvatar,
        [](const ProfileManager& p) { return p.avatras.Length(); });
  // The count must come from the array that this method's own buttons are numbered by. With 12
  // avatars and 5 countries, counting avatras here would let 5 to 11 through.
  b.add("ClickCountry", &ProfileManager::ClickCountry,
        [](const ProfileManager& p) { return p.country.Length(); });
  b.add("Update_Sound", &AudioManager_BG::Update_Sound);
  b.add("SaveSoundSetting", &AudioManager_BG::SaveSoundSetting);
  b.add("Continue_Sound", &Control_Sound::Continue_Sound);

  // The shop's save file and the alert dialog.
  b.add("Initialize", &ShopUpgradeSystem::SaveLoadData::Initialize);
  // Only the method's own name is stored, without its class or the ShopUpgradeSystem qualifier. If
  // another class bound the same name, the order of the components on the object would decide
  // which one runs.
  b.add("SaveData", &ShopUpgradeSystem::SaveLoadData::SaveData);
  b.add("ClearData", &ShopUpgradeSystem::SaveLoadData::ClearData);
  b.add("HideAlert", &AlertMessage::HideAlert);
  b.add("OnClick_YesButton", &AlertMessage::OnClick_YesButton);
  b.add("OnClick_NoButton", &AlertMessage::OnClick_NoButton);

  // Effects and cut-scene helpers.
  b.add("WALK", &MAN::WALK);
  b.add("TALK", &MAN::TALK);
  b.add("fade", &fade_image_controller::fade);
  b.add("RebuildPath", &EditorPath::RebuildPath);

  // The ads facade, its manager and the ads test screen. Where a public method shares its name with a
  // private overload, the cast picks the public one.
  b.add("StartFunctions", &AdmobManager::StartFunctions);
  // A method fits add() only if it returns void, is not const or static, and takes nothing, a
  // const std::string& or an int. Anything else does not compile and needs a wrapper method on the
  // class or a further overload of add().
  b.add("RemoteConfigUpdate", &AdmobManager::RemoteConfigUpdate);
  b.add("JsonDataUpdate", &AdmobManager::JsonDataUpdate);
  b.add("Show_BannerAd", &AdmobManager::Show_BannerAd);
  b.add("Hide_BannerAd", &AdmobManager::Hide_BannerAd);
  b.add("Destroy_BannerAd", &AdmobManager::Destroy_BannerAd);
  b.add("HideActiveBanners", &AdmobManager::HideActiveBanners);
  b.add("ShowActiveBanners", &AdmobManager::ShowActiveBanners);
  b.add("HideActiveBannersForAppOpen", &AdmobManager::HideActiveBannersForAppOpen);
  b.add("ShowActiveBannersForAppOpen", &AdmobManager::ShowActiveBannersForAppOpen);
  b.add("RequestAndLoadInterstitialAd", &AdmobManager::RequestAndLoadInterstitialAd);
  b.add("ShowInterstitialAd", &AdmobManager::ShowInterstitialAd);
  b.add("DestroyInterstitialAd", &AdmobManager::DestroyInterstitialAd);
  b.add("RequestAndLoadRewardedAd", &AdmobManager::RequestAndLoadRewardedAd);
  b.add("DestroyRewardedlAd", &AdmobManager::DestroyRewardedlAd);
  b.add("RequestAndLoadRewarded_InterstitalAd", &AdmobManager::RequestAndLoadRewarded_InterstitalAd);
  b.add("DestroyRewarded_InterstitalAd", &AdmobManager::DestroyRewarded_InterstitalAd);
  b.add("LoadAppOpenAd", &AdmobManager::LoadAppOpenAd);
  b.add("ShowAppOpenAdIfAvailable", &AdmobManager::ShowAppOpenAdIfAvailable);
  b.add("DestroyAppOpenAd", &AdmobManager::DestroyAppOpenAd);
  // From here on the class is AdsController. Its names come close to those of AdmobManager and
  // Testingads: Show_BannerAd, ShowBannerAd_Admob and ShowBanner_Admob are three entries on three
  // classes, so a script needs both the right name and an object that carries the right component.
  b.add("ShowBannerAd_Admob", &AdsController::ShowBannerAd_Admob);
  b.add("HideBannerAd_Admob", &AdsController::HideBannerAd_Admob);
  b.add("HideAllBanners_Admob", &AdsController::HideAllBanners_Admob);
  b.add("DestroyBannerAd_Admob", &AdsController::DestroyBannerAd_Admob);
  b.add("ShowInterstitialAd_Admob", &AdsController::ShowInterstitialAd_Admob);
  b.add("ShowInterstitialAd_Loading_Admob", &AdsController::ShowInterstitialAd_Loading_Admob);
  b.add("ShowBannerAd_Max", &AdsController::ShowBannerAd_Max);
  b.add("HideBannerAd_Max", &AdsController::HideBannerAd_Max);
  b.add("HideAllBanners_Max", &AdsController::HideAllBanners_Max);
  // The type in the cast has an empty parameter list, so the binding is recorded as taking no
  // argument. Casting to another overload would change what a script has to pass.
  b.add("ShowInterstitialAd_Max",
        static_cast<void (AdsController::*)()>(&AdsController::ShowInterstitialAd_Max));
  b.add("ShowInterstitialAd_Loading_Max",
        static_cast<void (AdsController::*)()>(&AdsController::ShowInterstitialAd_Loading_Max));
  b.add("ShowDebugger_Max", &AdsController::ShowDebugger_Max);
  b.add("ShowBannerAd_KestrelAds", &AdsController::ShowBannerAd_KestrelAds);
  b.add("HideBannerAd_KestrelAds", &AdsController::HideBannerAd_KestrelAds);
  b.add("HideAllBanners_KestrelAds", &AdsController::HideAllBanners_KestrelAds);
  b.add("DestroyBannerAd_KestrelAds", &AdsController::DestroyBannerAd_KestrelAds);
  b.add("ShowInterstitialAd_KestrelAds", &AdsController::ShowInterstitialAd_KestrelAds);
  b.add("ShowInterstitialAd_Loading_KestrelAds", &AdsController::ShowInterstitialAd_Loading_KestrelAds);
  b.add("ShowInterstitialAd_All", &AdsController::ShowInterstitialAd_All);
  b.add("ShowInterstitialAd_Loading_All", &AdsController::ShowInterstitialAd_Loading_All);
  b.add("HideAllBanners_ALL", &AdsController::HideAllBanners_ALL);
  b.add("RemoveAds", &AdsController::RemoveAds);
  b.add("Test_ShowReward_Admob", &AdsController::Test_ShowReward_Admob);
  b.add("Test_ShowRewardLoading_Admob", &AdsController::Test_ShowRewardLoading_Admob);
  b.add("Test_ShowRewardInter_Admob", &AdsController::Test_ShowRewardInter_Admob);
  b.add("Test_ShowRewardInterLoading_Admob", &AdsController::Test_ShowRewardInterLoading_Admob);
  b.add("Test_ShowReward_Max", &AdsController::Test_ShowReward_Max);
  b.add("Test_ShowRewardedAd_Loading_Max", &AdsController::Test_ShowRewardedAd_Loading_Max);
  b.add("Test_ShowRewardedInsterstitialAd_Max", &AdsController::Test_ShowRewardedInsterstitialAd_Max);
  b.add("Test_ShowReward_KestrelAds", &AdsController::Test_ShowReward_KestrelAds);
  b.add("Test_ShowRewardedAd_Loading_KestrelAds", &AdsController::Test_ShowRewardedAd_Loading_KestrelAds);
  b.add("Test_ShowReward_All", &AdsController::Test_ShowReward_All);
  b.add("Test_ShowRewardedAd_Loading_All", &AdsController::Test_ShowRewardedAd_Loading_All);
  b.add("Test_ShowRewardedInsterstitialAd_All", &AdsController::Test_ShowRewardedInsterstitialAd_All);
  b.add("scenechange", &AdsController::scenechange);
  b.add("ShowBanner_Admob", &Testingads::ShowBanner_Admob);
  b.add("HideBanner_Admob", &Testingads::HideBanner_Admob);
  b.add("DestroyBanner_Admob", &Testingads::DestroyBanner_Admob);
  b.add("ShowInterStitial_Admob", &Testingads::ShowInterStitial_Admob);
  b.add("ShowInterStitialLoading_Admob", &Testingads::ShowInterStitialLoading_Admob);
  b.add("ShowRewarded_Admob", &Testingads::ShowRewarded_Admob);
  b.add("ShowRewardedLoading_Admob", &Testingads::ShowRewardedLoading_Admob);
  b.add("ShowRewardedInterstitial_Admob", &Testingads::ShowRewardedInterstitial_Admob);
  b.add("ShowRewardedInterstitialLoading_Admob", &Testingads::ShowRewardedInterstitialLoading_Admob);
  b.add("REWARD", &Testingads::REWARD);
  // Case counts as well: the Testingads entries end in _MAX and the AdsController ones in _Max.
  b.add("ShowBanner_MAX", &Testingads::ShowBanner_MAX);
  b.add("HideBanner_MAX", &Testingads::HideBanner_MAX);
  b.add("ShowInterStitial_MAX", &Testingads::ShowInterStitial_MAX);
  b.add("ShowRewarded_MAX", &Testingads::ShowRewarded_MAX);

  // Analytics.
  b.add<FirebaseAnalyticsHandler>("LogFirebaseEvent", &FirebaseAnalyticsHandler::LogFirebaseEvent);
  // Here add() deduces the class from the pointer, while the entry above names it outright. The
  // difference matters for inherited methods: the pointer then has the type of the base class that
  // declares the method, and a deduced binding would fit every component derived from that base.
  b.add("InitializeFirebase_Analytics", &FirebaseAnalyticsHandler::InitializeFirebase_Analytics);
}

}  // namespace haulroute
