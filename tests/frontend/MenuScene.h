/*
 * Gives a test a running engine and steers it from boot to menu. The constructor runs the boot
 * scene until the ads are ready, load_menu() then builds and loads the menu, and the query methods
 * turn the live scene into plain lists that tests can compare. menu() and scenery() go through
 * static instances of components that build_menu() creates, so they are meant for use after
 * load_menu().
 */
#pragma once
// The scenes the menu tests drive: a boot scene whose ad and analytics objects survive into the menu
// (analytics has started by the time the menu loads), the menu scene with three showroom trucks, its panels,
// labels, buttons, twenty level buttons and the showcase scenery, and a bare gameplay scene to load into.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "frontend/Main_Menu.h"
#include "frontend/Main_Menu_SEASONS.h"
#include "frontend/VehicleProperty.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/PlatformServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/ShineEffect.h"
#include "platform/ui/Text.h"
#include "services/FireBaseInitializer.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "tests/ads/AdFacadeRig.h"
#include "tests/support/Harness.h"

namespace frontend_test {

// Choices for one load of the menu scene; the defaults give three trucks with the first one
// selected and level locking on.
struct MenuOptions {
  // One showroom truck per price, named "Truck0", "Truck1", ...
  std::vector<std::int32_t> prices{0, 500, 1200};
  bool level_lock = true;
  // Index into the prices. The matching truck is the one left active, so an index outside the list
  // would leave no truck shown.
  std::int32_t selected = 0;
};

class MenuScene {
 public:
  static constexpr int kLevelButtons = 20;

  // The services are configured before the first scene loads, so the boot objects already start
  // with these settings.
  MenuScene() {
    sdk().set_file_enabled(false);
    sdk().set_dependency_delay(0.0);
    services().set_dry_run(true);

    ads_testing::prepare_game_ads(h.engine());
    h.load(0, "Loading", [](engine::Engine& e) {
      ads_testing::add_game_ad_facade(e);
      auto& analytics = e.create_object("Firebase");
      analytics.add_component<FirebaseAnalyticsHandler>();
      analytics.add_component<FireBaseInitializer>();
    });
    // Scene 0 is the boot scene and load_menu() uses index 1, so gameplay takes 2.
    h.engine().scenes().add(2, "Game_Play", [](engine::Engine& e) { e.create_object("Gameplay"); });
    ads_testing::prepare_banner_views();
    // Lets the boot scene run until the banner views are ready, so banner requests made by the
    // menu can reach the SDK.
    h.run_seconds(ads_testing::kBannerViewsReady);
    // Requests made during boot lie before this mark and stay out of ad_requests(), which lets
    // tests expect an empty list.
    ad_calls.mark();
  }

  // Builds the menu scene and loads it at once; its first frame comes with the next frame.
  void load_menu(MenuOptions options = {}) {
    // The options are captured by value, so the builder does not depend on this call's parameter.
    // It also keeps a pointer to this fixture for the scenery assets, so the fixture must not be
    // moved.
    h.load(1, "Main_Menu", [this, options](engine::Engine& e) { build_menu(e, options); });
  }

  Main_Menu& menu() const { return *Main_Menu::instance; }
  Main_Menu_SEASONS& scenery() const { return *Main_Menu_SEASONS::ins; }
  engine::Engine& engine() { return h.engine(); }
  engine::PreferenceStore& prefs() { return h.prefs(); }
  engine::AnalyticsSdk& sdk() { return h.engine().service<engine::AnalyticsSdk>(); }
  engine::PlatformServices& services() { return h.engine().service<engine::PlatformServices>(); }

