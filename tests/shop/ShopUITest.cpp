/*
 * Opens the shop screen, presses its buttons and compares the whole screen, as one line of text,
 * with what a player should read. The main test walks a table of scenarios: it stores a selection,
 * starts the scene, then applies each press and checks the line from `ShopScene::screen()`. The
 * selection has to be stored before the start, because the screen opens on that car. The tests
 * after it take narrower rules: free items, a balance that is too small, negative prices, and
 * indexes beyond the data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "tests/shop/ShopScene.h"

namespace shop_test {
namespace {

// Nothing checks the screen as it opened, and Return stands for leaving the shop and coming back;
// the others are buttons.
enum class Press { Nothing, Next, Previous, Unlock, Upgrade, Return };

// The switch has no default, so the compiler can warn when a new press is added without a name.
const char* name_of(Press press) {
  switch (press) {
    case Press::Nothing:
      return "start";
    case Press::Next:
      return "next";
    case Press::Previous:
      return "previous";
    case Press::Unlock:
      return "unlock";
    case Press::Upgrade:
      return "upgrade";
    case Press::Return:
      return "return";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

struct Step {
  Press press;
  std::string screen;  // as ShopScene::screen() shows it afterwards
};

// `selectedItem` is the car index stored before the screen opens. The steps build on each other:
// each press acts on the screen the one before it left.
struct Scenario {
  const char* name;
  ShopData authored;
  int selectedItem;
  std::vector<Step> steps;
};

// Presses go through Button::click, so a press on a non-interactable button does nothing, as for a player.
void press(ShopScene& s, const ShopData& authored, Press p) {
  switch (p) {
    case Press::Nothing:
      break;
    case Press::Next:
      s.ui().nextBtn->click();
      break;
    case Press::Previous:
      s.ui().previousButton->click();
      break;
    case Press::Unlock:
      s.ui().unlockBtn->click();
      break;
    case Press::Upgrade:
      s.ui().upgradeBtn->click();
      break;
    case Press::Return:
      // The app goes to the background and back (each saves), then the screen is opened again.
      s.h.pause();
      s.h.resume();
      // This passes the same authored catalogue and the default 5000 coins, so an upgraded level
      // can only come back from the saved file, while a balance of 4900 reads 5000 again.
      s.start(authored);
      break;
  }
}

// Each cost is the price of reaching that entry: from 5000 coins the second level leaves 4900 and
// the third, at 250, leaves 4650.
const std::vector<CarLevelData> kLadder{{0, 120, 40}, {100, 130, 45}, {250, 140, 50}};

// The first scenario sets the edge of what a player can afford: Tipper costs 5000 and the balance
// is 5000, so the purchase goes through and leaves 0. It also moves the selection to index 1, so
// buying a car selects it.
TEST(ShopScreen, PlayerSeesWhatEachPressDoes) {
  // The unlock caption is the price of a locked car, Select for an owned one, and Selected,
  // switched off, for the current one. The upgrade caption is Locked for a car not owned and Max
  // Lvl Reached at the top. Straight after an upgrade the next price has no colon, "Upgrade Cost
  // 250"; when the car is shown afresh it has one, "Upgrade Cost:250". A price beyond the balance
  // leaves its button on, yet the press changes nothing, as with Flatbed at 1 against 0 coins.
  const std::vector<Scenario> scenarios{
      {"unlock at exactly the balance, then too few coins for the next car",
       catalogue({car("Hauler", true, 0, 0, {{0, 120, 40}, {750, 135, 48}}),
                  car("Tipper", false, 5000, 0, {{0, 110, 35}, {300, 125, 42}}),
                  car("Flatbed", false, 1, 0, {{0, 100, 30}})}),
       0,
       {{Press::Nothing,
         "5000 | Hauler Level:1 Speed:120 Acc:40 | unlock Selected off | upgrade Upgrade Cost:750 on | "
         "prev off next on | model 0 | selected 0"},
        {Press::Next,
         "5000 | Tipper Level:1 Speed:110 Acc:35 | unlock 5000 on | upgrade Locked off | "
         "prev on next on | model 1 | selected 0"},
        {Press::Unlock,
         "0 | Tipper Level:1 Speed:110 Acc:35 | unlock Selected off | upgrade Upgrade Cost:300 on | "
         "prev on next on | model 1 | selected 1"},
        {Press::Next,
         "0 | Flatbed Level:1 Speed:100 Acc:30 | unlock 1 on | upgrade Locked off | "
         "prev on next off | model 2 | selected 1"},
        {Press::Unlock,
         "0 | Flatbed Level:1 Speed:100 Acc:30 | unlock 1 on | upgrade Locked off | "
         "prev on next off | model 2 | selected 1"},
        {Press::Upgrade,
         "0 | Flatbed Level:1 Speed:100 Acc:30 | unlock 1 on | upgrade Locked off | "
         "prev on next off | model 2 | selected 1"}}},

      {"browsing starts at the selected car and stops at either end",
       catalogue({car("A", true, 0, 0, {{0, 1, 2}}), car("B", false, 10, 0, {{0, 3, 4}}),
                  car("C", true, 0, 0, {{0, 5, 6}})}),
       2,
       {{Press::Nothing,
         "5000 | C Level:1 Speed:5 Acc:6 | unlock Selected off | upgrade Max Lvl Reached off | "
         "prev on next off | model 2 | selected 2"},
        {Press::Next,
         "5000 | C Level:1 Speed:5 Acc:6 | unlock Selected off | upgrade Max Lvl Reached off | "
         "prev on next off | model 2 | selected 2"},
        {Press::Previous,
         "5000 | B Level:1 Speed:3 Acc:4 | unlock 10 on | upgrade Locked off | "
         "prev on next on | model 1 | selected 2"},
        {Press::Previous,
         "5000 | A Level:1 Speed:1 Acc:2 | unlock Select on | upgrade Max Lvl Reached off | "
         "prev off next on | model 0 | selected 2"},
        {Press::Previous,
         "5000 | A Level:1 Speed:1 Acc:2 | unlock Select on | upgrade Max Lvl Reached off | "
         "prev off next on | model 0 | selected 2"}}},

      {"a one-car catalogue disables both browse buttons",
       catalogue({car("Solo", true, 0, 0, {{0, 90, 20}})}),
       0,
       {{Press::Nothing,
         "5000 | Solo Level:1 Speed:90 Acc:20 | unlock Selected off | upgrade Max Lvl Reached off | "
         "prev off next off | model 0 | selected 0"}}},

      {"a three-level ladder climbs to the top",
       catalogue({car("Rig", true, 0, 0, kLadder)}),
       0,
       {{Press::Nothing,
         "5000 | Rig Level:1 Speed:120 Acc:40 | unlock Selected off | upgrade Upgrade Cost:100 on | "
         "prev off next off | model 0 | selected 0"},
        {Press::Upgrade,
         "4900 | Rig Level:2 Speed:130 Acc:45 | unlock Selected off | upgrade Upgrade Cost 250 on | "
         "prev off next off | model 0 | selected 0"},
        {Press::Upgrade,
         "4650 | Rig Level:3 Speed:140 Acc:50 | unlock Selected off | upgrade Max Lvl Reached off | "
         "prev off next off | model 0 | selected 0"},
        {Press::Upgrade,
         "4650 | Rig Level:3 Speed:140 Acc:50 | unlock Selected off | upgrade Max Lvl Reached off | "
         "prev off next off | model 0 | selected 0"}}},

      {"an upgrade the balance cannot cover does nothing",
       catalogue({car("Rig", true, 0, 0, {{0, 120, 40}, {5001, 130, 45}})}),
       0,
       {{Press::Upgrade,
         "5000 | Rig Level:1 Speed:120 Acc:40 | unlock Selected off | upgrade Upgrade Cost:5001 on | "
         "prev off next off | model 0 | selected 0"}}},

      {"coming back shows the saved level with the colon caption and a fresh balance",
       catalogue({car("Hauler", true, 0, 0, {{0, 120, 40}}), car("Rig", true, 0, 0, kLadder)}),
       0,
       {{Press::Next,
         "5000 | Rig Level:1 Speed:120 Acc:40 | unlock Select on | upgrade Upgrade Cost:100 on | "
         "prev on next off | model 1 | selected 0"},
        {Press::Unlock,
         "5000 | Rig Level:1 Speed:120 Acc:40 | unlock Selected off | upgrade Upgrade Cost:100 on | "
         "prev on next off | model 1 | selected 1"},
        {Press::Upgrade,
         "4900 | Rig Level:2 Speed:130 Acc:45 | unlock Selected off | upgrade Upgrade Cost 250 on | "
         "prev on next off | model 1 | selected 1"},
        {Press::Return,
         "5000 | Rig Level:2 Speed:130 Acc:45 | unlock Selected off | upgrade Upgrade Cost:250 on | "
         "prev on next off | model 1 | selected 1"}}},

      {"selecting an owned car costs nothing",
       catalogue({car("Hauler", true, 0, 0, {{0, 120, 40}}), car("Tipper", true, 800, 0, {{0, 110, 35}})}),
       0,
       {{Press::Next,
         "5000 | Tipper Level:1 Speed:110 Acc:35 | unlock Select on | upgrade Max Lvl Reached off | "
         "prev on next off | model 1 | selected 0"},
        {Press::Unlock,
         "5000 | Tipper Level:1 Speed:110 Acc:35 | unlock Selected off | upgrade Max Lvl Reached off | "
         "prev on next off | model 1 | selected 1"},
        {Press::Previous,
         "5000 | Hauler Level:1 Speed:120 Acc:40 | unlock Select on | upgrade Max Lvl Reached off | "
         "prev off next on | model 0 | selected 1"}}},
  };

  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    // Each scenario gets its own scene and harness, so coins and unlocked cars do not carry over
    // to the next.
    ShopScene s;
    // A stored 2, for example, makes the second scenario open on C, the last car, with Next
    // switched off.
    s.h.prefs().set_int("SelectedItem", scenario.selectedItem);
    s.start(scenario.authored);
    for (const Step& step : scenario.steps) {
      // With the scenario's name this tells which press a failed line follows, since a mismatch
      // does not stop the later steps.
      SCOPED_TRACE(name_of(step.press));
      press(s, scenario.authored, step.press);
      EXPECT_EQ(s.screen(), step.screen);
    }
    // A press refused for lack of coins must not be logged as an error. The message is evaluated
    // only when the check fails, so `front()` is called only when there is a line to show.
    EXPECT_TRUE(s.h.log().error_lines().empty()) << s.h.log().error_lines().front();
  }
}

// A cost of 0 (the file's default for a car or a level that names no cost) is free, even with no coins.
TEST(ShopScreen, FreeCarsAndFreeUpgradeStepsNeedNoCoins) {
  ShopScene s;
  // Gift costs 0 to unlock, 0 for Level:2 and 1 for Level:3. With no coins the first two go
  // through, because 0 covers 0, and the third does not.
  s.start(catalogue({car("Hauler", true, 0, 0, {{0, 120, 40}}),
                     car("Gift", false, 0, 0, {{0, 100, 30}, {0, 110, 35}, {1, 120, 40}})}),
          /*coins=*/0);
  s.ui().nextBtn->click();
  s.ui().unlockBtn->click();
  EXPECT_EQ(s.screen(),
            "0 | Gift Level:1 Speed:100 Acc:30 | unlock Selected off | upgrade Upgrade Cost:0 on | "
            "prev on next off | model 1 | selected 1");
  s.ui().upgradeBtn->click();
  EXPECT_EQ(s.screen(),
            "0 | Gift Level:2 Speed:110 Acc:35 | unlock Selected off | upgrade Upgrade Cost 1 on | "
            "prev on next off | model 1 | selected 1");
  s.ui().upgradeBtn->click();  // one coin short: nothing happens
  EXPECT_EQ(s.ui().levelText->text(), "Level:2");
}

