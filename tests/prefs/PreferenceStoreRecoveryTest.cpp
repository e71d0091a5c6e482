// A store file that cannot be used gives way to its last good copy; files that are not plain, small files
// are refused before anything is read, so they can neither exhaust memory nor hang the start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "platform/storage/TextFile.h"
#include "tests/prefs/PrefsTestSupport.h"

using engine::PreferenceStore;
using engine::TextFile;
using testing::HasSubstr;
using testing::SizeIs;

namespace {

namespace fs = std::filesystem;
using PreferenceStoreRecoveryTest = prefs_test::StoreTest;

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void put_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Files whose name holds `part`.
std::vector<fs::path> named(const fs::path& folder, const std::string& part) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(part) != std::string::npos) out.push_back(entry.path());
  return out;
}

TEST_F(PreferenceStoreRecoveryTest, ADamagedOrDeletedStoreGivesWayToItsLastGoodCopy) {
  struct Case {
    const char* label;
    std::function<void(const fs::path& file)> damage;
    int level;          // what the store holds afterwards; 0 with no key
    const char* words;  // part of the one error line
    int moved_aside;    // files kept as "prefs.json.corrupt-..." or "prefs.json.previous.corrupt-..."
  };
  const std::vector<Case> cases{
      {"cut off", [](const fs::path& f) { put_bytes(f, R"({"version":1,"ints":{"lev)"); }, 1,
       "restored its last good copy, saved ", 1},
      {"deleted", [](const fs::path& f) { fs::remove(f); }, 1, "is missing; restored its last good copy", 0},
      {"cut off, and its copy too",
       [](const fs::path& f) {
         put_bytes(f, "{");
         put_bytes(TextFile::previous_copy(f), "[");
       },
       0, "cannot be used either", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = folder_ / c.label;
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.json";
    {
      // Two saves: the copy holds the first generation, the file the second.
      PreferenceStore store(file);
      store.set_int("level", 1);
      store.flush();
      store.set_int("level", 2);
      store.flush();
    }
    ASSERT_EQ(PreferenceStore(TextFile::previous_copy(file)).get_int("level"), 1);
    const std::string damaged = fs::exists(file) ? bytes_of(file) : "";
    c.damage(file);
    log_->clear();

    PreferenceStore store(file);
    EXPECT_EQ(store.get_int("level"), c.level);
    ASSERT_THAT(log_->error_lines(), SizeIs(1));
    EXPECT_THAT(log_->error_lines()[0], HasSubstr(c.words));
    EXPECT_THAT(named(folder, ".corrupt-"), SizeIs(c.moved_aside));
    if (c.level != 0) {
      // The copy is back in the file's place at once, so a crash before the next flush loses nothing more.
      EXPECT_EQ(bytes_of(file), bytes_of(TextFile::previous_copy(file)));
      EXPECT_FALSE(store.dirty());
    }
    // The next save is whole and a later start reads it without a word.
    store.set_int("level", 3);
    store.flush();
    log_->clear();
    EXPECT_EQ(PreferenceStore(file).get_int("level"), 3);
    EXPECT_THAT(log_->error_lines(), SizeIs(0));
  }
}

// What a user or an attacker can put in the store's place: each is refused with one line, moved aside (a link
// itself, never what it points at) and the game starts.
TEST_F(PreferenceStoreRecoveryTest, FilesThatAreNotSmallPlainFilesAreRefusedUnread) {
  const fs::path elsewhere = folder_ / "elsewhere.json";
  put_bytes(elsewhere, R"({"version":1,"ints":{"level":9},"floats":{}})");
  struct Case {
    const char* label;
    std::function<void(const fs::path& file)> make;
    const char* words;
  };
  const std::vector<Case> cases{
      {"a sparse file of 64 GiB",
       [](const fs::path& f) {
         put_bytes(f, "");
         fs::resize_file(f, std::uintmax_t{64} << 30);
       },
       "more than the 4194304 a save may hold"},
      {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       "it is a symbolic link"},
      {"a link to a store elsewhere", [&](const fs::path& f) { fs::create_symlink(elsewhere, f); },
       "it is a symbolic link"},
      {"a FIFO with no writer", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "it is a FIFO, not a file"},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "it is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = folder_ / c.label;
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.json";
    c.make(file);
    log_->clear();

    PreferenceStore store(file);
    EXPECT_FALSE(store.has_key("level"));
    ASSERT_THAT(log_->error_lines(), SizeIs(1));
    EXPECT_THAT(log_->error_lines()[0], HasSubstr(c.words));
    EXPECT_THAT(log_->error_lines()[0], HasSubstr("there is no good copy to restore"));
    EXPECT_THAT(named(folder, "prefs.json.corrupt-"), SizeIs(1));
    store.set_int("level", 1);
    store.flush();
    EXPECT_EQ(PreferenceStore(file).get_int("level"), 1);
  }
  EXPECT_EQ(PreferenceStore(elsewhere).get_int("level"), 9) << "the file a link pointed at is untouched";
}

}  // namespace
