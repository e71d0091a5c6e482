/*
 * Exercises the shop's save file through a ShopScene: what a first run writes, what later runs
 * load, when pausing and resuming save, and what happens when reading or writing fails. The
 * preference GameStartFirstTime links the tests: set to 1 beforehand, it makes the start load the
 * file the test has put in place. After a failed load or a failed first write, saving stays off,
 * while a later failed save is tried again on the next pause or resume. Results are read from the
 * log, the bytes on disk and the text on screen.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/TextFile.h"
#include "shop/ShopDataFile.h"
#include "tests/shop/ShopScene.h"
#include "tests/support/PermissionChecks.h"

namespace shop_test {
namespace {

namespace fs = std::filesystem;

// Two cars as a designer authors them, and the file the first run must write for them.
ShopData authored() {
  // Each ladder step is cost, speed, acceleration. Hauler starts unlocked at step 0 with two paid
  // upgrades; Tipper has to be bought for 2500 and has a single step, so it is at its maximum from
  // the start.
  return catalogue({car("Hauler", true, 0, 0, {{0, 120, 40}, {750, 135, 48}, {1500, 150, 55}}),
                    car("Tipper", false, 2500, 0, {{0, 110, 35}})});
}
// Compared as exact text, so key order and the absence of whitespace are part of what the tests
// hold fixed. A change to ShopData's fields or to authored() has to be repeated here.
const std::string kAuthoredFile =
    R"({"shopItems":[{"carName":"Hauler","isUnlocked":true,"unlockCost":0,"unlockedLevel":0,"carLevelsData":)"
    R"([{"unlockCost":0,"speed":120,"acceleration":40},{"unlockCost":750,"speed":135,"acceleration":48},)"
    R"({"unlockCost":1500,"speed":150,"acceleration":55}]},{"carName":"Tipper","isUnlocked":false,)"
    R"("unlockCost":2500,"unlockedLevel":0,"carLevelsData":[{"unlockCost":0,"speed":110,"acceleration":35}]}]})";

// Lines the save component writes, in order.
std::vector<std::string> shop_lines(ShopScene& s) {
  // Filtering by prefix keeps unrelated debug lines out of the exact comparisons. The break stops
  // at the first matching prefix, so a line is added at most once.
  std::vector<std::string> out;
  for (const std::string& line : s.h.log().debug_lines())
    for (const char* prefix : {"Load:", "Save:", "Data ", "saved_data", "Error "})
      if (line.starts_with(prefix)) {
        out.push_back(line);
        break;
      }
  return out;
}

// The bytes on disk, whatever they are.
std::string raw_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files other than the save file and the preference store: temporaries a failed write must not leave.
std::vector<std::string> stray_files(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The prefix match on prefs.json also leaves out files the preference store may keep beside it
    // under longer names.
    if (name != "ShopData.json" && !name.starts_with("prefs.json")) out.push_back(name);
  }
  return out;
}

TEST(ShopSaveFile, FirstRunWritesTheAuthoredCatalogueOnceAndMarksItWritten) {
  ShopScene s;
  s.load(authored());
  EXPECT_FALSE(fs::exists(s.file())) << "nothing is written before the screen's first frame";
  // Five frames, not one, so that a save repeated per frame would show up as extra lines below.
  s.h.run_frames(5);

  EXPECT_EQ(s.file_text(), kAuthoredFile);
  // The text is logged first, then the success of the write, then saved_data. The failed first
  // write further down stops after the first of these, so the order tells how far a save got.
  EXPECT_EQ(shop_lines(s), (std::vector<std::string>{"Save:" + kAuthoredFile, "Data Saved", "saved_data"}));
  EXPECT_EQ(s.h.prefs().get_int("GameStartFirstTime"), 1);
  EXPECT_EQ(s.ui().levelText->text(), "Level:1");
}

TEST(ShopSaveFile, NextRunLoadsTheFileInPlaceOfTheAuthoredCatalogue) {
  ShopScene s;
  s.start(authored());
  s.ui().nextBtn->click();
  s.ui().unlockBtn->click();  // Tipper, 2500 coins
  s.h.pause();                // saves
  s.h.resume();               // and again
  const std::vector<std::string> saves = s.lines_starting("Save:");
  // One save from the first run, one from the pause and one from the resume. The last is taken,
  // and substr(5) strips the five characters of "Save:" to leave the file text.
  ASSERT_EQ(saves.size(), 3u);
  const std::string saved = saves.back().substr(5);
  EXPECT_EQ(s.file_text(), saved);

  // A new process: the store as it was left on disk, and a scene whose authored catalogue has since changed.
  s.h.prefs().flush();
  // Reads prefs.json from disk, so only what flush() wrote is carried over, as in a restart. The
  // log is cleared afterwards, so the lines compared below belong to the second run alone.
  engine::PreferenceStore restarted(s.h.data_dir() / "prefs.json");
  engine::PreferenceStore::set_current(&restarted);
  s.h.log().clear();
  s.start(catalogue({car("Renamed", false, 1, 0, {{0, 1, 1}}), car("Other", false, 9, 0, {{0, 2, 2}})}));

  EXPECT_EQ(shop_lines(s), (std::vector<std::string>{"Load:" + saved, "Data Loaded"}));
  // Tipper appears although the catalogue passed in names Renamed and Other, so the cars come from
  // the file. Its lack of an unlock price shows that the purchase was saved too.
  EXPECT_EQ(s.screen(),
            "5000 | Tipper Level:1 Speed:110 Acc:35 | unlock Selected off | upgrade Max Lvl Reached off | "
            "prev on next off | model 1 | selected 1");
  // The current store is held by pointer and restarted is a local, so the harness's store has to
  // be put back before this scope ends.
  engine::PreferenceStore::set_current(&s.h.prefs());
}

TEST(ShopSaveFile, PauseAndResumeEachSaveOnceButOnlyAfterInitialize) {
  ShopScene s;
  s.load(authored());
  // No frame has run yet, so Initialize has not happened. Saving at this point would put a file in
  // place before the first run had written the authored one.
  s.h.pause();
  s.h.resume();
  EXPECT_EQ(s.count_starting("Save:"), 0);
  EXPECT_FALSE(fs::exists(s.file()));

  s.h.run_frames(1);  // first write
  s.ui().upgradeBtn->click();
  s.h.pause();
  // The first write and the pause make two; the resume makes three. The ten frames after it add
  // none, so saving follows the pause and resume events and not the frame loop.
  EXPECT_EQ(s.count_starting("Data Saved"), 2);
  // One upgrade moves unlockedLevel from 0 to 1. The field counts from 0 while the screen shows it
  // plus one, so this car reads "Level:2".
  EXPECT_NE(s.file_text().find(R"("carName":"Hauler","isUnlocked":true,"unlockCost":0,"unlockedLevel":1,)"),
            std::string::npos)
      << s.file_text();
  s.h.resume();
  EXPECT_EQ(s.count_starting("Data Saved"), 3);
  s.h.run_frames(10);
  EXPECT_EQ(s.count_starting("Save:"), 3);
}

TEST(ShopSaveFile, ClearDataMakesTheNextStartRewriteTheAuthoredCatalogue) {
  ShopScene s;
  s.start(authored());
  s.ui().upgradeBtn->click();
  s.h.pause();
  s.h.resume();
  const std::string upgraded = s.file_text();
  // If the upgrade had not changed the file, the later check that the authored text is back would
  // prove nothing, so the test stops here.
  ASSERT_NE(upgraded, kAuthoredFile);

  // ClearData resets the marker and does not touch the file. The rewrite happens at the next
  // start, which finds 0 and treats the run as a first one.
  s.saver().ClearData();
  EXPECT_TRUE(s.logged("Data Cleared"));
  EXPECT_EQ(s.h.prefs().get_int("GameStartFirstTime"), 0);
  EXPECT_EQ(s.file_text(), upgraded) << "the file stays until the next start";

  s.h.log().clear();
  s.start(authored());
  EXPECT_EQ(s.file_text(), kAuthoredFile);
  EXPECT_EQ(shop_lines(s), (std::vector<std::string>{"Save:" + kAuthoredFile, "Data Saved", "saved_data"}));
  EXPECT_EQ(s.ui().levelText->text(), "Level:1");
  EXPECT_EQ(s.h.prefs().get_int("GameStartFirstTime"), 1);
}

TEST(ShopSaveFile, AbsentKeysKeepTheirDefaultsAndUnknownKeysAreIgnored) {
  ShopScene s;
  // Marks the first run as done, so the start loads the file written below and does not replace it
  // with the authored catalogue.
  s.h.prefs().set_int("GameStartFirstTime", 1);
  s.write_file(
      R"({"version":2,"shopItems":[{"carName":"Old","isUnlocked":true,"unlockCost":0,"paint":"red","carLevelsData":)"
      R"([{"unlockCost":0,"speed":100,"acceleration":30},{"unlockCost":200,"speed":110,"acceleration":35,"tier":"B"},)"
      R"({"unlockCost":400,"speed":120,"acceleration":40}]},{"carName":"Bare"}]})");
  s.start(authored());

  // Old has no unlockedLevel in the file and gets the default 1, which is the second step: shown
  // as Level:2 with speed 110 and acceleration 35. The next step costs 400.
  EXPECT_EQ(s.screen(),
            "5000 | Old Level:2 Speed:110 Acc:35 | unlock Selected off | upgrade Upgrade Cost:400 on | "
            "prev off next on | model 0 | selected 0");
  s.h.pause();
  // The save writes the defaults out in full and drops version, paint and tier. Bare, which had
  // only a name, becomes locked, cost 0, level 1 and an empty ladder.
  EXPECT_EQ(
      s.file_text(),
      R"({"shopItems":[{"carName":"Old","isUnlocked":true,"unlockCost":0,"unlockedLevel":1,"carLevelsData":)"
      R"([{"unlockCost":0,"speed":100,"acceleration":30},{"unlockCost":200,"speed":110,"acceleration":35},)"
      R"({"unlockCost":400,"speed":120,"acceleration":40}]},)"
      R"({"carName":"Bare","isUnlocked":false,"unlockCost":0,"unlockedLevel":1,"carLevelsData":[]}]})");
}

TEST(ShopSaveFile, LoadedFilesAreSavedBackByteForByte) {
  const std::vector<std::string> files{
      R"({"shopItems":[{"carName":"Car 1","isUnlocked":true,"unlockCost":0,"unlockedLevel":0,"carLevelsData":)"
      R"([{"unlockCost":0,"speed":120,"acceleration":40},{"unlockCost":750,"speed":135,"acceleration":48}]}]})",
      // Names outside ASCII stay as UTF-8, the 32-bit extremes survive, and an empty ladder is [].
      R"({"shopItems":[{"carName":"Käfer \"XL\"","isUnlocked":false,"unlockCost":2147483647,"unlockedLevel":0,)"
      R"("carLevelsData":[{"unlockCost":-5,"speed":0,"acceleration":-2147483648}]},)"
      R"({"carName":"","isUnlocked":true,"unlockCost":0,"unlockedLevel":1,"carLevelsData":[]}]})",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    ShopScene s;
    s.h.prefs().set_int("GameStartFirstTime", 1);
    s.write_file(file);
    s.start(authored());
    s.h.pause();
    // A single line, from the pause: loading by itself writes nothing. Comparing both the logged
    // text and the file catches a value that changes while being parsed or formatted.
    EXPECT_EQ(s.lines_starting("Save:"), std::vector<std::string>{"Save:" + file});
    EXPECT_EQ(s.file_text(), file);
  }
}

TEST(ShopSaveFile, AFileThatCannotBeLoadedIsReportedAndNeverOverwritten) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nothing: no file at all
    bool readable;                    // the text was read (and logged) before parsing failed
    const char* reason;               // part of the error text
  };
  // The readable cases fail in the parser, after the text was logged, and the shape errors name
  // the path to the bad value, counting from 0: shopItems[1] is the second car. The last two fail
  // while the file is being read, so no Load: line appears. The oversized file is one byte over
  // the limit, 4194305 spaces.
  const std::vector<Case> cases{
      {"not JSON", "this is not JSON", true, "parse error"},
      {"empty", "", true, "parse error"},
      {"cut off mid-write", R"({"shopItems":[{"carName":"Hauler","isUnl)", true, "parse error"},
      {"top level not an object", R"([{"carName":"Hauler"}])", true, "the top level must be a JSON object"},
      {"list not an array", R"({"shopItems":{"carName":"Hauler"}})", true, "shopItems must be a JSON array"},
      {"car not an object", R"({"shopItems":[7]})", true, "shopItems[0] must be a JSON object"},
      {"name not a string", R"({"shopItems":[{"carName":7}]})", true,
       "shopItems[0].carName must be a string"},
      {"flag not a boolean", R"({"shopItems":[{"isUnlocked":1}]})", true,
       "shopItems[0].isUnlocked must be true or false"},
      {"cost past 32 bits", R"({"shopItems":[{"unlockCost":2147483648}]})", true,
       "shopItems[0].unlockCost must be a whole number from -2147483648 to 2147483647"},
      {"level below 32 bits", R"({"shopItems":[{"unlockedLevel":-2147483649}]})", true,
       "shopItems[0].unlockedLevel must be a whole number"},
      {"fractional figure", R"({"shopItems":[{},{"carLevelsData":[{"speed":1.5}]}]})", true,
       "shopItems[1].carLevelsData[0].speed must be a whole number"},
      {"huge figure", R"({"shopItems":[{"carLevelsData":[{"acceleration":1e40}]}]})", true,
       "shopItems[0].carLevelsData[0].acceleration must be a whole number"},
      {"not UTF-8", "{\"shopItems\":[{\"carName\":\"\xff\"}]}", false, "invalid UTF-8"},
      {"too large to be a save", std::string(engine::TextFile::kMaxReadBytes + 1, ' '), false,
       "more than the 4194304 a save may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopScene s;
    s.h.prefs().set_int("GameStartFirstTime", 1);
    if (c.file) s.write_file(*c.file);
    s.start(authored());
    // Pause and resume would each save in a working run. Here they must add neither a Save: line
    // nor a second error.
    s.h.pause();
    s.h.resume();

    const auto errors = s.lines_starting("Error Loading Data:");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_EQ(s.lines_starting("Load:"),
              c.readable ? std::vector<std::string>{"Load:" + *c.file} : std::vector<std::string>{});
    EXPECT_FALSE(s.logged("Data Loaded"));
    // A failed parse leaves the empty catalogue; a failed read leaves the authored one.
    EXPECT_EQ(s.ui().shopData.shopItems.size(), c.readable ? 0u : 2u);
    // Nothing is saved in this run, so the file stays as the player's data left it.
    EXPECT_EQ(s.count_starting("Save:"), 0);
    if (c.file) {
      // Compared as raw bytes, since one of the cases is not valid UTF-8 and would not survive a
      // text read.
      EXPECT_EQ(raw_bytes(s.file()), *c.file);
    } else {
      EXPECT_FALSE(fs::exists(s.file()));
    }
    // The screen's set-up stopped with the error, and one line, not a second one from the engine, names the
    // file and what became of it.
    EXPECT_EQ(s.ui().totalCoinsText->text(), "");
    // No listener means that pressing the button does nothing, so a player cannot buy from a
    // catalogue that was not loaded.
    EXPECT_EQ(s.ui().unlockBtn->on_click().listener_count(), 0);
    const auto error_lines = s.h.log().error_lines();
    ASSERT_EQ(error_lines.size(), 1u);
    EXPECT_NE(error_lines[0].find(s.file().string() + " cannot be loaded ("), std::string::npos)
        << error_lines[0];
    EXPECT_NE(error_lines[0].find("it is kept as it is and the shop stays closed"), std::string::npos);
  }
}

// Ways to make the next write of the save file fail while the file is in place.
struct WriteBlocker {
  const char* id;
  const char* name;
  bool needs_permissions;  // works only where file permissions hold, which a root test run arranges
  void (*block)(const fs::path& folder);
  void (*unblock)(const fs::path& folder);
};

// State carried from the DiskFull block to its unblock. The file size limit and the SIGXFSZ
// handler belong to the whole process, so both have to be put back before other tests write files.
rlimit saved_file_limit{};
bool file_limit_lowered = false;
void (*saved_sigxfsz)(int) = SIG_DFL;

const WriteBlocker kBlockers[] = {
    {"DiskFull", "disk full (file size limit)", false,
     [](const fs::path&) {
       // Writing past the limit fails with EFBIG for root too; the signal it would raise is ignored.
       ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_file_limit), 0);
       saved_sigxfsz = std::signal(SIGXFSZ, SIG_IGN);
       rlimit limit = saved_file_limit;
       // The catalogue text is far longer than 64 bytes, so the write breaks off partway. Only the
       // soft limit is lowered, and an unprivileged process may raise that again up to the
       // unchanged hard limit.
       limit.rlim_cur = 64;
       ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
       file_limit_lowered = true;
     },
     [](const fs::path&) {
       // The flag ensures that the limit is restored only if it was lowered. Had block failed at
       // getrlimit, saved_file_limit would still be all zeros and applying it would forbid writing
       // anything.
       if (std::exchange(file_limit_lowered, false)) ::setrlimit(RLIMIT_FSIZE, &saved_file_limit);
       std::signal(SIGXFSZ, saved_sigxfsz);
     }},
    {"ReadOnlyFolder", "read-only data folder", true,
     [](const fs::path& folder) { ::chmod(folder.c_str(), 0555); },
     [](const fs::path& folder) { ::chmod(folder.c_str(), 0755); }},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the readable name in
// place of the struct's raw bytes.
void PrintTo(const WriteBlocker& blocker, std::ostream* out) { *out << blocker.name; }

class ShopSaveFailure : public ::testing::TestWithParam<WriteBlocker> {};

TEST_P(ShopSaveFailure, KeepsThePreviousFileAndTriesAgainOnTheNextPause) {
  const WriteBlocker& blocker = GetParam();
  // Declared outside the if so that the object lives until the test ends. It is created only for
  // blockers that rely on file permissions; if hold() fails, the test is skipped with the reason.
  std::optional<engine::testing::PermissionChecks> checks;
  if (blocker.needs_permissions && !checks.emplace().hold()) GTEST_SKIP() << checks->why_not();
  ShopScene s;
  s.start(authored());
  // Buys Tipper before the writes are blocked, so memory and disk differ: the file still holds the
  // authored text, and the purchase can reach it only through a save that works.
  s.ui().nextBtn->click();
  s.ui().unlockBtn->click();

  // The same failure on three pauses in a row: one error line, and the count once a save works again.
  const auto shop_errors = [&s] {
    std::vector<std::string> lines;
    for (const std::string& line : s.h.log().error_lines())
      if (line.starts_with("shop catalogue not saved")) lines.push_back(line);
    return lines;
  };
  blocker.block(s.h.data_dir());
  s.h.pause();
  s.h.resume();
  s.h.pause();
  blocker.unblock(s.h.data_dir());

  const auto errors = s.lines_starting("Error Saving Data:");
  // Pause, resume and pause each tried to save and each logged a debug line, while the error log
  // holds a single line for the repeated failure.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("ShopData.json"), std::string::npos) << errors[0];
  ASSERT_EQ(shop_errors().size(), 1u);
  EXPECT_NE(shop_errors()[0].find("ShopData.json"), std::string::npos) << shop_errors()[0];
  EXPECT_EQ(s.count_starting("Data Saved"), 1) << "only the first write succeeded";
  // The old text is intact and no temporary is left behind, so a write that breaks off partway
  // neither truncates the save nor litters the folder.
  EXPECT_EQ(s.file_text(), kAuthoredFile);
  EXPECT_EQ(stray_files(s.h.data_dir()), std::vector<std::string>{});

  // This resume is the first save after the block is lifted. It writes the purchase, and the
  // second error line accounts for the two failures that were held back: three in all, one already
  // reported.
  s.h.resume();
  EXPECT_EQ(s.count_starting("Data Saved"), 2);
  EXPECT_NE(s.file_text().find(R"("carName":"Tipper","isUnlocked":true)"), std::string::npos);
  ASSERT_EQ(shop_errors().size(), 2u);
  EXPECT_NE(shop_errors()[1].find("the same failure 2 more times"), std::string::npos) << shop_errors()[1];
}

INSTANTIATE_TEST_SUITE_P(Blockers, ShopSaveFailure, ::testing::ValuesIn(kBlockers),
                         [](const ::testing::TestParamInfo<WriteBlocker>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's test name, so the id is used; the name field contains
                           // spaces and brackets.
                           return std::string(info.param.id);
                         });

TEST(ShopSaveFile, AFailedFirstWriteLeavesTheFileUnmarkedAndSavingOff) {
  struct Case {
    const char* name;
    void (*block)(const fs::path& folder);
  };
  const std::vector<Case> cases{
      {"a file sits where the data folder should be",
       [](const fs::path& folder) {
         // blocked is a regular file, so no folder can exist beneath it and the save has nowhere
         // to go. The harness's own data folder and its preferences stay usable.
         std::ofstream(folder / "blocked") << "x";
         engine::DataFolder::set_current(folder / "blocked" / "haulroute");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopScene s;
    c.block(s.h.data_dir());
    s.start(authored());
    s.h.pause();
    s.h.resume();

    ASSERT_EQ(s.count_starting("Error Saving Data:"), 1);
    // The text is logged before the write is attempted, which accounts for the one line. Pause and
    // resume add no more, unlike after a failed later save, which is tried again.
    EXPECT_EQ(s.count_starting("Save:"), 1) << "saving stays off for the run";
    EXPECT_FALSE(s.logged("Data Saved"));
    EXPECT_FALSE(s.logged("saved_data"));
    // The marker is set only after a successful write, so the next start still counts as a first
    // run.
    EXPECT_FALSE(s.h.prefs().has_key("GameStartFirstTime"));
    EXPECT_EQ(s.ui().totalCoinsText->text(), "");
    // Puts the process-wide data folder back, so the changed path does not outlast the case.
    engine::DataFolder::set_current(s.h.data_dir());
  }
}

// What the player earned survives every way the two files can go wrong: a lost store does not make a first
// run, a damaged file gives way to its last good copy, and a damaged file with no copy is written by nothing
// until the player resets the shop.
TEST(ShopSaveFile, NothingThePlayerEarnedIsWrittenOver) {
  // Hauler is at step 1 here and at step 0 in authored(), so the screen tells the sources apart:
  // Level:2 comes from the saved file or its copy, Level:1 from the authored catalogue.
  const std::string owned = ShopUpgradeSystem::ShopDataFile::format(
      catalogue({car("Hauler", true, 0, 1, {{0, 120, 40}, {750, 135, 48}}),
                 car("Tipper", true, 2500, 0, {{0, 1, 1}})}));
  const std::string damaged = R"({"shopItems":[{"carName":"Hau)";
  struct Case {
    const char* name;
    std::optional<int> first_time;  // "GameStartFirstTime"; nothing: the store lost it
    std::optional<std::string> file, copy;
    bool folder_in_place = false;
    bool closed;
    const char* error;  // part of the one error line; empty: none
    std::string shown;  // car on show when open
  };
  // A damaged or missing file falls back to a good copy. A missing file without a copy opens with
  // the authored catalogue and reports it, since there is nothing left to overwrite. A damaged
  // file closes the shop when no usable copy exists, as does a folder in the file's place. In the
  // first row the marker is lost, yet the file is loaded and not rewritten.
  const std::vector<Case> cases{
      {"store lost, file good", std::nullopt, owned, std::nullopt, false, false, "", "Hauler Level:2"},
      {"store lost, file damaged", std::nullopt, damaged, std::nullopt, false, true, "cannot be loaded", ""},
      {"file damaged, good copy", 1, damaged, owned, false, false, "restored its last good copy, saved ",
       "Hauler Level:2"},
      {"file missing, good copy", 1, std::nullopt, owned, false, false, "; restored its last good copy",
       "Hauler Level:2"},
      {"file damaged, copy damaged", 1, damaged, damaged, false, true, "cannot be used either", ""},
      {"file missing, no copy", 1, std::nullopt, std::nullopt, false, false, "is missing and has no copy",
       "Hauler Level:1"},
      {"a folder in its place", 1, std::nullopt, std::nullopt, true, true, "it is a folder, not a file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopScene s;
    if (c.first_time) s.h.prefs().set_int("GameStartFirstTime", *c.first_time);
    if (c.file) s.write_file(*c.file);
    if (c.copy) std::ofstream(s.h.data_dir() / "ShopData.json.previous", std::ios::binary) << *c.copy;
    if (c.folder_in_place) fs::create_directory(s.file());
    s.start(authored());
    s.h.pause();

    const auto errors = s.h.log().error_lines();
    if (*c.error == '\0') {
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      ASSERT_FALSE(errors.empty());
      EXPECT_THAT(errors[0], ::testing::HasSubstr(c.error));
    }
    EXPECT_EQ(s.ui().IsClosed(), c.closed);
    if (c.closed) {
      // Kept byte for byte, and no way through the save component writes it.
      const std::string before = c.file ? raw_bytes(s.file()) : "";
      EXPECT_EQ(before, c.file.value_or(""));
      EXPECT_THROW(s.saver().SaveData(), std::exception);
      // Clearing resets the marker, which after a normal run makes the next start write the
      // authored catalogue. Initialize must still throw here and leave the damaged file alone.
      s.saver().ClearData();
      EXPECT_THROW(s.saver().Initialize(), std::exception);
      EXPECT_EQ(c.file ? raw_bytes(s.file()) : "", before);
      EXPECT_EQ(s.count_starting("Save:"), 0);
      continue;
    }
    EXPECT_THAT(s.screen(), ::testing::HasSubstr(c.shown));
    // Holds for the rows that began without a marker too: an open shop leaves it set, so the next
    // start loads.
    EXPECT_EQ(s.h.prefs().get_int("GameStartFirstTime"), 1);
    // A damaged file that gave way to its copy is kept beside it.
    if (c.file == damaged) {
      bool kept = false;
      // The name after the prefix varies, so the folder is searched for an entry with the right
      // prefix whose bytes equal the damaged text.
      for (const auto& entry : fs::directory_iterator(s.h.data_dir()))
        kept |= entry.path().filename().string().starts_with("ShopData.json.corrupt-") &&
                raw_bytes(entry.path()) == damaged;
      EXPECT_TRUE(kept);
    }
  }
}

// The player's way out of a closed shop: the damaged file moves to a dated name, the shop starts afresh and
// saves again.
TEST(ShopSaveFile, ResettingAClosedShopKeepsTheDamagedFileAndOpensIt) {
  const std::string damaged = "not a shop";
  ShopScene s;
  s.h.prefs().set_int("GameStartFirstTime", 1);
  s.write_file(damaged);
  s.start(authored());
  ASSERT_TRUE(s.ui().IsClosed());
  EXPECT_THAT(s.ui().ClosedReason(), ::testing::HasSubstr("parse error"));

  // Works within the running scene, with no reload. Afterwards the shop is open and the file
  // already holds the authored catalogue.
  s.ui().ResetShop();
  EXPECT_FALSE(s.ui().IsClosed());
  EXPECT_EQ(s.file_text(), kAuthoredFile);
  EXPECT_THAT(s.screen(), ::testing::HasSubstr("Hauler Level:1"));
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(s.h.data_dir()))
    if (entry.path().filename().string().starts_with("ShopData.json.corrupt-"))
      kept.push_back(raw_bytes(entry.path()));
  // Exactly one entry, with the original bytes: the reset moves the damaged file aside once and
  // does not discard it.
  EXPECT_EQ(kept, std::vector<std::string>{damaged});
  // Buying Tipper and pausing shows that the buttons respond again and that saving, off while the
  // shop was closed, has been turned back on.
  s.ui().nextBtn->click();
  s.ui().unlockBtn->click();
  s.h.pause();
  EXPECT_THAT(s.file_text(), ::testing::HasSubstr(R"("carName":"Tipper","isUnlocked":true)"));
}

}  // namespace
}  // namespace shop_test
