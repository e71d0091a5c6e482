/*
 * Drives the main menu through a fresh MenuScene per test or table row. Stored values go in before
 * load_menu(), since the menu reads and completes the store on its first frame; the test then
 * calls menu methods or clicks buttons, and steps frames until delayed work is due. Results are
 * read from panels and labels, the preference store, the analytics events and the requests that
 * reached the ad SDK.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/Main_Menu.h"
#include "frontend/VehicleProperty.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/frontend/MenuScene.h"

namespace {

using frontend_test::MenuOptions;
using frontend_test::MenuScene;
using Strings = std::vector<std::string>;

// Turns seconds into frames: 5 * 50 - 1 = 249 frames stop just before a five-second delay ends,
// and one more frame ends it.
constexpr int kFramesPerSecond = 50;

// What a later run would read: the store file as flushed so far.
std::int32_t on_disk(MenuScene& s, const std::string& key) {
  // A second store opened on the same file sees flushed values only, so a change still held in
  // memory does not count. The -999 stands for an absent key, which keeps it apart from a stored
  // 0.
  engine::PreferenceStore reopened(s.prefs().file());
  return reopened.has_key(key) ? reopened.get_int(key) : -999;
}

TEST(MainMenu, FirstFrameOnAnEmptyStoreSetsUpProgressAndOwnership) {
  MenuScene s;
  s.engine().clock().scale = 0.0f;  // left frozen by the scene before
  s.load_menu();
  s.h.run_frames(1);

  EXPECT_EQ(s.engine().clock().scale, 1.0f);
  for (const char* key : {"level1", "level2", "Truck0IsUnlock"}) EXPECT_EQ(on_disk(s, key), 1) << key;
  // These keys must exist with the value 0; an absent key would come back as -999 and fail.
  for (const char* key : {"Truck1IsUnlock", "Truck2IsUnlock", "Vehicle_no", "Next_Level"})
    EXPECT_EQ(on_disk(s, key), 0) << key;
  // The twenty buttons form two blocks of ten, 0 to 9 counted by "level1" and 10 to 19 by
  // "level2". A count of 1 opens the first button of each block.
  EXPECT_EQ(s.interactable_levels(), (std::vector<int>{0, 10}));
  EXPECT_EQ(s.events(), Strings{"User_Entered_Main_MENU"});
  EXPECT_TRUE(s.ad_requests().empty());
  EXPECT_FALSE(s.menu().Mode_Selection_Panel->active_self());
  EXPECT_FALSE(s.menu().Loading_Panel->active_self());
  EXPECT_TRUE(s.h.log().error_lines().empty());
}

// Each count opens that many buttons from the start of its own block: "level1" = 3 gives 0, 1, 2
// and "level2" = 4 gives 10, 11, 12, 13. A count of 25 must not spill from the first block into
// the second.
TEST(MainMenu, LevelButtonsFollowTheUnlockCounts) {
  struct Case {
    // Nothing here means the key is never written, which is a different start from a stored 0.
    std::optional<int> level1, level2;
    bool lock;
    std::vector<int> enabled;
  };
  std::vector<int> all;
  for (int i = 0; i < MenuScene::kLevelButtons; ++i) all.push_back(i);
  const Case cases[] = {
      {std::nullopt, std::nullopt, true, {0, 10}},
      {3, 1, true, {0, 1, 2, 10}},
      {1, 4, true, {0, 10, 11, 12, 13}},
      {0, 0, true, {0, 10}},  // a zero count is raised to 1 like an absent one
      {10, 10, true, all},
      {25, 400, true, all},  // counts past the last button stop there
      {1, 1, false, all},    // without locking the buttons stay as authored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level1.value_or(-1) << "/" << c.level2.value_or(-1) << " lock "
                                    << c.lock);
    MenuScene s;
    if (c.level1) s.prefs().set_int("level1", *c.level1);
    if (c.level2) s.prefs().set_int("level2", *c.level2);
    s.load_menu({.level_lock = c.lock});
    s.h.run_frames(1);

    EXPECT_EQ(s.interactable_levels(), c.enabled);
    EXPECT_TRUE(s.h.log().error_lines().empty());
  }
}

// Starts from a store where truck 0 is marked as not owned. Its flag is put back to 1, the missing
// flag of truck 1 is created as 0, and the stored values for truck 2 and "Vehicle_no" stay as they
// were.
TEST(MainMenu, FirstTruckIsOwnedOnEveryStartAndTheOthersKeepTheirFlags) {
  MenuScene s;
  s.prefs().set_int("Truck0IsUnlock", 0);
  s.prefs().set_int("Truck2IsUnlock", 1);
  s.prefs().set_int("Vehicle_no", 2);
  s.load_menu();
  s.h.run_frames(1);

  EXPECT_EQ(on_disk(s, "Truck0IsUnlock"), 1);
  EXPECT_EQ(on_disk(s, "Truck1IsUnlock"), 0);
  EXPECT_EQ(on_disk(s, "Truck2IsUnlock"), 1);
  EXPECT_EQ(on_disk(s, "Vehicle_no"), 2);
  // Browsing starts at the scene's value, not at the stored truck.
  EXPECT_EQ(s.menu().Selected_Car_No_Int, 0);
}

// Entering the menu from the completion panel's "Next".
TEST(MainMenu, AutoContinueSelectsTheFollowingLevelOrShowsTheModesAfterTheLast) {
  // A set "Next_Level" asks the menu to go on from the finished level: 4 continues with 5, and 10
  // with 11. Levels 9 and 19 end their blocks of ten, so the mode panel opens instead of a level,
  // as it does for -1. With "Next_Level" at 0 neither happens.
  struct Case {
    int next_level;
    int finished;
    std::optional<int> continues_with;  // nothing: no level is started
    bool mode_panel;
    bool level_lock = true;  // without it "Next_Level" is still reset
  };
  const Case cases[] = {
      {1, 4, 5, false},
      {1, 10, 11, false},
      {1, 18, 19, false},
      {1, 9, std::nullopt, true},
      {1, 19, std::nullopt, true},
      {1, -1, std::nullopt, true},
      {0, 4, std::nullopt, false},
      {1, 4, 5, false, false},
      {1, 9, std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Next_Level " << c.next_level << ", level " << c.finished
                                    << (c.level_lock ? "" : ", no level lock"));
    MenuScene s;
    s.prefs().set_int("Next_Level", c.next_level);
    s.prefs().set_int("level", c.finished);
    // Opens all twenty buttons, so a locked level cannot be the reason why nothing starts.
    s.prefs().set_int("level1", 10);
    s.prefs().set_int("level2", 10);
    s.load_menu({.level_lock = c.level_lock});
    s.h.run_frames(1);

    EXPECT_EQ(s.menu().Mode_Selection_Panel->active_self(), c.mode_panel);
    // The request is used up on the first frame; left set, it would start a level again on the
    // next visit to the menu.
    EXPECT_EQ(s.prefs().get_int("Next_Level"), 0);
    // The level lock's pass flushes the store at once; without it the reset waits for the next flush.
    if (c.level_lock) {
      EXPECT_EQ(on_disk(s, "Next_Level"), 0);
    }
    if (c.continues_with) {
      EXPECT_EQ(s.menu().Next_Level_Int, *c.continues_with);
      EXPECT_EQ(on_disk(s, "level"), *c.continues_with);
      EXPECT_EQ(s.shining_levels(), std::vector<int>{*c.continues_with});
      EXPECT_TRUE(s.menu().Loading_Panel->active_self());
      EXPECT_EQ(s.ad_requests(), (Strings{"ShowBanner 2", "ShowInterstitial 0"}));
      // The level is started before the menu logs its own entry, hence this order.
      EXPECT_EQ(s.events(), (Strings{"User_CLICKED_LEVEL_BTN", "User_Entered_Main_MENU"}));

      // The five seconds count from the menu's first frame, in which the level was selected.
      s.h.run_frames(5 * kFramesPerSecond - 1);
      EXPECT_EQ(s.engine().active_scene_name(), "Main_Menu");
      s.h.run_frames(1);
      EXPECT_EQ(s.engine().active_scene_name(), "Game_Play");
    } else {
      EXPECT_EQ(s.menu().Next_Level_Int, 0);
      // The finished level stays stored when nothing continues.
      EXPECT_EQ(s.prefs().get_int("level"), c.finished);
      EXPECT_FALSE(s.menu().Loading_Panel->active_self());
      EXPECT_TRUE(s.ad_requests().empty());
      EXPECT_EQ(s.events(), Strings{"User_Entered_Main_MENU"});
      // Waits a second longer than a level start takes, to show that none is pending.
      s.h.run_frames(6 * kFramesPerSecond);
      EXPECT_EQ(s.engine().active_scene_name(), "Main_Menu");
    }
  }
}

// With "level1" at 4 the buttons 0 to 3 are open. Button 12 belongs to the second block, whose
// count is 1, so its click is refused and stores no level.
TEST(MainMenu, LevelButtonStartsItsLevelFiveSecondsLaterEvenWhenTimeWasFrozen) {
  MenuScene s;
  s.prefs().set_int("level1", 4);
  s.load_menu();
  s.h.run_frames(1);
  // Lit beforehand so that selecting level 3 has a highlight to remove; otherwise a menu that
  // never cleared old highlights would pass too.
  s.menu().levelbuttons[0]->object().get_component<engine::ShineEffect>()->set_enabled(true);

  EXPECT_FALSE(s.menu().levelbuttons[12]->click()) << "locked";
  EXPECT_EQ(on_disk(s, "level"), -999);

  // At scale 0 game time stands still and the wait for the level would not end, so the click has
  // to set the scale back to 1 itself.
  s.engine().clock().scale = 0.0f;
  ASSERT_TRUE(s.menu().levelbuttons[3]->click());
  EXPECT_EQ(s.engine().clock().scale, 1.0f);
  EXPECT_EQ(on_disk(s, "level"), 3);
  EXPECT_EQ(s.shining_levels(), std::vector<int>{3});
  EXPECT_TRUE(s.menu().Loading_Panel->active_self());
  EXPECT_EQ(s.ad_requests(), (Strings{"ShowBanner 2", "ShowInterstitial 0"}));
  EXPECT_EQ(s.events().back(), "User_CLICKED_LEVEL_BTN");

  s.h.run_frames(5 * kFramesPerSecond - 1);
  EXPECT_EQ(s.engine().active_scene_name(), "Main_Menu");
  s.h.run_frames(1);
  EXPECT_EQ(s.engine().active_scene_name(), "Game_Play");
}

// With three trucks, a step of -1 from truck 0 lands on 2 and a step of +1 from 2 lands on 0. Each
// step leaves exactly one truck active and writes its index to "Vehicle_no" without waiting for a
// frame.
TEST(MainMenu, BrowsingWrapsBothWaysAndStoresTheTruckOnShow) {
  MenuScene s;
  s.load_menu();
  s.h.run_frames(1);
  auto& m = s.menu();

  struct Step {
    int value;
    int shown;
  };
  for (const Step& step : {Step{-1, 2}, Step{+1, 0}, Step{+1, 1}, Step{+1, 2}, Step{+1, 0}}) {
    SCOPED_TRACE(step.value);
    m.Vehicle_Selection(step.value);
    EXPECT_EQ(m.Selected_Car_No_Int, step.shown);
    EXPECT_EQ(s.shown_trucks(), std::vector<int>{step.shown});
    EXPECT_EQ(s.prefs().get_int("Vehicle_no"), step.shown);
  }
  // One event for each of the five steps, after the one for entering the menu.
  EXPECT_EQ(s.events(), (Strings{"User_Entered_Main_MENU", "User_CLICKED_VEHICLE_CHNAGE_BTN",
                                 "User_CLICKED_VEHICLE_CHNAGE_BTN", "User_CLICKED_VEHICLE_CHNAGE_BTN",
                                 "User_CLICKED_VEHICLE_CHNAGE_BTN", "User_CLICKED_VEHICLE_CHNAGE_BTN"}));
}

TEST(MainMenu, LabelsAndButtonsFollowTheTruckOnShow) {
  MenuScene s;
  s.prefs().set_int("Points", 750);
  s.load_menu();
  s.h.run_frames(1);
  auto& m = s.menu();

  struct View {
    const char* price;
    bool owned;
  };
  // The buy button and the price label show together for a truck not yet owned, the select button
  // and the owned label for an owned one. The price text is checked even while its label is
  // hidden.
  auto expect_view = [&](const View& v) {
    EXPECT_EQ(m.Total_Points_Text->text(), "750");
    EXPECT_EQ(m.Cars_Points_Text->text(), v.price);
    EXPECT_EQ(m.buy_btn->object().active_self(), !v.owned);
    EXPECT_EQ(m.Cars_Points_Text->object().active_self(), !v.owned);
    EXPECT_EQ(m.select_btn->object().active_self(), v.owned);
    EXPECT_EQ(m.OWNED_Text->object().active_self(), v.owned);
  };
  expect_view({"0", true});
  m.Vehicle_Selection(+1);
  // The labels are brought up to date during a frame, not inside Vehicle_Selection(), so a frame
  // has to pass before looking.
  s.h.run_frames(1);
  expect_view({"500", false});
  m.Vehicle_Selection(+1);
  s.h.run_frames(1);
  expect_view({"1200", false});
}

// The labels are written again only when what they show may have changed: a change in the store, in the
// truck's price, or a label written over by someone else each shows on the next frame.
TEST(MainMenu, LabelsCatchUpWithTheStoreThePriceAndOtherWriters) {
  MenuScene s;
  s.prefs().set_int("Points", 750);
  s.load_menu({.selected = 1});  // price 500, not owned
  s.h.run_frames(1);
  auto& m = s.menu();
  ASSERT_EQ(m.Total_Points_Text->text(), "750");
  ASSERT_EQ(m.Cars_Points_Text->text(), "500");
  ASSERT_FALSE(m.select_btn->object().active_self());

  // Both changes go straight into the store, past the menu's own methods, so the menu has to
  // notice them by itself.
  s.prefs().set_int("Points", 80);
  s.prefs().set_int("Truck1IsUnlock", 1);
  s.h.run_frames(1);
  EXPECT_EQ(m.Total_Points_Text->text(), "80");
  EXPECT_TRUE(m.select_btn->object().active_self());
  EXPECT_FALSE(m.buy_btn->object().active_self());

  // The price lives on the truck's component and not in the store, so watching the store alone
  // would miss this change. The points label below is the opposite case: its value is unchanged
  // but its text is wrong.
  m.Vehicles[1]->get_component<VehicleProperty>()->Price = 650;
  m.Total_Points_Text->set_text("overwritten");
  s.h.run_frames(1);
  EXPECT_EQ(m.Cars_Points_Text->text(), "650");
  EXPECT_EQ(m.Total_Points_Text->text(), "80");
}

// Checks both sides of the limit for a price of 500: with 500 points the truck is bought and 0
// remain, with 499 nothing is spent and the panel for too few points opens.
TEST(MainMenu, BuyingNeedsTheFullPrice) {
  struct Case {
    int points;
    bool bought;
  };
  for (const Case& c : {Case{500, true}, Case{499, false}}) {
    SCOPED_TRACE(c.points);
    MenuScene s;
    s.prefs().set_int("Points", c.points);
    s.load_menu({.selected = 1});  // price 500
    s.h.run_frames(1);

    s.menu().BuyFun();
    // Read before another frame runs, so the purchase must already be flushed when BuyFun()
    // returns.
    EXPECT_EQ(on_disk(s, "Truck1IsUnlock"), c.bought ? 1 : 0);
    EXPECT_EQ(on_disk(s, "Points"), c.bought ? 0 : c.points);
    EXPECT_EQ(s.menu().Not_Enough_Cashh_Panel->active_self(), !c.bought);
    // The press is logged whether or not the purchase goes through.
    EXPECT_EQ(s.events().back(), "User_CLICKED_BUY_BTN");

    s.h.run_frames(1);
    EXPECT_EQ(s.menu().select_btn->object().active_self(), c.bought);
    EXPECT_EQ(s.menu().Total_Points_Text->text(), std::to_string(c.bought ? 0 : c.points));
  }
}

TEST(MainMenu, SelectConfirmsOnlyAnOwnedTruck) {
  MenuScene s;
  // 7 is no index among the three trucks, so any write by SelectFun() would show.
  s.prefs().set_int("Carno", 7);
  s.load_menu({.selected = 2});
  s.h.run_frames(1);
  const auto events_before = s.events();

  s.menu().SelectFun();  // truck 2 is not owned
  EXPECT_EQ(s.prefs().get_int("Carno"), 7);

  s.menu().Vehicle_Selection(+1);  // wraps to truck 0, always owned
  s.menu().SelectFun();
  EXPECT_EQ(on_disk(s, "Carno"), 0);
  EXPECT_EQ(s.events().size(), events_before.size() + 1) << "only the truck change is logged";
}

// Commands match by exact text: "play" in lower case and "EXIT " with a trailing space do nothing,
// like the empty string. The other rows log their event if they have one, then either quit or show
// the overlay for three seconds and ask for an interstitial when it closes.
TEST(MainMenu, CommandTable) {
  struct Case {
    const char* command;
    std::optional<std::string> event;
    std::optional<std::string> banner;  // request made at once, before the ads sequence
    bool ads;
    bool quits;
  };
  const Case cases[] = {
      {"Yes", "User_CLICKED_EXIT_YES_BTN", std::nullopt, false, true},
      {"PLAY", std::nullopt, std::nullopt, true, false},
      {"SELECT", "User_CLICKED_SELECT_BTN", std::nullopt, true, false},
      {"MODE1", "User_CLICKED_MODE1_BTN", std::nullopt, true, false},
      {"EXIT", "User_CLICKED_EXIT_BTN", "ShowBanner 2", true, false},
      {"NO", "User_CLICKED_NO_BTN", "HideBanner 2", true, false},
      {"MODE2", "User_CLICKED_MODE2_BTN", std::nullopt, true, false},
      {"MODE2BACK", "User_CLICKED_MODE2BACK_BTN", std::nullopt, true, false},
      {"MODE1BACK", "User_CLICKED_MODE1BACK_BTN", std::nullopt, true, false},
      {"CSBACK", "User_CLICKED_TRUCKSELECTION_BACK_BTN", std::nullopt, true, false},
      {"play", std::nullopt, std::nullopt, false, false},
      {"EXIT ", std::nullopt, std::nullopt, false, false},
      {"", std::nullopt, std::nullopt, false, false},
      {"Home", std::nullopt, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.command + "\"");
    MenuScene s;
    s.load_menu();
    s.h.run_frames(1);
    auto& overlay = *s.menu().Loading_ADV_New;

    s.menu().Main_Menu_Buttons(c.command);
    Strings events{"User_Entered_Main_MENU"};
    if (c.event) events.push_back(*c.event);
    EXPECT_EQ(s.events(), events);
    Strings requests;
    if (c.banner) requests.push_back(*c.banner);
    EXPECT_EQ(s.ad_requests(), requests);
    EXPECT_EQ(s.engine().quit_requested(), c.quits);
    EXPECT_EQ(overlay.active_self(), c.ads);
    // Quitting starts no ads sequence, so there is nothing to wait for.
    if (c.quits) continue;

    // One frame before the three seconds are up the overlay is unchanged and no interstitial has
    // been requested.
    s.h.run_frames(3 * kFramesPerSecond - 1);
    EXPECT_EQ(overlay.active_self(), c.ads);
    EXPECT_EQ(s.ad_requests(), requests);
    s.h.run_frames(1);
    EXPECT_FALSE(overlay.active_self());
    // The banner request, if there was one, comes first, because it was made at once.
    if (c.ads) requests.push_back("ShowInterstitial 0");
    EXPECT_EQ(s.ad_requests(), requests);
    EXPECT_EQ(s.events(), events);
  }
}

// The sequences overlap: MODE1 starts at 0 s and is due at 3 s, MODE2 starts at 1 s and is due at
// 4 s. The second command neither cancels nor restarts the first, so one request is seen at 3 s
// and two at 4 s.
TEST(MainMenu, EachAdsCommandRunsItsOwnOverlayAndInterstitial) {
  MenuScene s;
  s.load_menu();
  s.h.run_frames(1);

  s.menu().Main_Menu_Buttons("MODE1");
  s.h.run_frames(1 * kFramesPerSecond);
  s.menu().Main_Menu_Buttons("MODE2");
  s.h.run_frames(2 * kFramesPerSecond);
  EXPECT_EQ(s.ad_requests(), Strings{"ShowInterstitial 0"});
  s.h.run_frames(1 * kFramesPerSecond);
  EXPECT_EQ(s.ad_requests(), (Strings{"ShowInterstitial 0", "ShowInterstitial 0"}));
}

// Links come from scene data; only web addresses may reach the browser, and never through a shell.
TEST(MainMenu, LinksOpenOnlyWebAddresses) {
  struct Case {
    const char* link;
    bool opened;
  };
  // The scheme alone does not decide: the fifth link starts with https but is refused for the
  // characters that follow. The "?", "=" and "&" of an ordinary query are accepted.
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com/more-games?id=1&x=2", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.com/;rm -rf ~", false},
      {"market://details?id=com.example", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    MenuScene s;
    s.load_menu();
    s.h.run_frames(1);

    s.menu().Links(c.link);
    const auto& launches = s.services().launches();
    if (c.opened) {
      ASSERT_EQ(launches.size(), 1u);
      // A launch is recorded as a list of arguments, with the browser first and the whole link as
      // a single, unaltered second one.
      EXPECT_EQ(launches[0], (Strings{s.services().browser(), c.link}));
      EXPECT_TRUE(s.h.log().error_lines().empty());
    } else {
      EXPECT_TRUE(launches.empty());
      // A refused link leaves exactly one error line, the empty link included.
      EXPECT_EQ(s.h.log().error_lines().size(), 1u);
    }
  }
}

// One and a half seconds are 75 frames. After 74 the intro panel is still up and the scenery has
// not been started; the next frame swaps the panels, shows the showroom and schedules the first
// camera change together.
TEST(MainMenu, BeforeStartOpensTheMainPanelAfterOneAndAHalfSecondsAndStartsTheScenery) {
  MenuScene s;
  s.load_menu();
  s.h.run_frames(1);
  auto& m = s.menu();

  m.Before_Start();
  s.h.run_frames(kFramesPerSecond * 3 / 2 - 1);
  EXPECT_TRUE(m.Main_metr_panl->active_self());
  EXPECT_FALSE(m.Main_menu_panel->active_self());
  EXPECT_FALSE(s.scenery().is_invoking("NEXTCAM"));

  s.h.run_frames(1);
  EXPECT_FALSE(m.Main_metr_panl->active_self());
  EXPECT_TRUE(m.Main_menu_panel->active_self());
  EXPECT_TRUE(m.truck->active_self());
  EXPECT_TRUE(s.scenery().is_invoking("NEXTCAM"));
}

}  // namespace
