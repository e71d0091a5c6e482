// A power cut at any point of a flush leaves a store that reads back whole, as the generation before the
// flush or the one it wrote, and once flush has returned only the new one. The steps of real flushes are
// recorded; every folder a cut after each step could leave (what was not synced is lost, a change of names
// not yet synced may or may not have reached the disk) is rebuilt on disk and opened as the next start would.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "platform/storage/PowerCut.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/StorageStep.h"
#include "platform/storage/TextFile.h"
#include "tests/prefs/PrefsTestSupport.h"

using engine::PowerCut;
using engine::PreferenceStore;
using engine::StorageStep;

namespace {

namespace fs = std::filesystem;
using PreferenceStorePowerCutTest = prefs_test::StoreTest;

// Recorded flushes: the steps of all of them, and where each one ends.
struct Journal {
  std::vector<StorageStep> steps;
  std::vector<std::size_t> ends;  // ends[k]: steps of flushes 1 to k+1
};

PowerCut::Folder folder_contents(const fs::path& folder) {
  PowerCut::Folder files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

class Checker {
 public:
  Checker(fs::path scratch, std::shared_ptr<engine::MemoryLogSink> log)
      : scratch_(std::move(scratch)), log_(std::move(log)) {}

  // What is wrong with the store after a cut at each point of `journal`, starting from `start`, whose
  // flush k wrote generation k + 1 over generation k; at most `enough` of them.
  std::vector<std::string> problems(const PowerCut::Folder& start, const Journal& journal,
                                    std::size_t enough = SIZE_MAX) {
    std::vector<std::string> found;
    PowerCut cut(start);
    std::size_t done = 0;  // flushes complete
    for (std::size_t point = 0; point <= journal.steps.size(); ++point) {
      if (point > 0) cut.replay({journal.steps[point - 1]});
      while (done < journal.ends.size() && journal.ends[done] <= point) ++done;
      const bool inside = done < journal.ends.size() && point > (done == 0 ? 0 : journal.ends[done - 1]);
      std::set<std::int32_t> allowed{static_cast<std::int32_t>(done)};
      if (inside) allowed.insert(static_cast<std::int32_t>(done + 1));
      for (const PowerCut::Folder& folder : cut.outcomes()) {
        const std::string problem = check(folder, allowed);
        if (!problem.empty()) found.push_back("cut after step " + std::to_string(point) + ": " + problem);
        if (found.size() >= enough) return found;
      }
    }
    return found;
  }

 private:
  std::string check(const PowerCut::Folder& folder, const std::set<std::int32_t>& allowed) {
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
    for (const auto& [name, bytes] : folder) std::ofstream(scratch_ / name, std::ios::binary) << bytes;
    log_->clear();
    PreferenceStore store(scratch_ / "prefs.json");
    if (!log_->error_lines().empty()) return log_->error_lines()[0];
    const std::int32_t generation = store.get_int("a");
    if (store.get_int("b") != generation || store.get_float("f") != static_cast<float>(generation))
      return "the store mixes generations";
    if (!allowed.count(generation)) return "the store holds generation " + std::to_string(generation);
    return {};
  }

  fs::path scratch_;
  std::shared_ptr<engine::MemoryLogSink> log_;
};

Journal record_flushes(const fs::path& file, int count) {
  Journal journal;
  engine::StorageFaults::record_steps(&journal.steps);
  PreferenceStore store(file);
  for (std::int32_t generation = 1; generation <= count; ++generation) {
    store.set_int("a", generation);
    store.set_int("b", generation);
    store.set_float("f", static_cast<float>(generation));
    store.flush();
    journal.ends.push_back(journal.steps.size());
  }
  engine::StorageFaults::record_steps(nullptr);
  return journal;
}

TEST_F(PreferenceStorePowerCutTest, EveryCutLeavesTheOldOrTheNewStore) {
  const fs::path saves = folder_ / "saves";
  fs::create_directories(saves);
  // Three flushes: the first creates the file, the second makes its first copy, the third replaces one.
  const Journal journal = record_flushes(saves / "prefs.json", 3);
  ASSERT_EQ(journal.ends.size(), 3u);

  Checker checker(folder_ / "after-the-cut", log_);
  const std::vector<std::string> problems = checker.problems({}, journal);
  EXPECT_TRUE(problems.empty()) << problems.size() << " bad states, the first: " << problems.front();

  // The last state a cut can leave is the folder as the flushes left it.
  PowerCut cut({});
  cut.replay(journal.steps);
  PowerCut::Folder on_disk = folder_contents(saves);
  EXPECT_EQ(cut.outcomes(), std::vector<PowerCut::Folder>{on_disk});
}

// The check is only worth something if it notices a save that skips a sync: with either sync of the save
// path left out of the same recorded flushes, some cut loses the store or its latest flush.
TEST_F(PreferenceStorePowerCutTest, ASaveWithoutEitherSyncIsCaught) {
  const fs::path saves = folder_ / "saves";
  fs::create_directories(saves);
  const Journal journal = record_flushes(saves / "prefs.json", 3);
  for (const StorageStep::Kind skipped : {StorageStep::Kind::sync_file, StorageStep::Kind::sync_folder}) {
    SCOPED_TRACE(skipped == StorageStep::Kind::sync_file ? "no sync of the new file"
                                                         : "no sync of the folder");
    Journal weakened;
    std::size_t flush = 0;
    for (std::size_t i = 0; i < journal.steps.size(); ++i) {
      if (journal.steps[i].kind != skipped) weakened.steps.push_back(journal.steps[i]);
      if (i + 1 == journal.ends[flush]) {
        weakened.ends.push_back(weakened.steps.size());
        ++flush;
      }
    }
    ASSERT_LT(weakened.steps.size(), journal.steps.size());
    Checker checker(folder_ / "after-the-cut", log_);
    EXPECT_FALSE(checker.problems({}, weakened, 1).empty());
  }
}

}  // namespace
