// Storage failures while the app goes to the background: both of the game's saves fail at once, each says so
// once, the files on disk stay as the last good save left them, and the game plays on and saves later.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/storage/StorageFaults.h"
#include "platform/storage/TextFile.h"
#include "tests/shop/ShopScene.h"

namespace shop_test {
namespace {

namespace fs = std::filesystem;
using engine::StorageFault;
using engine::StorageFaults;
using testing::HasSubstr;

// Tipper costs 2500, which the default 5000 coins cover, so one Next and one Unlock change the
// catalogue and the stored selection together.
ShopData authored() {
  return catalogue({car("Hauler", true, 0, 0, {{0, 120, 40}, {750, 135, 48}}),
                    car("Tipper", false, 2500, 0, {{0, 110, 35}})});
}

// Directory iteration has no fixed order, so the names are sorted to make two listings comparable.
std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// `error` is the errno value whose system text has to appear in both reported lines.
struct Fault {
  const char* name;
  StorageFault fault;
  int error;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would print the
// struct's raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class ShopSaveFault : public testing::TestWithParam<Fault> {};

TEST_P(ShopSaveFault, PauseReportsEachFailedSaveOnceKeepsTheFilesAndTheGameSavesLater) {
  const Fault& f = GetParam();
  ShopScene s;
  s.start(authored());
  s.h.pause();  // both files on disk
  s.h.resume();
  // The snapshots come after the resume, which writes the catalogue too, so they hold the last
  // good save before the fault.
  const std::string shop_before = s.file_text();
  const std::string prefs_before = engine::TextFile::read(s.h.data_dir() / "prefs.json");
  const std::vector<std::string> files_before = files_in(s.h.data_dir());

  s.ui().nextBtn->click();
  s.ui().unlockBtn->click();  // Tipper: the catalogue and the selection change
  ASSERT_TRUE(s.h.prefs().dirty());
  s.h.log().clear();
  {
    // The fault lasts until the block closes. The five frames run under it as well, so a save
    // retried on each frame would push the error count past two.
    StorageFaults::Scope fault(f.fault);
    s.h.pause();
    s.h.run_frames(5);
  }

  const std::vector<std::string> errors = s.h.log().error_lines();
  ASSERT_EQ(errors.size(), 2u) << testing::PrintToString(errors);
  // The two errors may come in either order. The catalogue's is found by its text and the other
  // must be the preference store's: index 1 if the first was at 0, otherwise 0.
  const auto shop_error = std::find_if(errors.begin(), errors.end(), [](const std::string& line) {
    return line.find("shop catalogue not saved") != std::string::npos;
  });
  ASSERT_NE(shop_error, errors.end()) << testing::PrintToString(errors);
  const std::string& prefs_error = errors[shop_error == errors.begin() ? 1 : 0];
  for (const std::string& line : {*shop_error, prefs_error}) {
    EXPECT_THAT(line, HasSubstr(s.h.data_dir().string()));
    EXPECT_THAT(line, HasSubstr(std::strerror(f.error)));
  }
  EXPECT_THAT(prefs_error, HasSubstr("preference store not saved"));
  EXPECT_EQ(s.count_starting("Error Saving Data:"), 1);

  EXPECT_EQ(s.file_text(), shop_before);
  EXPECT_EQ(engine::TextFile::read(s.h.data_dir() / "prefs.json"), prefs_before);
  // An equal listing also shows that no partly written file was left behind.
  EXPECT_EQ(files_in(s.h.data_dir()), files_before);

  // Still playing: the screen answers and what the player did is held until storage works again.
  s.ui().previousButton->click();
  EXPECT_THAT(s.screen(), HasSubstr("| Hauler Level:1"));
  s.h.resume();
  // The log has not been cleared since the failures, so a count still at two means the resume
  // added no error.
  EXPECT_EQ(s.h.log().error_lines().size(), 2u);
  EXPECT_THAT(s.file_text(), HasSubstr(R"("carName":"Tipper","isUnlocked":true)"));
  s.h.pause();
  EXPECT_FALSE(s.h.prefs().dirty());
  // A second store reads the file anew, so the 1, Tipper's index, comes from disk and not from the
  // running game's memory.
  EXPECT_EQ(engine::PreferenceStore(s.h.data_dir() / "prefs.json").get_int("SelectedItem"), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, ShopSaveFault,
                         testing::Values(Fault{"WriteError", StorageFault::write_error, EIO},
                                         Fault{"DiskFull", StorageFault::disk_full, ENOSPC},
                                         Fault{"ReadOnlyFolder", StorageFault::read_only, EROFS},
                                         Fault{"MissingFolder", StorageFault::missing_folder, ENOENT}),
                         [](const testing::TestParamInfo<Fault>& info) {
                           // This becomes the end of the test's name, where GoogleTest accepts
                           // only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace shop_test
