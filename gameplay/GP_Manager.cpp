/*
 * Handles the end, the pause and the panel buttons of a level. The first frame reads the level
 * index that Complete later uses for the reward and the unlocking. Complete, Faild and Paused each
 * open a panel, show banner 2 and request an interstitial, and GP_Buttons_Fun then leaves the
 * scene or resumes play. Progress reaches the menu through the preference store alone.
 */
#include "gameplay/GP_Manager.h"

#include "ads/AdsController.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/ProgressKeys.h"
#include "gameplay/Timer.h"
#include "platform/core/Engine.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "services/FirebaseAnalyticsHandler.h"

engine::Handle<GP_Manager> GP_Manager::_Instance;

namespace {

engine::PreferenceStore& prefs() { return engine::PreferenceStore::current(); }

void log_event(const std::string& name) { FirebaseAnalyticsHandler::Instance->LogFirebaseEvent(name); }

}  // namespace

void GP_Manager::on_first_frame() {
  if (!_Instance) _Instance = this;
  levelno_gp = prefs().get_int(ProgressKeys::kLevel);

  AdsController::Instance->HideAllBanners_Admob();
  AdsController::Instance->ShowBannerAd_Admob(0);
  AdsController::Instance->ShowBannerAd_Admob(1);

  log_event("User_ENTERED_IN_GAMEPLAY");
}

void GP_Manager::Complete() {
  // The level is won: a countdown running out behind the completion panel must not fail it afterwards.
  Timer::TimeTicking = false;

  // Total_Points needs an entry for every playable level index, since the index comes straight
  // from the store.
  const std::int32_t points = Total_Points[levelno_gp];
  points_text->set_text(engine::TextFormat::integer(points));
  prefs().set_int(ProgressKeys::kPoints, prefs().get_int(ProgressKeys::kPoints) + points);
  Total_Points_text->set_text(engine::TextFormat::integer(prefs().get_int(ProgressKeys::kPoints)));

  // A mode's counter rises only when the finished level is its last open one (or lies beyond it).
  const std::int32_t L = levelno_gp;
  // The counter holds how many levels are open. With 4 open, finishing index 3 gives 4 >= 4 and
  // opens a fifth, while replaying index 2 gives 3 >= 4 and opens nothing.
  if (L >= 0 && L <= 9 && L + 1 >= prefs().get_int(ProgressKeys::kOpenLevelsMode1)) {
    prefs().set_int(ProgressKeys::kOpenLevelsMode1, prefs().get_int(ProgressKeys::kOpenLevelsMode1) + 1);
    // The points were stored above, so this flush writes them together with the new counter.
    prefs().flush();
  } else if (L >= 10 && L <= 19 && L + 1 >= prefs().get_int(ProgressKeys::kOpenLevelsMode2) + 10) {
    // Mode 2 counts from its own first level, hence the 10 in the test: with 3 open, index 12
    // gives 13 >= 13 and raises the counter to 4.
    prefs().set_int(ProgressKeys::kOpenLevelsMode2, prefs().get_int(ProgressKeys::kOpenLevelsMode2) + 1);
    prefs().flush();
  }

  victroy_effects->set_active(true);
  Complete_Panel->set_active(true);
  Game_Manager::_Instance->torq_camera->set_active(false);

  AdsController::Instance->ShowBannerAd_Admob(2);
  AdsController::Instance->ShowInterstitialAd_Admob();

  log_event("LEVEL_COMPLETE_FUNCTION_CALLED");
}

void GP_Manager::Faild() {
  Failed_Panel->set_active(true);
  AdsController::Instance->ShowBannerAd_Admob(2);
  AdsController::Instance->ShowInterstitialAd_Admob();
  log_event("LEVEL_FAILED_FUNCTION_CALLED");
}

void GP_Manager::Paused() {
  Pause_Panel->set_active(true);
  AdsController::Instance->ShowBannerAd_Admob(2);
  AdsController::Instance->ShowInterstitialAd_Admob();
  log_event("LEVEL_PAUSED_FUNCTION_CALLED");
}

// The strings must match the scene's buttons exactly; any other text does nothing.
void GP_Manager::GP_Buttons_Fun(const std::string& BTN) {
  if (BTN == "Home") {
    engine().load_scene("Main_Menu");
    log_event("User_CLICKED_HOME_BTN");
  } else if (BTN == "Restart") {
    engine().load_scene(2);
    log_event("User_CLICKED_RESTART_BTN");
  } else if (BTN == "Resume") {
    engine::Time::set_time_scale(1.0f);
    Pause_Panel->set_active(false);
    // Only Resume has to take banner 2 down itself, because the other choices load a scene.
    AdsController::Instance->_admobManager->Hide_BannerAd(2);
    log_event("User_CLICKED_RESUME_BTN");
  } else if (BTN == "Next") {
    engine().load_scene(1);
    // The menu reads this on its first frame and goes straight on to the following level.
    prefs().set_int(ProgressKeys::kNextLevel, 1);
    // Saves the request at once, so it does not depend on a later flush. Home never sets this key
    // and so does not ask for the next level.
    prefs().flush();
    log_event("User_CLICKED_NEXT_BTN");
  }
}

void GP_Manager::control_change_GP() {
  // Steering wheel, buttons, tilt, and round again; the joystick is never offered.
  auto& vehicles = engine().service<engine::VehicleRegistry>();
  // Controler_GP runs 3, 2, 1 and back to 3, while the modes passed on are 2, 0 and 1, so the two
  // numbers are not interchangeable. The else-if chain allows one step per press; separate ifs
  // would carry 3 through 2 and 1 back to 3 in a single call. Any other value is left unchanged.
  if (Controler_GP == 3) {
    vehicles.set_control_mode(2);
    Controler_GP = 2;
  } else if (Controler_GP == 2) {
    vehicles.set_control_mode(0);
    Controler_GP = 1;
  } else if (Controler_GP == 1) {
    vehicles.set_control_mode(1);
    Controler_GP = 3;
  }
}
