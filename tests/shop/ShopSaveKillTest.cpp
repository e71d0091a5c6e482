// A process killed at any moment of a shop save must leave a file that the next start loads whole: one and
// the same save throughout, never an older one than already seen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/TextFile.h"
#include "shop/ShopDataFile.h"
#include "tests/shop/ShopScene.h"
#include "tests/support/KillLoop.h"

namespace shop_test {
namespace {

namespace fs = std::filesystem;
using ShopUpgradeSystem::ShopDataFile;

// Every figure holds the generation and the names grow with it, so a file mixing two saves, or cut short,
// cannot pass for a whole one.
ShopData generation_catalogue(std::int32_t g) {
  std::vector<ShopItem> cars;
  for (int i = 0; i < 8; ++i)
    cars.push_back(car("Car " + std::to_string(i) + " gen " + std::to_string(g), i % 2 == 0, g, i % 3,
                       {{g, g, g}, {g, g, g}, {g, g, g}}));
  return catalogue(std::move(cars));
}

// Runs in the forked child until it is killed, saving through the scene's own save component.
[[noreturn]] void save_generations(ShopScene& s, std::int32_t generation) {
  try {
    for (;;) {
      s.ui().shopData = generation_catalogue(++generation);
      s.saver().SaveData();
      s.h.log().clear();
    }
  } catch (const std::exception&) {
    _exit(3);
  }
}

std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ShopSaveKill, FileLoadsWholeWhenTheSaverIsKilledMidSave) {
  ShopScene s;
  s.start(generation_catalogue(0));  // the first run writes generation 0
  ASSERT_EQ(s.file_text(), ShopDataFile::format(generation_catalogue(0)));

  int copies_checked = 0;
  engine::testing::KillLoopResult run;
  engine::testing::kill_at_random_moments(
      250, 7654321, [&](std::int32_t last) { save_generations(s, last); },
      [&]() -> std::optional<std::int32_t> {
        // The next start of the shop screen, through its real loading path. The authored catalogue is one no
        // save ever held, so it cannot be taken for a loaded file.
        s.h.log().clear();
        s.start(generation_catalogue(-1));
        EXPECT_TRUE(s.logged("Data Loaded")) << testing::PrintToString(s.lines_starting("Error"));
        EXPECT_EQ(s.h.log().error_lines(), std::vector<std::string>{});
        const ShopData& loaded = s.ui().shopData;
        if (loaded.shopItems.empty()) {
          ADD_FAILURE() << "the loaded catalogue is empty";
          return std::nullopt;
        }
        const std::int32_t generation = loaded.shopItems[0].unlockCost;
        EXPECT_EQ(ShopDataFile::format(loaded), ShopDataFile::format(generation_catalogue(generation)));
        // The last good copy beside it is whole too, and never newer than the file.
        if (fs::exists(s.h.data_dir() / "ShopData.json.previous")) {
          const ShopData copy =
              ShopDataFile::parse(engine::TextFile::read(s.h.data_dir() / "ShopData.json.previous"));
          if (copy.shopItems.empty()) {
            ADD_FAILURE() << "the last good copy is empty";
            return std::nullopt;
          }
          const std::int32_t copy_generation = copy.shopItems[0].unlockCost;
          EXPECT_EQ(ShopDataFile::format(copy), ShopDataFile::format(generation_catalogue(copy_generation)));
          EXPECT_LE(copy_generation, generation);
          ++copies_checked;
        }
        // What the killed saver left half-written (the file's temporaries and the copy's) was cleared when
        // the screen started again.
        std::vector<std::string> names = files_in(s.h.data_dir());
        std::erase(names, "ShopData.json.previous");
        EXPECT_EQ(names, (std::vector<std::string>{"ShopData.json", "prefs.json"}));
        return generation;
      },
      run);
  if (testing::Test::HasFailure()) return;
  EXPECT_GT(copies_checked, run.kills / 2);
  RecordProperty("generations", run.last);
}

}  // namespace
}  // namespace shop_test
