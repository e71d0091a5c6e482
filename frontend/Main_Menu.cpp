/*
 * Runs the main menu: prepares stored progress, shows the points, price and ownership of the truck
 * being browsed, sells and selects trucks, and starts levels. The preference store is the shared
 * state: the handlers write to it, and on_frame sees its version change and refreshes the labels
 * and buttons. Selected_Car_No_Int ties browsing, buying and selecting together and must stay a
 * valid index into Vehicles. Starting a level stores its number, shows the loading panel and loads
 * the gameplay scene after a delay.
 */
#include "frontend/Main_Menu.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ads/AdsController.h"
#include "frontend/FrontendKeys.h"
#include "frontend/Main_Menu_SEASONS.h"
#include "frontend/VehicleProperty.h"
#include "gameplay/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/sdk/PlatformServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/ShineEffect.h"
#include "platform/ui/Text.h"
#include "services/FirebaseAnalyticsHandler.h"

engine::Handle<Main_Menu> Main_Menu::instance;

namespace {

// The level buttons of mode 2 start here.
constexpr int kMode2First = 10;

enum class Extra { None, Quit, ShowBanner, HideBanner };

struct MenuCommand {
  const char* text;
  Extra extra;        // done before the ads sequence
  bool ads;           // starts PanelAds
  const char* event;  // logged after the effect; nullptr logs nothing
};

// Compared exactly, in this order; the first match acts.
constexpr MenuCommand kCommands[] = {
    {"Yes", Extra::Quit, false, "User_CLICKED_EXIT_YES_BTN"},
    {"PLAY", Extra::None, true, nullptr},
    {"SELECT", Extra::None, true, "User_CLICKED_SELECT_BTN"},
    {"MODE1", Extra::None, true, "User_CLICKED_MODE1_BTN"},
    {"EXIT", Extra::ShowBanner, true, "User_CLICKED_EXIT_BTN"},
    {"NO", Extra::HideBanner, true, "User_CLICKED_NO_BTN"},
    {"MODE2", Extra::None, true, "User_CLICKED_MODE2_BTN"},
    {"MODE2BACK", Extra::None, true, "User_CLICKED_MODE2BACK_BTN"},
    {"MODE1BACK", Extra::None, true, "User_CLICKED_MODE1BACK_BTN"},
    {"CSBACK", Extra::None, true, "User_CLICKED_TRUCKSELECTION_BACK_BTN"},
};

// The banner slot that goes with a panel.
constexpr int kPanelBanner = 2;

engine::PreferenceStore& prefs() { return engine::PreferenceStore::current(); }

// Expects a ShineEffect on the button's own object.
void set_shine(const engine::Handle<engine::Button>& button, bool on) {
  button->object().get_component<engine::ShineEffect>()->set_enabled(on);
}

}  // namespace

void Main_Menu::on_create() {
  if (!instance) instance = this;
}

// The stored defaults come first, because the level start and the level locks below read them.
void Main_Menu::on_first_frame() {
  engine::Time::set_time_scale(1.0f);
  auto& store = prefs();

  // A missing count reads as 0 too, so a fresh store gets one open level in each mode.
  if (store.get_int(ProgressKeys::kOpenLevelsMode1) == 0) {
    store.set_int(ProgressKeys::kOpenLevelsMode1, 1);
    store.flush();
  }
  if (store.get_int(ProgressKeys::kOpenLevelsMode2) == 0) {
    store.set_int(ProgressKeys::kOpenLevelsMode2, 1);
    store.flush();
  }
  // Tests for the key, not its value, so a truck already bought keeps its 1.
  for (const Object& vehicle : Vehicles) {
    const std::string key = unlock_key(*vehicle);
    if (!store.has_key(key)) {
      store.set_int(key, 0);
      store.flush();
    }
  }
  // Persisted by the flush of the first truck's flag just below.
  if (!store.has_key(ProgressKeys::kVehicle)) store.set_int(ProgressKeys::kVehicle, 0);
  // The first truck is owned from the start, so Vehicles needs at least one entry.
  store.set_int(unlock_key(*Vehicles[0]), 1);
  store.flush();

  // Entered from the completion panel's "Next": go straight on to the following level of the same mode.
  if (store.get_int(ProgressKeys::kNextLevel) == 1) {
    engine::Time::set_time_scale(1.0f);
    const std::int32_t level = store.get_int(ProgressKeys::kLevel);
    // Levels 0 to 9 belong to mode 1 and 10 to 19 to mode 2. Level 8 leads to 9 and 18 to 19, but
    // 9 and 19 end their modes, so they open the mode selection instead of running on into another
    // mode.
    if ((level >= 0 && level <= 8) || (level >= kMode2First && level <= kMode2First + 8)) {
      Next_Level_Int = level + 1;
      LevelSelect(level + 1);
    } else {
      Mode_Selection_Panel->set_active(true);
    }
    // Cleared once handled, or the next visit to the menu would start a level again.
    store.set_int(ProgressKeys::kNextLevel, 0);
  }

  if (Is_Level_Lock) Levels_Lock();
  log_event("User_Entered_Main_MENU");
}

