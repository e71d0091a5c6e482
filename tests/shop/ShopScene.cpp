/*
 * Builds the shop screen inside a test harness and turns its state into text that tests can
 * compare. `load` hands the harness a builder that creates the components, connects them and keeps
 * handles to the screen and the saver; `start` also runs the first frame. `ui()` and `saver()`
 * dereference those handles, so a load has to come before them and before `screen()`.
 */
#include "tests/shop/ShopScene.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/storage/TextFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace shop_test {

// `level` counts from 0, so a car given 0 is shown as Level:1.
ShopItem car(std::string name, bool owned, std::int32_t cost, std::int32_t level,
             std::vector<CarLevelData> levels) {
  ShopItem item;
  item.carName = std::move(name);
  item.isUnlocked = owned;
  item.unlockCost = cost;
  item.unlockedLevel = level;
  item.carLevelsData = std::move(levels);
  return item;
}

ShopData catalogue(std::vector<ShopItem> cars) {
  ShopData data;
  data.shopItems = std::move(cars);
  return data;
}

void ShopScene::load(ShopData authored, std::int32_t coins) {
  // The catalogue is moved into the builder, which is not mutable, so its copy stays constant: the
  // screen receives a copy and the model loop below can still count the entries.
  h.load(3, "Shop", [this, authored = std::move(authored), coins](engine::Engine& e) {
    engine::GameObject& root = e.create_object("Shop");
    ShopUI& ui = root.add_component<ShopUI>();
    SaveLoadData& saver = root.add_component<SaveLoadData>();
    ui.set_totalCoins(coins);
    // The screen and the saver each need the other, so both exist before either is connected.
    ui.set_saveLoadData(saver);
    saver.set_shopUI(ui);
    ui.shopData = authored;

    auto label = [&root](const char* name) {
      return engine::Handle<engine::Text>(root.create_child(name).add_component<engine::Text>());
    };
    auto button = [&root](const char* name) {
      return engine::Handle<engine::Button>(root.create_child(name).add_component<engine::Button>());
    };
    ui.unlockBtnText = label("UnlockCaption");
    ui.upgradeBtnText = label("UpgradeCaption");
    ui.levelText = label("Level");
    ui.carNameText = label("CarName");
    ui.speedText = label("Speed");
    ui.accelerationText = label("Acceleration");
    ui.totalCoinsText = label("Coins");
    ui.unlockBtn = button("Unlock");
    ui.upgradeBtn = button("Upgrade");
    ui.nextBtn = button("Next");
    ui.previousButton = button("Previous");
    // Models are added in catalogue order, so `carList[i]` belongs to `shopItems[i]`. They start
    // inactive, so an active one was switched on by the screen.
    for (int i = 0; i < authored.shopItems.Length(); ++i) {
      engine::GameObject& model = root.create_child(fmt::format("Model {}", i));
      model.set_active(false);
      ui.carList.push_back(model.handle());
    }
    // Assigned on every build, so after a reload the accessors reach the new scene's components.
    ui_ = ui;
    saver_ = saver;
  });
}

void ShopScene::start(ShopData authored, std::int32_t coins) {
  load(std::move(authored), coins);
  h.run_frames(1);
}

std::string ShopScene::file_text() const { return engine::TextFile::read(file()); }

void ShopScene::write_file(std::string_view text) const { engine::TextFile::write(file(), text); }

// Captions are read from the widgets and not from the catalogue, so a label the screen forgot to
// refresh shows up as a difference.
std::string ShopScene::screen() {
  ShopUI& s = ui();
  auto on = [](const engine::Handle<engine::Button>& b) { return b->interactable() ? "on" : "off"; };
  std::string models;
  for (int i = 0; i < s.carList.Length(); ++i)
    if (s.carList[i]->active_self()) {
      // Active models are joined with commas: two left on at once would read "0,1", and none reads
      // "none".
      if (!models.empty()) models += ',';
      models += std::to_string(i);
    }
  return fmt::format(
      "{} | {} {} {} {} | unlock {} {} | upgrade {} {} | prev {} next {} | model {} | selected {}",
      s.totalCoinsText->text(), s.carNameText->text(), s.levelText->text(), s.speedText->text(),
      s.accelerationText->text(), s.unlockBtnText->text(), on(s.unlockBtn), s.upgradeBtnText->text(),
      on(s.upgradeBtn), on(s.previousButton), on(s.nextBtn), models.empty() ? "none" : models,
      engine::PreferenceStore::current().get_int("SelectedItem", 0));
}

// Returns copies, so the result stays valid after the log is cleared.
std::vector<std::string> ShopScene::lines_starting(std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& line : h.log().debug_lines())
    if (line.starts_with(prefix)) out.push_back(line);
  return out;
}

}  // namespace shop_test
