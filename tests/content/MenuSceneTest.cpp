/*
 * Drives the front end the way a player would: a FrontEndRun starts it, clicks buttons by their
 * path in the scene and lets frames or seconds pass, after which the tests read back what shows,
 * what the preferences hold and which errors came up. Click sequences are tables of Step that
 * play() works through in order. A test that needs the main menu plays kToMainMenu first, since
 * the menu lies behind the profile screens and the intro. Preferences a test relies on are set
 * before start_at_menu(), so that the menu finds them as it starts. The last test leaves the
 * clicks aside and measures the alert dialog's layout in canvas pixels.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "content/MenuScene.h"
#include "content/Scenes.h"
#include "content/TruckCatalog.h"
#include "content/TruckMaterials.h"
#include "content/VehicleModels.h"
#include "dialogs/AlertMessage.h"
#include "frontend/Main_Menu.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/sdk/PlatformServices.h"
#include "platform/storage/TextFile.h"
#include "platform/ui/ShineEffect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"
#include "tests/content/FrontEndRun.h"

namespace {

using frontend_scenes_test::FrontEndRun;

// The component is dereferenced unchecked, so the path has to name an object that carries a Text.
std::string text_at(FrontEndRun& run, std::string_view path) {
  return run.at(path).get_component<engine::Text>()->text();
}

// A player's click, then the frames its effect needs; then what must show and what must not.
struct Step {
  // Full path from the scene's root. It also names the step in the trace of a failure.
  const char* click;
  // Both lists are read once, after the wait; a panel that opens and closes again within the wait
  // goes unnoticed.
  std::vector<const char*> shows;
  std::vector<const char*> hides;
  // Seconds to pass on top of the one frame that each step gets; zero means that frame alone.
  double wait = 0.0;
};

// The steps share one run, so each starts from whatever the step before it left open. The
// expectations do not stop the sequence: after one wrong panel the later steps still play and may
// fail as a result, so the first failure reported is the one to look at.
void play(FrontEndRun& run, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    SCOPED_TRACE(step.click);
    run.click(step.click);
    run.h.run_frames(1);
    if (step.wait > 0.0) run.h.run_seconds(step.wait);
    for (const char* path : step.shows) EXPECT_TRUE(run.shown(path)) << path << " should show";
    for (const char* path : step.hides) EXPECT_FALSE(run.shown(path)) << path << " should be hidden";
  }
}

// From a cold start: through the profile screens and the intro to the main menu, giving each interstitial
// that the profile screens ask for the time to show and close.
constexpr double kAdTime = 9.0;
// Starts on the age panel, so it only fits a run that has just come through start_at_menu(). The
// two picking steps also name a highlight that has to be off: choosing Avatar4 must not leave
// Avatar2 lit, nor Country7 leave Country4 lit.
const std::vector<Step> kToMainMenu{
    {"/ProfileCanvas/AgePanel/Save", {"/ProfileCanvas/AvatarPanel"}, {"/ProfileCanvas/AgePanel"}, kAdTime},
    {"/ProfileCanvas/AvatarPanel/Avatar4",
     {"/ProfileCanvas/AvatarPanel/Avatar4/Highlight"},
     {"/ProfileCanvas/AvatarPanel/Avatar2/Highlight"}},
    {"/ProfileCanvas/AvatarPanel/Save",
     {"/ProfileCanvas/CountryPanel"},
     {"/ProfileCanvas/AvatarPanel"},
     kAdTime},
    {"/ProfileCanvas/CountryPanel/Country7",
     {"/ProfileCanvas/CountryPanel/Country7/Highlight"},
     {"/ProfileCanvas/CountryPanel/Country4/Highlight"}},
    {"/ProfileCanvas/CountryPanel/Save", {}, {"/ProfileCanvas"}, kAdTime},
    {"/Canvas/Intro/Start",
     {"/Canvas/MainMenu", "/Showroom", "/Canvas/PointsBar/Points"},
     {"/Canvas/Intro"},
     1.6},
};

// Goes on from where kToMainMenu ends and stops at mode 1's list with no level chosen. Select is
// hidden while a truck that is not owned is on show, so the table needs a run whose truck on show
// can be selected.
const std::vector<Step> kToLevels{
    {"/Canvas/MainMenu/Play", {"/Canvas/TruckSelection"}, {"/Canvas/MainMenu"}},
    {"/Canvas/TruckSelection/Select", {"/Canvas/ModeSelection"}, {"/Canvas/TruckSelection"}},
    {"/Canvas/ModeSelection/Mode1", {"/Canvas/Mode1Levels"}, {"/Canvas/ModeSelection"}},
};

// One long walk whose order matters: every step relies on the panel the previous one opened, and
// the shop's Unlock is pressed on the second car but Upgrade only after going back to the first.
// Exit's "Yes" comes last because it asks the engine to quit. What the walk left behind is checked
// afterwards in one go.
TEST(MenuSceneTest, EveryMenuButtonShowsWithItsPanelAndClicksWithoutErrors) {
  FrontEndRun run;
  run.start_at_menu();
  play(run, kToMainMenu);
  play(run, {
                {"/Canvas/MainMenu/Play",
                 {"/Canvas/TruckSelection", "/Canvas/TruckSelection/Select"},
                 {"/Canvas/MainMenu"}},
                {"/Canvas/TruckSelection/Next",
                 {"/Canvas/TruckSelection/Buy", "/Canvas/TruckSelection/Price"},
                 {"/Canvas/TruckSelection/Select"}},
                {"/Canvas/TruckSelection/Previous",
                 {"/Canvas/TruckSelection/Select", "/Canvas/TruckSelection/Owned"},
                 {"/Canvas/TruckSelection/Buy"}},
                {"/Canvas/TruckSelection/Paints/Paint1", {}, {}},
                {"/Canvas/TruckSelection/Paints/Paint3", {}, {}},
                {"/Canvas/TruckSelection/Paints/Paint2", {}, {}},
                {"/Canvas/TruckSelection/Back", {"/Canvas/MainMenu"}, {"/Canvas/TruckSelection"}},
                {"/Canvas/MainMenu/Play", {"/Canvas/TruckSelection"}, {"/Canvas/MainMenu"}},
                {"/Canvas/TruckSelection/Select", {"/Canvas/ModeSelection"}, {"/Canvas/TruckSelection"}},
                {"/Canvas/ModeSelection/Mode1", {"/Canvas/Mode1Levels/Level1"}, {"/Canvas/ModeSelection"}},
                {"/Canvas/Mode1Levels/Back", {"/Canvas/ModeSelection"}, {"/Canvas/Mode1Levels"}},
                {"/Canvas/ModeSelection/Mode2", {"/Canvas/Mode2Levels/Level10"}, {"/Canvas/ModeSelection"}},
                {"/Canvas/Mode2Levels/Back", {"/Canvas/ModeSelection"}, {"/Canvas/Mode2Levels"}},
                {"/Canvas/ModeSelection/Back", {"/Canvas/TruckSelection"}, {"/Canvas/ModeSelection"}},
                {"/Canvas/TruckSelection/Back", {"/Canvas/MainMenu"}, {"/Canvas/TruckSelection"}},
                {"/Canvas/MainMenu/Settings", {"/Canvas/Settings/Music", "/Canvas/Settings/Effects"}, {}},
                {"/Canvas/Settings/Close", {"/Canvas/MainMenu"}, {"/Canvas/Settings"}},
                {"/Canvas/MainMenu/Shop",
                 {"/Shop/Canvas", "/Shop/Garage/Camera", "/Shop/Garage/Car1"},
                 {"/Canvas/MainMenu"}},
                {"/Shop/Canvas/Next", {"/Shop/Garage/Car2"}, {"/Shop/Garage/Car1"}},
                {"/Shop/Canvas/Unlock", {}, {}},
                {"/Shop/Canvas/Previous", {"/Shop/Garage/Car1"}, {"/Shop/Garage/Car2"}},
                {"/Shop/Canvas/Upgrade", {}, {}},
                {"/Shop/Canvas/Close", {"/Canvas/MainMenu"}, {"/Shop/Canvas", "/Shop/Garage"}},
                {"/Canvas/MainMenu/MoreGames",
                 {"/AlertCanvas/Panel", "/AlertCanvas/Panel/Yes", "/AlertCanvas/Panel/No"},
                 {"/AlertCanvas/Panel/OK"}},
                {"/AlertCanvas/Panel/No", {}, {"/AlertCanvas/Panel"}},
                {"/Canvas/MainMenu/MoreGames", {"/AlertCanvas/Panel"}, {}},
                {"/AlertCanvas/Panel/Yes", {}, {"/AlertCanvas/Panel"}},
                {"/Canvas/MainMenu/RateUs", {}, {}},
                {"/Canvas/MainMenu/Privacy", {}, {}},
                {"/Canvas/MainMenu/Exit", {"/Canvas/ExitPanel/Yes", "/Canvas/ExitPanel/No"}, {}},
                {"/Canvas/ExitPanel/No", {"/Canvas/MainMenu"}, {"/Canvas/ExitPanel"}},
                {"/Canvas/MainMenu/Exit", {"/Canvas/ExitPanel"}, {}},
                {"/Canvas/ExitPanel/Yes", {}, {}},
            });

  // Fresh progress: only the first level of each mode can be played.
  const Main_Menu& menu = *Main_Menu::instance;
  // Both modes share one array, 0 to 9 for mode 1 and 10 to 19 for mode 2. The length is asserted
  // because the loop below indexes all twenty entries.
  ASSERT_EQ(menu.levelbuttons.Length(), 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(menu.levelbuttons[i]->interactable(), i == 0 || i == 10) << i;
    EXPECT_TRUE(menu.levelbuttons[i]->object().get_component<engine::ShineEffect>()) << i;
  }
  // Ties the index to the scene: entry 10 has to be the very object found as Level1 under
  // Mode2Levels, compared by address and not by name.
  EXPECT_EQ(&run.at("/Canvas/Mode2Levels/Level1"), &menu.levelbuttons[10]->object());

  // The shop unlocked its second car (1500) and upgraded its first (750).
  EXPECT_EQ(text_at(run, "/Shop/Canvas/Coins"), "2750");
  // The paint buttons painted the truck on show; the links went to the browser; "Yes" quit.
  EXPECT_EQ(content::truck_body_material(0)->main_texture(), content::truck_paint(0, 1));
  // MoreGames was pressed twice but confirmed once, so exactly three launches are right: a fourth
  // would mean that "No" opened the link as well. The order is that of the clicks, and the address
  // is the last element of each launch.
  const auto& launches = run.engine().service<engine::PlatformServices>().launches();
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(launches[0].back(), content::kMoreGamesUrl);
  EXPECT_EQ(launches[1].back(), content::kRateUrl);
  EXPECT_EQ(launches[2].back(), content::kPrivacyUrl);
  // Quitting is only a request at this point; the scene is still there, which is why its texts and
  // materials can be read after "Yes".
  EXPECT_TRUE(run.engine().quit_requested());
  // Compared with an empty list instead of asking for empty(), so that a failure prints the
  // messages themselves.
  EXPECT_EQ(run.errors(), std::vector<std::string>{});
}

// Pins the delay from both sides: the menu must still be active shortly before five seconds and
// the gameplay scene must be active shortly after.
TEST(MenuSceneTest, FirstLevelOfModeOneLoadsTheGameplaySceneFiveSecondsLater) {
  FrontEndRun run;
  run.start_at_menu();
  play(run, kToMainMenu);
  play(run, kToLevels);

  run.click("/Canvas/Mode1Levels/Level1");
  run.h.run_frames(1);
  EXPECT_TRUE(run.shown("/Canvas/Loading"));
  // The level is stored from zero, so the fallback is -1: with a fallback of 0 a key that was
  // never written would pass as level one.
  EXPECT_EQ(run.prefs().get_int("level", -1), 0);
  EXPECT_TRUE(run.at("/Canvas/Mode1Levels/Level1").get_component<engine::ShineEffect>()->enabled());

  // One frame and 4.8 seconds stay just short of five; the next 0.3 bring the total to about 5.1,
  // past the moment of loading.
  run.h.run_seconds(4.8);
  EXPECT_EQ(run.engine().active_scene_name(), "Main_Menu");
  run.h.run_seconds(0.3);
  EXPECT_EQ(run.engine().active_scene_name(), content::kGameplaySceneName);
  EXPECT_EQ(run.engine().active_scene_index(), content::kGameplaySceneIndex);
}

TEST(MenuSceneTest, ShowroomSellsATruckForPointsAndRefusesOneBeyondThem) {
  FrontEndRun run;
  // Has to come before start_at_menu(), so that the points bar and the showroom start out with
  // this sum.
  run.prefs().set_int("Points", 5000);
  run.start_at_menu();
  play(run, kToMainMenu);
  EXPECT_EQ(text_at(run, "/Canvas/PointsBar/Points"), "5000");

  const auto trucks = content::truck_catalog();
  // Prices come from the catalogue, so the test first makes sure that they suit its story: truck 1
  // can be bought with 5000 points, and truck 2 costs more than is left after that. Should new
  // prices break this, the test stops here and does not report a fault in the showroom.
  ASSERT_GE(trucks.size(), 3u);
  ASSERT_LE(trucks[1].price, 5000);
  ASSERT_GT(trucks[2].price, 5000 - trucks[1].price);
  play(run,
       {{"/Canvas/MainMenu/Play", {"/Canvas/TruckSelection"}, {}},
        {"/Canvas/TruckSelection/Next", {"/Canvas/TruckSelection/Buy"}, {"/Canvas/TruckSelection/Select"}}});
  // The catalogue has two names for a truck: display_name is what the player reads, while name
  // builds preference keys and object paths.
  EXPECT_EQ(text_at(run, "/Canvas/TruckSelection/TruckName"), trucks[1].display_name);
  EXPECT_EQ(text_at(run, "/Canvas/TruckSelection/Price"), std::to_string(trucks[1].price));

  // A successful purchase swaps Buy for Select and Owned within one frame, and the panel for too
  // few points must not appear.
  play(run, {{"/Canvas/TruckSelection/Buy",
              {"/Canvas/TruckSelection/Select", "/Canvas/TruckSelection/Owned"},
              {"/Canvas/TruckSelection/Buy", "/Canvas/NotEnoughPoints"}}});
  EXPECT_EQ(run.prefs().get_int("Points"), 5000 - trucks[1].price);
  EXPECT_EQ(run.prefs().get_int(trucks[1].name + "IsUnlock"), 1);
  EXPECT_EQ(text_at(run, "/Canvas/PointsBar/Points"), std::to_string(5000 - trucks[1].price));

  // The next one costs more than is left: the panel says so and goes by itself.
  play(run, {{"/Canvas/TruckSelection/Next", {}, {}},
             {"/Canvas/TruckSelection/Buy", {"/Canvas/NotEnoughPoints/Ok"}, {}},
             {"/Canvas/NotEnoughPoints/Ok", {}, {"/Canvas/NotEnoughPoints"}},
             {"/Canvas/TruckSelection/Buy", {"/Canvas/NotEnoughPoints"}, {}}});
  // The panel was closed with Ok the first time. It is now open again and nobody clicks, so more
  // than two seconds of waiting show that it also leaves without help.
  run.h.run_seconds(2.1);
  EXPECT_FALSE(run.shown("/Canvas/NotEnoughPoints"));
  // A refused purchase may change neither the points nor the truck's unlock key.
  EXPECT_EQ(run.prefs().get_int("Points"), 5000 - trucks[1].price);
  EXPECT_EQ(run.prefs().get_int(trucks[2].name + "IsUnlock"), 0);
  // The gameplay scene drives the truck on show.
  EXPECT_EQ(run.prefs().get_int("Vehicle_no"), 2);
  EXPECT_EQ(run.errors(), std::vector<std::string>{});
}

TEST(MenuSceneTest, ShowroomOpensOnTheStoredTruck) {
  FrontEndRun run;
  run.prefs().set_int("Vehicle_no", 2);
  run.start_at_menu();
  EXPECT_EQ(Main_Menu::instance->Selected_Car_No_Int, 2);
  const std::string path = "/Showroom/Turntable/" + content::truck_catalog()[2].name;
  // active_self() asks for the object's own switch, whatever its parents do. This test never
  // clicks through to the main menu, so it does not count on the showroom being on screen.
  EXPECT_TRUE(run.at(path).active_self());
  EXPECT_FALSE(run.at("/Showroom/Turntable/" + content::truck_catalog()[0].name).active_self());
}

TEST(MenuSceneTest, ShopWritesItsAuthoredCatalogueOnTheFirstRunAndShowsIt) {
  FrontEndRun run;
  run.start_at_menu();
  EXPECT_EQ(run.prefs().get_int("GameStartFirstTime"), 1);
  // Read back as plain JSON and not through the shop's own classes, so that the key names in the
  // file are tested too: at() throws when one is missing.
  const auto file = nlohmann::json::parse(engine::TextFile::read(run.h.data_dir() / "ShopData.json"));
  const auto& cars = file.at("shopItems");
  ASSERT_GE(cars.size(), 4u);
  for (const auto& car : cars) EXPECT_GE(car.at("carLevelsData").size(), 3u) << car.at("carName");
  EXPECT_EQ(cars.size(), static_cast<std::size_t>(content::authored_shop_catalogue().shopItems.Length()));

  play(run, kToMainMenu);
  play(run, {{"/Canvas/MainMenu/Shop", {"/Shop/Canvas"}, {}}});
  EXPECT_EQ(text_at(run, "/Shop/Canvas/CarName"), cars[0].at("carName").get<std::string>());
  // The starting coins tie in with the long walk above, where 1500 and 750 were spent and 2750
  // remained: 2750 + 2250 = 5000.
  EXPECT_EQ(text_at(run, "/Shop/Canvas/Coins"), std::to_string(content::kShopStartingCoins));
  EXPECT_EQ(text_at(run, "/Shop/Canvas/Level"), "Level:1");
  // The shop opens on its first car, so there is nothing to go back to.
  EXPECT_FALSE(run.button("/Shop/Canvas/Previous").interactable());
  // The garage shows the roads' car bodies on their wheels, the van as a van.
  for (std::size_t i = 0; i < cars.size(); ++i) {
    // Garage objects count from one and the catalogue from zero: cars[0] stands in the garage as
    // Car1.
    const auto renderer =
        run.at("/Shop/Garage/Car" + std::to_string(i + 1)).get_component<engine::Renderer>();
    // Asserted because the next line dereferences it.
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(renderer->model()) << cars[i].at("carName") << " is a plain block";
  }
  EXPECT_EQ(run.at("/Shop/Garage/Car2").get_component<engine::Renderer>()->model(),
            content::car_parts(content::CarBody::Van, true));
  EXPECT_EQ(run.errors(), std::vector<std::string>{});
}

TEST(MenuSceneTest, FirstRunVolumesReachTheMenuSoundsAndTheSlidersMoveThem) {
  FrontEndRun run;
  run.start_at_menu();
  play(run, kToMainMenu);
  // The sources are fetched once and kept, so the checks after the sliders look at the same two
  // objects as the checks before.
  auto music = run.at("/Showroom/Music").get_component<engine::AudioSource>();
  auto click = run.at("/Audio/Click").get_component<engine::AudioSource>();
  // The defaults were stored before the showroom's sound control read them: the menu is not silent.
  EXPECT_EQ(music->volume(), 1.0f);
  EXPECT_TRUE(music->is_playing());

  play(run, {{"/Canvas/MainMenu/Settings", {"/Canvas/Settings"}, {}}});
  // The sliders get different values, so that a mix-up between music and effects would show. No
  // frame runs between setting and reading, which means the change has to arrive at once. Both
  // 0.25 and 0.5 are exact as floats, so plain equality will do.
  run.at("/Canvas/Settings/Music").get_component<engine::Slider>()->set_value(0.25f);
  run.at("/Canvas/Settings/Effects").get_component<engine::Slider>()->set_value(0.5f);
  EXPECT_EQ(music->volume(), 0.25f);
  EXPECT_EQ(click->volume(), 0.5f);
  // Moving a slider also stores the value, or the next start would go back to the old volume.
  EXPECT_EQ(run.prefs().get_float("Background_Pref"), 0.25f);
  EXPECT_EQ(run.prefs().get_float("Sound_Effect_Pref"), 0.5f);
}

TEST(MenuSceneTest, AdTestScreenOpensFromTheDebugButtonAndReachesEveryAdPath) {
  content::SceneOptions options;
  options.ad_debug_mode = true;
  FrontEndRun run(options);
  run.start_at_menu();
  play(run, kToMainMenu);
  play(run, {{"/Canvas/MainMenu/Debug", {"/TestAdsCanvas"}, {}}});

  // The preload finished during the loading screen, so the reward button is offered at once.
  EXPECT_TRUE(run.button("/TestAdsCanvas/Rewarded").interactable());
  EXPECT_TRUE(run.shown("/TestAdsCanvas/Rewarded/Badge"));

  // The paths are gathered from the canvas itself, so a button added later is covered without
  // touching the test. Close and RemoveAds are held back for the end, because leaving the screen
  // or removing the ads would spoil the clicks that follow.
  std::vector<std::string> buttons;
  for (engine::GameObject* child : run.at("/TestAdsCanvas").children())
    if (child->get_component<engine::Button>() && child->name() != "Close" && child->name() != "RemoveAds")
      buttons.push_back("/TestAdsCanvas/" + child->name());
  // Without a lower bound the loop would pass just as well on a screen that has no buttons.
  EXPECT_GE(buttons.size(), 25u);
  for (const std::string& path : buttons) {
    SCOPED_TRACE(path);
    run.click(path);
    // Let any countdown run out and the ad it opened close again before the next one.
    run.h.run_seconds(11.0);
  }
  // Clicks without errors are not enough; the log must also show that a reward came through.
  EXPECT_GT(run.h.log().count("REWARDED"), 0);
  play(run, {{"/TestAdsCanvas/RemoveAds", {}, {}},
             {"/TestAdsCanvas/Close", {"/Canvas/MainMenu"}, {"/TestAdsCanvas"}}});
  EXPECT_TRUE(AdsController::Instance->_adsRemoved);
  EXPECT_EQ(run.errors(), std::vector<std::string>{});
}

TEST(MenuSceneTest, DebugButtonIsHiddenWithoutAdStatusLines) {
  FrontEndRun run;
  run.start_at_menu();
  play(run, kToMainMenu);
  EXPECT_FALSE(run.shown("/Canvas/MainMenu/Debug"));
  // Makes sure that the menu itself is up: on a menu that never opened, the Debug button would
  // count as hidden too.
  EXPECT_TRUE(run.shown("/Canvas/MainMenu/Play"));
}

TEST(MenuSceneTest, MenuButtonsPressedInQuickSuccessionLeaveNoAdStuckOnScreen) {
  FrontEndRun run;
  run.start_at_menu();
  play(run, kToMainMenu);
  // Each of these asks for an interstitial three seconds later, so the later requests come while the first
  // ad is on screen.
  play(run, {{"/Canvas/MainMenu/Play", {}, {}, 0.5},
             {"/Canvas/TruckSelection/Select", {}, {}, 0.5},
             {"/Canvas/ModeSelection/Mode1", {"/Canvas/Mode1Levels"}, {}}});
  // The three clicks fall within about one second, so their requests are due roughly 3, 3.5 and 4
  // seconds after the first. Fifteen seconds leave time for all of them and for an ad to close
  // again.
  run.h.run_seconds(15.0);
  // The SDK, the manager's own flag and the black backdrop each keep their own idea of whether an
  // ad is up, so each is checked on its own.
  EXPECT_EQ(run.engine().service<engine::MobileAdsSdk>().showing(), nullptr);
  EXPECT_FALSE(AdsController::Instance->_admobManager->isShowingInterstitial);
  EXPECT_FALSE(run.shown("/AdsManager/AdsCanvas/BlackBackground"));
}

// Scripts address objects by the names on their path, so no two siblings (nor two roots) may share a name.
void expect_unique_names(const std::vector<engine::GameObject*>& siblings, const std::string& where) {
  // Works on a copy, as sorting must not disturb the scene's order. Sorting puts equal names side
  // by side, the only place adjacent_find looks: Back, Next, Back becomes Back, Back, Next.
  std::vector<std::string> names;
  for (const engine::GameObject* o : siblings) names.push_back(o->name());
  std::sort(names.begin(), names.end());
  const auto twin = std::adjacent_find(names.begin(), names.end());
  // One pair is named per list, the first in sorted order; further twins come to light once that
  // one is renamed.
  EXPECT_EQ(twin, names.end()) << "two objects named " << (twin == names.end() ? "" : *twin) << " under "
                               << where;
  // Goes down depth first and extends the path on the way, so a failure names the parent's full
  // path. An object without children ends the descent.
  for (const engine::GameObject* o : siblings) expect_unique_names(o->children(), where + o->name() + "/");
}

TEST(MenuSceneTest, NoTwoSiblingsShareANameInEitherFrontEndScene) {
  FrontEndRun run;
  run.cold_start();
  run.h.run_frames(1);
  expect_unique_names(run.engine().roots(), "/");
  run.h.run_seconds(FrontEndRun::kLoadingSeconds + 0.1);
  // Asserted, because if the scene had not changed the second check would just go over the first
  // one again.
  ASSERT_EQ(run.engine().active_scene_name(), "Main_Menu");
  expect_unique_names(run.engine().roots(), "/");
}

TEST(MenuSceneTest, MenuIdlesHalfAMinuteThroughTheWeatherWithoutErrors) {
  FrontEndRun run;
  run.start_at_menu();
  play(run, kToMainMenu);
  bool rained = false;
  bool snowed = false;
  // The weather is sampled once a second and a single hit is enough for each kind; the flags stay
  // set once they are true. Which camera shows is only looked at after the thirty seconds.
  for (int second = 0; second < 30; ++second) {
    run.h.run_seconds(1.0);
    rained = rained || run.shown("/Scenery/Rain");
    snowed = snowed || run.shown("/Scenery/Snow");
  }
  EXPECT_TRUE(rained);
  EXPECT_TRUE(snowed);
  EXPECT_TRUE(run.shown("/Scenery/Camera2"));
  EXPECT_FALSE(run.shown("/Scenery/Camera1"));
  EXPECT_EQ(run.errors(), std::vector<std::string>{});
}

}  // namespace

// Each kind of alert lays out on its card, centred on the screen at 4:3, 16:9 and 21:9: the title's and the
// message's boxes one width and inside the card, the buttons it shows in a row centred under the message,
// and a long message growing the card rather than running over the buttons. A window resized while the alert
// is up takes the card and the message with it.
TEST(MenuSceneTest, AlertsLineUpOnTheirCardAtEveryScreenShape) {
  // One way of raising the alert and what it must then show. A button missing from the list has to
  // be hidden, so an empty list means no buttons at all.
  struct Kind {
    const char* what;
    std::function<void(AlertMessage&)> show;
    std::vector<const char*> buttons;
    // False for an alert with an empty title, whose title box must not show.
    bool titled;
  };
  // The auto-hide alert gets 60 seconds, far more than the few frames of a case, so it cannot
  // vanish while it is being measured.
  const Kind kinds[] = {
      {"ok", [](AlertMessage& a) { a.ShowAlert_Ok("Saved", "The game is saved."); }, {"OK"}, true},
      {"yes/no",
       [](AlertMessage& a) { a.ShowAlert_YesNo("Leave", "Leave the game?", {}, {}); },
       {"Yes", "No"},
       true},
      {"auto-hide, untitled",
       [](AlertMessage& a) { a.ShowAlert_AutoHide("", "One moment.", 60.0f); },
       {},
       false},
      {"a long message",
       [&](AlertMessage& a) {
         // Ninety times fifteen characters, 1350 in all, enough to wrap over many lines and make
         // the card grow.
         std::string words;
         for (int i = 0; i < 90; ++i) words += "a long message ";
         a.ShowAlert_YesNo("Long", words, {}, {});
       },
       {"Yes", "No"},
       true},
  };
  FrontEndRun run;
  run.start_at_menu();
  // Looks the object up afresh on each call, since the rectangles change with the window and with
  // the alert's content.
  const auto rect = [&](const std::string& name) {
    return run.at("/AlertCanvas/Panel/" + name).get_component<engine::UiRect>()->canvas_rect();
  };
  for (const engine::math::Vec2 window :
       {engine::math::Vec2{1024.0f, 768.0f}, engine::math::Vec2{1920.0f, 1080.0f},
        engine::math::Vec2{2560.0f, 1080.0f}}) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(fmt::format("{} at {}x{}", kind.what, window.x, window.y));
      // The window's size and the alert each get a frame of their own, so the alert is raised on a
      // canvas that already has its new shape and is measured after it has been laid out.
      run.engine().service<engine::UiScreen>().set_size(window);
      run.h.run_frames(1);
      kind.show(*AlertMessage::Instance);
      run.h.run_frames(1);
      // The canvas is 1080 high in every window and its width follows the window's shape: 1024 x
      // 768 gives 1440, 1920 x 1080 gives 1920 and 2560 x 1080 gives 2560.
      const float canvas_width = 1080.0f * window.x / window.y;
      const engine::CanvasRect card = rect("Card"), message = rect("Dialogue");
      EXPECT_NEAR(card.center().x, canvas_width * 0.5f, 0.5f);
      EXPECT_NEAR(message.width(), canvas_width * 0.8f, 0.5f) << "the dialog's share of the screen";
      EXPECT_TRUE(card.encloses(message, 0.5f));
      EXPECT_TRUE(engine::CanvasRect({0.0f, 0.0f}, {canvas_width, 1080.0f}).encloses(card, 0.5f));
      // Asserted so that the title is only measured when its presence matches what this kind
      // expects.
      ASSERT_EQ(run.shown("/AlertCanvas/Panel/TitleBox"), kind.titled);
      if (kind.titled) {
        const engine::CanvasRect title = rect("TitleBox");
        EXPECT_TRUE(card.encloses(title, 0.5f));
        EXPECT_NEAR(title.min.x, message.min.x, 0.5f);
        EXPECT_NEAR(title.width(), message.width(), 0.5f);
        // Canvas y grows downwards, so the title lies above the message when its lower edge has
        // the smaller y.
        EXPECT_LT(title.max().y, message.min.y);
        const engine::Text& label =
            *run.at("/AlertCanvas/Panel/TitleBox/Title").get_component<engine::Text>();
        const engine::TextLayoutResult& lines = label.layout();
        ASSERT_EQ(lines.lines.size(), 1u);
        // Measures the line of text and not its box, since text can sit off-centre in a box that
        // is itself centred: left edge, plus the line's offset, plus half the line's width.
        EXPECT_NEAR(title.min.x + label.line_offset(lines, 0).x + lines.lines[0].width * 0.5f,
                    title.center().x, 0.5f)
            << "the title's text in the middle of its box";
      } else {
        EXPECT_NEAR(message.center().y, card.center().y, 0.5f) << "alone on the card, in its middle";
      }
      // Both start far outside any canvas on the wrong side, so the first button found replaces
      // them. They end up as the outer edges of the whole row.
      float left = 1e9f, right = -1e9f;
      for (const char* name : {"Yes", "No", "OK"}) {
        const bool wanted =
            std::find(kind.buttons.begin(), kind.buttons.end(), std::string(name)) != kind.buttons.end();
        // All three names are tried, including those this kind must not show. The check comes
        // before rect(), so only visible buttons are measured.
        ASSERT_EQ(run.shown(std::string("/AlertCanvas/Panel/") + name), wanted) << name;
        if (!wanted) continue;
        const engine::CanvasRect b = rect(name);
        EXPECT_TRUE(card.encloses(b, 0.5f)) << name;
        EXPECT_GT(b.min.y, message.max().y) << name << " under the message";
        left = std::min(left, b.min.x);
        right = std::max(right, b.max().x);
      }
      // Without buttons the two edges still hold their starting values, and their middle says
      // nothing.
      if (!kind.buttons.empty()) {
        EXPECT_NEAR((left + right) * 0.5f, card.center().x, 0.5f) << "the row";
      }
      AlertMessage::Instance->HideAlert();
    }
  }

  // Resized from 16:9 to 4:3 with the alert up.
  run.engine().service<engine::UiScreen>().set_size({1920.0f, 1080.0f});
  run.h.run_frames(1);
  // This alert is raised once and not again after the resize, so the layout has to follow the
  // window by itself.
  AlertMessage::Instance->ShowAlert_Ok("Saved", "The game is saved.");
  run.h.run_frames(1);
  run.engine().service<engine::UiScreen>().set_size({1024.0f, 768.0f});
  run.h.run_frames(1);
  // At 1024 x 768 the canvas is 1440 wide: the message takes 1152 of it, and the card's centre
  // lies at 720.
  EXPECT_NEAR(rect("Dialogue").width(), 1440.0f * 0.8f, 0.5f);
  EXPECT_NEAR(rect("Card").center().x, 720.0f, 0.5f);
  EXPECT_TRUE(rect("Card").encloses(rect("Dialogue"), 0.5f));
}
