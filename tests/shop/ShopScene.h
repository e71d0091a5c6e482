#pragma once
// The shop scene as a level designer builds it: the screen and its save component on one object, with the
// labels, the buttons and one inactive car model per catalogue entry under it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "shop/SaveLoadData.h"
#include "shop/ShopData.h"
#include "shop/ShopUI.h"
#include "tests/support/Harness.h"

namespace shop_test {

using ShopUpgradeSystem::CarLevelData;
using ShopUpgradeSystem::SaveLoadData;
using ShopUpgradeSystem::ShopData;
using ShopUpgradeSystem::ShopItem;
using ShopUpgradeSystem::ShopUI;

// Levels as {unlockCost, speed, acceleration}, lowest first.
ShopItem car(std::string name, bool owned, std::int32_t cost, std::int32_t level,
             std::vector<CarLevelData> levels);
ShopData catalogue(std::vector<ShopItem> cars);

class ShopScene {
 public:
  // Builds the scene with this authored catalogue and loads it; the screen's first frame comes with the next
  // frame. Loading again replaces the scene, as opening the screen again would.
  void load(ShopData authored, std::int32_t coins = 5000);
  // load, then one frame.
  void start(ShopData authored, std::int32_t coins = 5000);

  ShopUI& ui() { return *ui_; }
  SaveLoadData& saver() { return *saver_; }

  std::filesystem::path file() const { return h.data_dir() / "ShopData.json"; }
  std::string file_text() const;
  void write_file(std::string_view text) const;

  // What the player sees, on one line: coins | car, level, speed, acceleration | unlock button | upgrade
  // button | browse buttons | active car models | the stored selection.
  std::string screen();

  // Debug lines that start with `prefix`, in order.
  std::vector<std::string> lines_starting(std::string_view prefix);
  int count_starting(std::string_view prefix) { return static_cast<int>(lines_starting(prefix).size()); }
  bool logged(std::string_view line) { return h.log().count(line) > 0; }

  engine::testing::Harness h;

 private:
  engine::Handle<ShopUI> ui_;
  engine::Handle<SaveLoadData> saver_;
};

}  // namespace shop_test