// Skips the text update while the label still holds this number. The version is read after
// set_text, so it stands for our own write; if something else changes the label, the versions
// differ and the number is written again. Version 0 means nothing has been shown yet.
void Main_Menu::show_number(engine::Text& label, std::int64_t value, ShownNumber& shown) {
  if (shown.text_version != 0 && shown.text_version == label.text_version() && shown.value == value) return;
  label.set_text(engine::TextFormat::integer(value));
  shown = {label.text_version(), value};
}

void Main_Menu::on_frame() {
  auto& store = prefs();
  const engine::GameObject& vehicle = *Vehicles[Selected_Car_No_Int];
  // Asked every frame the menu is up; the store changes only on a purchase, a level or a setting.
  if (store_view_.store_version == 0 || store_view_.store_version != store.version() ||
      store_view_.vehicle_name != vehicle.name()) {
    store_view_ = {store.version(), vehicle.name(), store.get_int(ProgressKeys::kPoints),
                   store.get_int(unlock_key(vehicle)) != 0};
  }
  show_number(*Total_Points_Text, store_view_.points, shown_points_);
  show_number(*Cars_Points_Text, vehicle.get_component<VehicleProperty>()->Price, shown_price_);

  const bool owned = store_view_.owned;
  buy_btn->object().set_active(!owned);
  Cars_Points_Text->object().set_active(!owned);
  select_btn->object().set_active(owned);
  OWNED_Text->object().set_active(owned);
}

// Takes an index into levelbuttons, which is also the level number stored for the gameplay scene;
// mode 2 levels therefore start at 10.
void Main_Menu::LevelSelect(int x) {
  engine::Time::set_time_scale(1.0f);
  auto& store = prefs();
  store.set_int(ProgressKeys::kLevel, x);
  store.flush();

  for (const auto& button : levelbuttons) set_shine(button, false);
  set_shine(levelbuttons[x], true);

  Loading_Panel->set_active(true);
  // Leaves the loading panel and the ads five seconds before the scene changes. The time scale was
  // set to 1 above because a delayed call doesn't come at time scale 0.
  invoke("Next_Scene", 5.0f);

  AdsController::Instance->ShowBannerAd_Admob(kPanelBanner);
  AdsController::Instance->ShowInterstitialAd_Admob();
  log_event("User_CLICKED_LEVEL_BTN");
}

void Main_Menu::Next_Scene() { engine().load_scene("Game_Play"); }

// Runs the matching row's extra effect, then its ads sequence, then its log entry. "EXIT", for
// example, shows the banner at once and the interstitial after PanelAds has waited. A text without
// a row does nothing.
void Main_Menu::Main_Menu_Buttons(const std::string& btn) {
  for (const MenuCommand& command : kCommands) {
    if (btn != command.text) continue;
    switch (command.extra) {
      case Extra::None:
        break;
      case Extra::Quit:
        engine().service<engine::PlatformServices>().quit();
        break;
      case Extra::ShowBanner:
        AdsController::Instance->ShowBannerAd_Admob(kPanelBanner);
        break;
      case Extra::HideBanner:
        AdsController::Instance->HideBannerAd_Admob(kPanelBanner);
        break;
    }
    // Each press runs its own overlay and interstitial, even while an earlier one is still waiting.
    if (command.ads) start_sequence("PanelAds");
    if (command.event) log_event(command.event);
    return;
  }
}

// Confirms the truck on show under its own key, apart from the one Vehicle_Selection writes while
// browsing. A locked truck leaves the earlier choice as it was.
void Main_Menu::SelectFun() {
  auto& store = prefs();
  if (store.get_int(unlock_key(*Vehicles[Selected_Car_No_Int])) == 1) {
    store.set_int(FrontendKeys::kSelectedCar, Selected_Car_No_Int);
    store.flush();
  }
}

