#include "platform/storage/StorageFaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/storage/DataFolder.h"
#include "platform/storage/StorageError.h"
#include "platform/storage/TextFile.h"
#include "tests/storage/ScratchFolder.h"

using engine::DataFolder;
using engine::StorageError;
using engine::StorageFault;
using engine::StorageFaults;
using engine::TextFile;
using storage_test::entries;
using testing::ElementsAre;

namespace {

// The errno a call fails with under the fault; 0 when it succeeds.
int error_of(auto&& call) {
  try {
    call();
    return 0;
  } catch (const StorageError& e) {
    return e.code().value();
  }
}

struct ResetDataFolder {
  ~ResetDataFolder() { DataFolder::set_current({}); }
};

}  // namespace

TEST(StorageFaults, EachFaultFailsTheCallsItShouldAndLeavesTheOldFileAlone) {
  struct Case {
    const char* label;
    StorageFault fault;
    int write;          // TextFile::write over an existing file
    int move_aside;     // TextFile::move_aside of an existing file
    int ensure_there;   // DataFolder::ensure_current when the folder exists
    int ensure_absent;  // ... and when it does not
  };
  const Case cases[] = {
      {"write error", StorageFault::write_error, EIO, 0, 0, 0},
      {"disk full", StorageFault::disk_full, ENOSPC, 0, 0, 0},
      {"read-only folder", StorageFault::read_only, EROFS, EROFS, 0, EROFS},
      {"missing folder", StorageFault::missing_folder, ENOENT, ENOENT, ENOENT, ENOENT},
  };
  ResetDataFolder reset;
  const auto folder = storage_test::make_scratch_folder();
  const auto file = folder / "ShopData.json";
  // Large enough that a partial write is a real partial file, not a single block.
  const std::string replacement(256 * 1024, 'n');

  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(folder / "created");
    TextFile::write(file, "old content");
    {
      StorageFaults::Scope fault(c.fault);
      EXPECT_EQ(StorageFaults::current(), c.fault);

      try {
        TextFile::write(file, replacement);
        ADD_FAILURE() << "the write succeeded";
      } catch (const StorageError& e) {
        EXPECT_EQ(e.code().value(), c.write);
        EXPECT_EQ(std::string(e.what()), "cannot write " + file.string() + ": " + std::strerror(c.write));
      }
      EXPECT_THAT(entries(folder), ElementsAre("ShopData.json")) << "a temporary file was left behind";
      EXPECT_EQ(TextFile::read(file), "old content") << "reads are never faulted";

      DataFolder::set_current(folder);
      EXPECT_EQ(error_of([] { DataFolder::ensure_current(); }), c.ensure_there);
      DataFolder::set_current(folder / "created");
      EXPECT_EQ(error_of([] { DataFolder::ensure_current(); }), c.ensure_absent);
      EXPECT_EQ(std::filesystem::exists(folder / "created"), c.ensure_absent == 0);

      std::filesystem::path moved_to;
      EXPECT_EQ(error_of([&] { moved_to = TextFile::move_aside(file); }), c.move_aside);
      if (!moved_to.empty()) std::filesystem::rename(moved_to, file);  // a rename the fault allows
      EXPECT_EQ(TextFile::read(file), "old content");
    }
    // Off again: the same write goes through.
    EXPECT_EQ(StorageFaults::current(), StorageFault::none);
    TextFile::write(file, replacement);
    EXPECT_EQ(TextFile::read(file), replacement);
  }
}