// A balance of 600 meets a price of 700. The coins, the caption and the catalogue entry are
// checked separately, so a purchase carried out only in part would show.
TEST(ShopScreen, ScreenPricesStartAtTheSceneBalance) {
  ShopScene s;
  s.start(catalogue({car("Hauler", true, 0, 0, {{0, 120, 40}}), car("Tipper", false, 700, 0, {{0, 1, 1}})}),
          /*coins=*/600);
  s.ui().nextBtn->click();
  s.ui().unlockBtn->click();
  EXPECT_EQ(s.ui().totalCoinsText->text(), "600");
  EXPECT_EQ(s.ui().unlockBtnText->text(), "700");
  EXPECT_FALSE(s.ui().shopData.shopItems[1].isUnlocked);
}

// A catalogue entry with a negative price would add coins (and could overflow the balance): it is refused
// with an error line instead.
TEST(ShopScreen, NegativePricesAreRefusedWithAnErrorLine) {
  ShopScene s;
  // -2147483647 - 1 is the lowest 32-bit integer, written as a difference because 2147483648 does
  // not fit an int before the minus applies. Taking it from 5000 would give 2147488648, past the
  // highest value, 2147483647. Cheat at -100 would raise the balance to 5100.
  s.start(catalogue({car("Hauler", true, 0, 0, {{0, 120, 40}, {-2147483647 - 1, 130, 45}}),
                     car("Cheat", false, -100, 0, {{0, 1, 1}})}));
  // Upgrade is pressed while Hauler is on screen and Unlock after moving on to Cheat; that order
  // decides which error is which below.
  s.ui().upgradeBtn->click();
  s.ui().nextBtn->click();
  s.ui().unlockBtn->click();

  EXPECT_EQ(s.screen(),
            "5000 | Cheat Level:1 Speed:1 Acc:1 | unlock -100 on | upgrade Locked off | "
            "prev on next off | model 1 | selected 0");
  // The screen shows Cheat by now, so Hauler's level has to be read from the catalogue.
  EXPECT_EQ(s.ui().shopData.shopItems[0].unlockedLevel, 0);
  const auto errors = s.h.log().error_lines();
  // Stops the test unless there are exactly two lines, because the checks below index both.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("\"Hauler\" has a negative cost (-2147483648)"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("\"Cheat\" has a negative cost (-100)"), std::string::npos) << errors[1];
}

