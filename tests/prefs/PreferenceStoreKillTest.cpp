// A process killed at any moment of a flush must leave a store file that reads back whole: every key from one
// and the same generation, never an older one than already seen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/prefs/PreferenceFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/storage/TextFile.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/KillLoop.h"

using engine::PreferenceStore;

namespace {

using PreferenceStoreKillTest = prefs_test::StoreTest;

// Runs in the forked child until it is killed. Exit codes report what the child found wrong.
[[noreturn]] void write_generations(const std::filesystem::path& file, std::int32_t generation) {
  PreferenceStore store(file);
  if (store.get_int("a") != generation) _exit(3);
  for (;;) {
    ++generation;
    store.set_int("a", generation);
    store.set_int("b", generation);
    store.set_int("c", generation);
    store.set_float("f", static_cast<float>(generation));
    store.flush();
    if (store.dirty()) _exit(4);
  }
}

}  // namespace

TEST_F(PreferenceStoreKillTest, FileStaysWholeWhenTheWriterIsKilledMidFlush) {
  int copies_checked = 0;
  engine::testing::KillLoopResult run;
  engine::testing::kill_at_random_moments(
      250, 1234567, [&](std::int32_t last) { write_generations(file_, last); },
      [&]() -> std::optional<std::int32_t> {
        log_->clear();
        PreferenceStore store(file_);
        EXPECT_TRUE(log_->error_lines().empty()) << log_->error_lines()[0];
        if (!store.has_key("a")) return std::nullopt;
        const std::int32_t generation = store.get_int("a");
        EXPECT_EQ(store.get_int("b"), generation);
        EXPECT_EQ(store.get_int("c"), generation);
        EXPECT_EQ(store.get_float("f"), static_cast<float>(generation));

        // The last good copy, written in the same step, is whole as well and one generation behind at most.
        const auto copy_file = engine::TextFile::previous_copy(file_);
        if (std::filesystem::exists(copy_file)) {
          const auto copy = engine::PreferenceFile::parse(engine::TextFile::read(copy_file));
          const std::int32_t copy_generation = std::get<std::int32_t>(copy.at("a"));
          EXPECT_EQ(std::get<std::int32_t>(copy.at("b")), copy_generation);
          EXPECT_EQ(std::get<float>(copy.at("f")), static_cast<float>(copy_generation));
          EXPECT_LE(copy_generation, generation);
          ++copies_checked;
        }
        return generation;
      },
      run);
  if (HasFailure()) return;
  EXPECT_GT(copies_checked, run.kills / 2);
  // What the killed writers left half-written was cleared when the store was opened after them.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"prefs.json", "prefs.json.previous"}));
  RecordProperty("generations", run.last);
}
