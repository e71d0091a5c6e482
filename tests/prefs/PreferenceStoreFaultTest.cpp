// Storage failures under the preference store: each failed flush says so once, the file on disk stays as the
// last good flush left it, the values stay in memory and the game goes on until a later flush succeeds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "platform/storage/StorageFaults.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/Harness.h"

using engine::PreferenceStore;
using engine::StorageFault;
using engine::StorageFaults;
using testing::HasSubstr;
using testing::SizeIs;

namespace {

// Pairs an injected storage fault with the errno whose system text the log line must contain. The
// tests change values, make the store flush while a fault is in force, and compare the file's
// bytes, the folder's names and the logged errors with what they should be. Then the fault ends
// and the same store flushes again, which must save the values it kept in memory.
struct Fault {
  const char* label;
  StorageFault fault;
  int error;
};

// The order matters: the damaged-file test picks the read-only and missing folders by index, 2 and
// 3.
const Fault kFaults[] = {
    {"write error", StorageFault::write_error, EIO},
    {"disk full", StorageFault::disk_full, ENOSPC},
    {"read-only folder", StorageFault::read_only, EROFS},
    {"missing folder", StorageFault::missing_folder, ENOENT},
};

// A file that cannot be opened gives an empty string, so callers that need a real baseline must
// check for that.
std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory iteration has no fixed order; sorting lets callers compare whole lists and index into
// them.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

using PreferenceStoreFaultTest = prefs_test::StoreTest;

}  // namespace

TEST(PreferenceStoreFaults, FlushesOnPauseAndSceneLoadFailCleanlyAndTheNextOneSaves) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.label);
    engine::testing::Harness h;
    h.engine().scenes().add(1, "Next", [](engine::Engine&) {});
    const auto file = h.data_dir() / "prefs.json";
    h.prefs().set_int("level", 1);
    h.pause();
    h.resume();
    const std::string before = bytes_of(file);
    ASSERT_FALSE(before.empty());

    h.prefs().set_int("level", 2);
    h.prefs().set_float("Background_Pref", 0.25f);
    {
      // The fault lasts until this block closes, so both the pause and the scene load flush into
      // it.
      StorageFaults::Scope fault(f.fault);
      h.pause();
      h.run_frames(3);
      h.resume();
      h.engine().load_scene(1);
      h.run_frames(3);
    }
    EXPECT_EQ(h.engine().active_scene_index(), 1) << "the scene load went ahead";

    // One line for the first failed flush, naming the file and the system's reason; the repeat is counted.
    const auto errors = h.log().error_lines();
    ASSERT_THAT(errors, SizeIs(1));
    EXPECT_THAT(errors[0], HasSubstr("preference store not saved, changes kept in memory"));
    EXPECT_THAT(errors[0], HasSubstr(file.string()));
    EXPECT_THAT(errors[0], HasSubstr(std::strerror(f.error)));
    EXPECT_EQ(bytes_of(file), before);
    // The failed flushes must leave no partial file beside the good one.
    EXPECT_EQ(names_in(h.data_dir()), std::vector<std::string>{"prefs.json"});
    EXPECT_TRUE(h.prefs().dirty());
    EXPECT_EQ(h.prefs().get_int("level"), 2);

    h.pause();
    EXPECT_FALSE(h.prefs().dirty());
    // The save that works again ends the run of failures with their count.
    ASSERT_THAT(h.log().error_lines(), SizeIs(2));
    // Two flushes failed and the first had its own line, so the count is 1.
    EXPECT_THAT(h.log().error_lines()[1],
                HasSubstr("preference store not saved: the same failure 1 more time"));
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.get_int("level"), 2);
    EXPECT_EQ(reopened.get_float("Background_Pref"), 0.25f);
  }
}

TEST_F(PreferenceStoreFaultTest, DamagedFileThatCannotBeMovedAsideSurvivesUntilItCanBe) {
  // The folder refuses changes while the store opens and while it first flushes, then recovers.
  for (const Fault& f : {kFaults[2], kFaults[3]}) {
    SCOPED_TRACE(f.label);
    // Naming the folder after the errno gives each pass its own, so the names listed at the end
    // come from one pass only.
    const auto folder = folder_ / std::to_string(f.error);
    std::filesystem::create_directory(folder);
    const auto file = folder / "prefs.json";
    // The JSON stops in the middle of a value, so it cannot be parsed. The temporary stream closes
    // at the end of this statement, which puts the bytes on disk before the store opens.
    std::ofstream(file, std::ios::binary) << "{\"version\":1,\"ints\":{\"level\":";
    log_->clear();
    {
      StorageFaults::Scope fault(f.fault);
      PreferenceStore store(file);
      ASSERT_THAT(log_->error_lines(), SizeIs(1));
      EXPECT_THAT(log_->error_lines()[0], HasSubstr("could not be moved aside"));
      EXPECT_THAT(log_->error_lines()[0], HasSubstr(std::strerror(f.error)));
      store.set_int("level", 3);
      store.flush();
      EXPECT_THAT(log_->error_lines(), SizeIs(2));
      // The failed flush must not overwrite the damaged bytes, as they have not been kept anywhere
      // else yet.
      EXPECT_EQ(bytes_of(file), "{\"version\":1,\"ints\":{\"level\":");

      // Lifts the fault while the scope object is still alive, so the store that failed, with
      // level 3 in memory, is the one that recovers.
      StorageFaults::clear();
      store.flush();
      EXPECT_FALSE(store.dirty());
    }
    EXPECT_THAT(log_->error_lines(), SizeIs(2));
    EXPECT_EQ(PreferenceStore(file).get_int("level"), 3);
    const auto names = names_in(folder);
    ASSERT_THAT(names, SizeIs(2)) << "the damaged file was not kept beside the new one";
    // The longer name sorts after prefs.json, which puts the file moved aside at index 1.
    EXPECT_THAT(names[1], HasSubstr("prefs.json.corrupt-"));
    EXPECT_EQ(bytes_of(folder / names[1]), "{\"version\":1,\"ints\":{\"level\":");
  }
}