// Scene or save data that points past the catalogue is reported by the engine as an error line; the screen
// stays as it was.
TEST(ShopScreen, IndexesPastTheCatalogueGiveAnErrorLine) {
  struct Case {
    const char* name;
    int selectedItem;
    ShopData authored;
  };
  // Both rows overrun an array of one entry, the catalogue in the first and the car's levels in
  // the second, so the same message text fits both: 2 and 3 are each past the only valid index, 0.
  const std::vector<Case> cases{
      {"stored selection past the last car", 2, catalogue({car("A", true, 0, 0, {{0, 1, 1}})})},
      {"level past the top of the ladder", 0, catalogue({car("A", true, 0, 3, {{0, 1, 1}})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopScene s;
    s.h.prefs().set_int("SelectedItem", c.selectedItem);
    s.start(c.authored);
    const auto errors = s.h.log().error_lines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("outside an array of 1"), std::string::npos) << errors[0];
    // The label is still empty, so the screen stopped before it wrote the car's name.
    EXPECT_EQ(s.ui().carNameText->text(), "");
    // With no listener attached, a press on Unlock has nothing to run and cannot act on the bad
    // index.
    EXPECT_EQ(s.ui().unlockBtn->on_click().listener_count(), 0);
  }
}

}  // namespace
}  // namespace shop_test
