// A process killed at any moment of a flush must leave a store file that reads back whole: every key from one
// and the same generation, never an older one than already seen.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/prefs/PreferenceFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/storage/TextFile.h"
#include "tests/prefs/PrefsTestSupport.h"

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
  constexpr int kKills = 250;
  std::mt19937 random(1234567);
  std::uniform_int_distribution<int> delay_us(0, 8000);  // long enough for a sanitizer build under load

  std::int32_t last = 0;
  int advanced = 0;
  int copies_checked = 0;
  for (int kill_number = 0; kill_number < kKills; ++kill_number) {
    const pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) write_generations(file_, last);

    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped on its own at kill " << kill_number << " (exit code "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";

    SCOPED_TRACE("after kill " + std::to_string(kill_number));
    log_->clear();
    PreferenceStore store(file_);
    ASSERT_TRUE(log_->error_lines().empty()) << log_->error_lines()[0];
    if (!store.has_key("a")) {
      ASSERT_EQ(last, 0) << "the file lost every key";
      continue;
    }
    const std::int32_t generation = store.get_int("a");
    ASSERT_EQ(store.get_int("b"), generation);
    ASSERT_EQ(store.get_int("c"), generation);
    ASSERT_EQ(store.get_float("f"), static_cast<float>(generation));
    ASSERT_GE(generation, last) << "the file went back to an older generation";
    if (generation > last) ++advanced;
    last = generation;

    // The last good copy, written in the same step, is whole as well and one generation behind at most.
    const auto copy_file = engine::TextFile::previous_copy(file_);
    if (std::filesystem::exists(copy_file)) {
      const auto copy = engine::PreferenceFile::parse(engine::TextFile::read(copy_file));
      const std::int32_t copy_generation = std::get<std::int32_t>(copy.at("a"));
      ASSERT_EQ(std::get<std::int32_t>(copy.at("b")), copy_generation);
      ASSERT_EQ(std::get<float>(copy.at("f")), static_cast<float>(copy_generation));
      ASSERT_LE(copy_generation, generation);
      ++copies_checked;
    }
  }
  EXPECT_GT(copies_checked, kKills / 2);
  // Otherwise the test proved nothing: the writer must have completed flushes between the kills.
  EXPECT_GT(advanced, kKills / 10);
  // What the killed writers left half-written was cleared when the store was opened after them.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"prefs.json", "prefs.json.previous"}));
  RecordProperty("generations", last);
}