void Main_Menu::BuyFun() {
  auto& store = prefs();
  const engine::GameObject& vehicle = *Vehicles[Selected_Car_No_Int];
  const std::int32_t points = store.get_int(ProgressKeys::kPoints);
  const std::int32_t price = vehicle.get_component<VehicleProperty>()->Price;

  // A balance equal to the price is enough: 500 points buy a truck at 500 and leave 0.
  if (points < price) {
    Not_Enough_Cashh_Panel->set_active(true);
  } else {
    // The unlock is flushed before the points are taken, so an interruption between the two leaves
    // the player with the truck, not with a loss.
    store.set_int(unlock_key(vehicle), 1);
    store.flush();
    // Worked out in 64 bits: a negative price from the scene must not overflow the balance.
    const std::int64_t left = static_cast<std::int64_t>(store.get_int(ProgressKeys::kPoints)) - price;
    store.set_int(ProgressKeys::kPoints, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                             left, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max())));
    store.flush();
  }
  log_event("User_CLICKED_BUY_BTN");
}

// The old truck must be hidden before the index moves, or two would be visible at once.
void Main_Menu::Vehicle_Selection(int value) {
  Vehicles[Selected_Car_No_Int]->set_active(false);

  const std::int64_t count = Vehicles.Length();
  std::int64_t next = Selected_Car_No_Int;
  // With 5 trucks, a step of 1 from index 4 gives 5 and wraps to 0, and a step of -1 from 0 wraps
  // to 4. A larger step past an end also lands on the first or last truck; the excess is not
  // carried over.
  if (next >= 0 && next <= count - 1) next += value;
  // Browsing wraps both ways.
  if (next > count - 1)
    next = 0;
  else if (next < 0)
    next = count - 1;
  Selected_Car_No_Int = static_cast<std::int32_t>(next);

  Vehicles[Selected_Car_No_Int]->set_active(true);
  // The gameplay scene drives the truck stored here, owned or not.
  prefs().set_int(ProgressKeys::kVehicle, Selected_Car_No_Int);
  log_event("User_CLICKED_VEHICLE_CHNAGE_BTN");
}

// Disables every level button, then enables the open ones of each mode. With enough buttons, a
// count of 3 enables 0 to 2 in mode 1 and 10 to 12 in mode 2.
void Main_Menu::Levels_Lock() {
  auto& store = prefs();
  for (const auto& button : levelbuttons) button->set_interactable(false);

  // The counts come from the store; the buttons enabled stop at the last one there is.
  const std::int64_t last = levelbuttons.Length();
  const std::int64_t mode1_end = std::min<std::int64_t>(store.get_int(ProgressKeys::kOpenLevelsMode1), last);
  for (std::int64_t i = 0; i < mode1_end; ++i) levelbuttons[i]->set_interactable(true);
  const std::int64_t mode2_end =
      std::min<std::int64_t>(kMode2First + std::int64_t{store.get_int(ProgressKeys::kOpenLevelsMode2)}, last);
  for (std::int64_t i = kMode2First; i < mode2_end; ++i) levelbuttons[i]->set_interactable(true);

  store.set_int(ProgressKeys::kNextLevel, 0);
  store.flush();
}

void Main_Menu::Before_Start() { start_sequence("nxt_strt"); }

void Main_Menu::Links(const std::string& link) {
  // Only http and https links reach the browser, started without a shell; anything else is one error line.
  engine().service<engine::PlatformServices>().open_url(link);
}

// Swaps the panels after 1.5 seconds; call_fun comes last, when the menu panel and the truck are
// already active.
engine::Sequence Main_Menu::nxt_strt() {
  co_await engine::WaitSeconds{1.5};
  Main_menu_panel->set_active(true);
  Main_metr_panl->set_active(false);
  truck->set_active(true);
  Main_Menu_SEASONS::ins->call_fun();
}

// The interstitial is requested after the overlay has been up for three seconds and is hidden
// again.
engine::Sequence Main_Menu::PanelAds() {
  Loading_ADV_New->set_active(true);
  co_await engine::WaitSeconds{3.0};
  Loading_ADV_New->set_active(false);
  AdsController::Instance->ShowInterstitialAd_Admob();
}

// invoke and start_sequence are given these names as strings, so a renamed entry needs the same
// change at its call.
const engine::MethodTable& Main_Menu::methods() const {
  static const auto table = engine::MethodTable::of<Main_Menu>({
      {"Next_Scene", &Main_Menu::Next_Scene},
      {"nxt_strt", &Main_Menu::nxt_strt},
      {"PanelAds", &Main_Menu::PanelAds},
  });
  return table;
}

// An object named "Truck" gets the key "TruckIsUnlock". Renaming a truck in the scene therefore
// drops its stored ownership, and two trucks with one name would share it.
std::string Main_Menu::unlock_key(const engine::GameObject& vehicle) { return vehicle.name() + "IsUnlock"; }

void Main_Menu::log_event(const std::string& name) {
  FirebaseAnalyticsHandler::Instance->LogFirebaseEvent(name);
}