  // Event names in the order they were logged. Unlike the ad requests there is no mark here, so an
  // event logged during boot would be listed too.
  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const auto& event : sdk().events()) names.push_back(event.name);
    return names;
  }
  // What the game asked of the ad layer since the boot scene, as the SDK saw it.
  std::vector<std::string> ad_requests() const { return ad_calls.since_mark(); }

  // Indices of the level buttons a player can press.
  std::vector<int> interactable_levels() const {
    std::vector<int> out;
    for (int i = 0; i < menu().levelbuttons.Length(); ++i)
      if (menu().levelbuttons[i]->interactable()) out.push_back(i);
    return out;
  }
  // Indices of the level buttons whose shine highlight is on.
  std::vector<int> shining_levels() const {
    std::vector<int> out;
    // Relies on every level button carrying a ShineEffect, which build_menu() adds.
    for (int i = 0; i < menu().levelbuttons.Length(); ++i)
      if (menu().levelbuttons[i]->object().get_component<engine::ShineEffect>()->enabled()) out.push_back(i);
    return out;
  }
  // Indices of the showroom trucks that are shown.
  std::vector<int> shown_trucks() const {
    std::vector<int> out;
    // Looks at each truck's own flag, so the result does not depend on the showroom around them,
    // which starts inactive.
    for (int i = 0; i < menu().Vehicles.Length(); ++i)
      if (menu().Vehicles[i]->active_self()) out.push_back(i);
    return out;
  }

  // Scenery assets, kept here so the tests can tell them apart.
  std::shared_ptr<engine::Material> cloudy = engine::Material::create("Cloudy", "skybox");
  std::shared_ptr<engine::Material> white = engine::Material::create("White", "skybox");
  std::shared_ptr<engine::Material> original = engine::Material::create("Original", "skybox");
  std::shared_ptr<engine::Material> truck_body = engine::Material::create("Showroom truck");
  std::shared_ptr<engine::Material> trailer = engine::Material::create("Showroom trailer");
  // The names matter: the scenery test recognises the textures by them.
  engine::Texture truck_snow = engine::Texture::create("truck snow", 4, 4);
  engine::Texture truck_plain = engine::Texture::create("truck plain", 4, 4);
  engine::Texture trailer_snow = engine::Texture::create("trailer snow", 4, 4);
  engine::Texture trailer_plain = engine::Texture::create("trailer plain", 4, 4);
  // Created without a texture, so an empty texture on one of them means that it was not repainted.
  std::array<std::shared_ptr<engine::Material>, 3> truck_materials{engine::Material::create("Truck0 body"),
                                                                   engine::Material::create("Truck1 body"),
                                                                   engine::Material::create("Truck2 body")};
  // paints[truck][choice]
  std::array<std::vector<engine::Texture>, 3> paints{paint_set(0), paint_set(1), paint_set(2)};
  // Differs from the 0.3 and 1 that the weather steps set, so an untouched sun can be told from a
  // changed one.
  static constexpr float kAuthoredSun = 0.8f;

  // Declared after the assets and before ad_calls. The engine is therefore destroyed before the
  // assets its scenes use, and exists when ad_calls is initialised from it.
  engine::testing::Harness h;
  ads_testing::GameAdCalls ad_calls{h.engine().service<engine::MobileAdsSdk>()};

 private:
  // Static because it runs in member initialisers, while the fixture is still being built. Choice
  // 2 of truck 1 is named "paint 1.2".
  static std::vector<engine::Texture> paint_set(int truck) {
    std::vector<engine::Texture> set;
    for (int i = 0; i < 3; ++i)
      set.push_back(
          engine::Texture::create("paint " + std::to_string(truck) + "." + std::to_string(i), 2, 2));
    return set;
  }

  // Creates the objects and fills in the fields that a scene file would set, all before the menu's
  // first frame.
  void build_menu(engine::Engine& e, const MenuOptions& options) {
    auto& canvas = e.create_object("Canvas");
    auto panel = [&](const char* name, bool active) -> engine::GameObject& {
      auto& o = canvas.create_child(name);
      o.set_active(active);
      return o;
    };
    auto label = [&](const char* name) -> engine::Handle<engine::Text> {
      return canvas.create_child(name).add_component<engine::Text>();
    };
    auto button = [&](engine::GameObject& parent, const std::string& name) -> engine::Handle<engine::Button> {
      return parent.create_child(name).add_component<engine::Button>();
    };

    auto& showroom = e.create_object("Showroom");
    // Hidden until the intro is over; the menu reaches it through its truck field, which holds the
    // whole showroom and not a single truck.
    showroom.set_active(false);

    auto& menu_object = e.create_object("Menu");
    auto& m = menu_object.add_component<Main_Menu>();
    for (std::size_t i = 0; i < options.prices.size(); ++i) {
      auto& truck = showroom.create_child("Truck" + std::to_string(i));
      truck.add_component<VehicleProperty>().Price = options.prices[i];
      truck.set_active(static_cast<std::int32_t>(i) == options.selected);
      m.Vehicles.push_back(truck);
    }
    // Must name the truck activated in the loop above, or the menu and the showroom would disagree
    // from the start.
    m.Selected_Car_No_Int = options.selected;
    m.Mode_Selection_Panel = panel("Mode selection", false);
    m.Not_Enough_Cashh_Panel = panel("Not enough points", false);
    m.Loading_Panel = panel("Loading", false);
    m.Main_menu_panel = panel("Main menu", false);
    m.Main_metr_panl = panel("Intro", true);
    m.truck = showroom;
    m.Loading_ADV_New = panel("Ad on its way", false);
    m.Total_Points_Text = label("Points");
    m.Cars_Points_Text = label("Price");
    m.OWNED_Text = label("Owned");
    m.buy_btn = button(canvas, "Buy");
    m.select_btn = button(canvas, "Select");
    auto& levels = panel("Levels", true);
    for (int i = 0; i < kLevelButtons; ++i) {
      auto b = button(levels, "Level " + std::to_string(i));
      // Off at first, so a highlight seen later was switched on by the menu or by the test.
      b->object().add_component<engine::ShineEffect>().set_enabled(false);
      Main_Menu* target = &m;
      // The index is captured by value, so each button keeps its own level; a reference to the
      // loop variable would dangle once the loop is over.
      b->on_click().add_listener([target, i] { target->LevelSelect(i); });
      m.levelbuttons.push_back(b);
    }
    m.Is_Level_Lock = options.level_lock;

    auto& render = engine::RenderSettings::current();
    // Sky and fog live outside the scene's objects, so they are set on each build to give every
    // load the same start.
    render.set_skybox(original);
    render.set_fog(true);

    auto& scenery_object = e.create_object("Scenery");
    auto& s = scenery_object.add_component<Main_Menu_SEASONS>();
    s.CAMERA1 = e.create_object("Camera 1");
    // Camera 1 starts off and camera 2 on, the reverse of the opening view, so the switch on the
    // first frame can be seen.
    s.CAMERA1->set_active(false);
    s.CAMERA2 = e.create_object("Camera 2");
    s.snow = e.create_object("Snowfall");
    s.snow->set_active(false);
    s.rain = e.create_object("Rainfall");
    s.rain->set_active(false);
    auto& sun = e.create_object("Sun");
    sun.add_component<engine::Light>().set_intensity(kAuthoredSun);
    s.directionl_l8t = sun;
    s.cloudy_skybox = cloudy;
    s.white_skybox = white;
    s.orgnal_skybox = original;
    s.truck_tx = truck_body;
    s.container_tex = trailer;
    // The first texture of each pair is the snowy one and the second the plain one; swapping them
    // would show the wrong look in every weather step.
    s.trucktx1 = truck_snow;
    s.trucktx2 = truck_plain;
    s.trailertx1 = trailer_snow;
    s.trailertx2 = trailer_plain;
    for (int t = 0; t < 3; ++t) s.TRUCK_M.push_back(truck_materials[t]);
    // The fields count from one and the trucks from zero: TRUCK1 holds the paints of truck 0,
    // whose body material is entry 0 of TRUCK_M.
    s.TRUCK1 = paints[0];
    s.TRUCK2 = paints[1];
    s.TRUCK3 = paints[2];
  }
};

}  // namespace frontend_test
