/*
 * Runs TextFile against real files in a scratch folder and checks both its answers and what is
 * left on disk. The fixture supplies an emptied folder and one target path in it, and a helper
 * puts raw bytes there without going through TextFile. Failed writes are provoked with real
 * conditions, such as a missing folder, a size limit or withdrawn write permission; the folder
 * listing then shows whether a temporary file stayed behind. Two tests fork: one to confine a
 * process-wide limit, the other to obtain the pid of a finished process.
 */
#include "platform/storage/TextFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <regex>
#include <set>

#include "platform/storage/StorageError.h"
#include "tests/storage/ScratchFolder.h"
#include "tests/support/PermissionChecks.h"

using engine::StorageError;
using engine::TextFile;
using storage_test::entries;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Bypasses TextFile, so a test can set up malformed text or files with arbitrary names without
// depending on the code it checks.
void put_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class TextFileTest : public testing::Test {
 protected:
  // Must stay declared before file_, whose initialiser uses it: members are initialised in
  // declaration order.
  std::filesystem::path folder_ = storage_test::make_scratch_folder();
  std::filesystem::path file_ = folder_ / "ShopData.json";
};

}  // namespace

TEST_F(TextFileTest, WriteReplacesContentAndReadReturnsItWhole) {
  const std::string big(3 * 1024 * 1024 + 17, 'x');  // more than one read buffer
  // The order matters: the empty text follows the 3 MB one and "short" follows the empty one, so a
  // write that left the tail of a longer predecessor would show in the next read.
  const std::string texts[] = {"first", "multi\nline \xC3\xA9t\xC3\xA9 \xF0\x9F\x9A\x9A\n", big, "", "short"};
  for (const auto& text : texts) {
    TextFile::write(file_, text);
    EXPECT_EQ(TextFile::read(file_), text);
    // Only the target is there: no temporary file survives a successful write.
    EXPECT_THAT(entries(folder_), ElementsAre("ShopData.json"));
  }
  EXPECT_TRUE(TextFile::exists(file_));
  EXPECT_FALSE(TextFile::exists(folder_ / "absent.json"));
  // A folder at the path does not count as an existing text file.
  EXPECT_FALSE(TextFile::exists(folder_));
}

TEST_F(TextFileTest, ReadOfMissingFileNamesTheFileAndReason) {
  try {
    TextFile::read(file_);
    FAIL() << "read of a missing file succeeded";
  } catch (const StorageError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read " + file_.string() + ": " + std::strerror(ENOENT));
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(e.file(), file_);
  }
}

TEST_F(TextFileTest, ReadRejectsInvalidUtf8AndAcceptsEveryValidForm) {
  struct Case {
    const char* label;
    std::string bytes;
    // Index of the first byte of the malformed sequence, not of the place where decoding gets
    // stuck: "ok\xE2\x82" lacks a byte at index 4, but the expected offset is 2, where its lead
    // byte stands.
    int bad_offset;  // -1: valid
  };
  // The embedded nul case passes its length of 3 explicitly, because a string built from the bare
  // literal would end at the nul and hold just "a".
  const Case cases[] = {
      {"ascii", "plain", -1},
      {"two, three and four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x9A", -1},
      {"highest code point", "\xF4\x8F\xBF\xBF", -1},
      {"byte order mark", "\xEF\xBB\xBF{}", -1},
      {"embedded nul", std::string("a\0b", 3), -1},
      {"stray continuation byte", "ab\x80", 2},
      {"overlong slash", "\xC0\xAF", 0},
      {"overlong three bytes", "x\xE0\x80\xAF", 1},
      {"surrogate half", "\xED\xA0\x80", 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"truncated at the end", "ok\xE2\x82", 2},
      {"lead byte then ascii", "\xC3(", 0},
      {"latin-1 text", "caf\xE9", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    put_bytes(file_, c.bytes);
    if (c.bad_offset < 0) {
      EXPECT_EQ(TextFile::read(file_), c.bytes);
      // Valid bytes must come back unchanged, byte order mark included; the rest of the loop body
      // is for rejected input.
      continue;
    }
    try {
      TextFile::read(file_);
      ADD_FAILURE() << "invalid UTF-8 was accepted";
    } catch (const StorageError& e) {
      EXPECT_THAT(e.what(), HasSubstr(file_.string()));
      EXPECT_THAT(e.what(), HasSubstr("invalid UTF-8 at byte " + std::to_string(c.bad_offset)));
    }
  }
}

TEST_F(TextFileTest, FailedWriteThrowsLeavesOldStateAndNoTemporary) {
  // Into a folder that does not exist: fails before anything is created.
  const auto nowhere = folder_ / "absent" / "ShopData.json";
  try {
    TextFile::write(nowhere, "new");
    ADD_FAILURE() << "write into a missing folder succeeded";
  } catch (const StorageError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + nowhere.string() + ": " + std::strerror(ENOENT));
  }
  // The write must not create the missing parent folder on its own.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "absent"));

  // Over a folder: fails at the rename, after the temporary file was written and synced.
  std::filesystem::create_directory(file_);
  // The file inside gives the test something to read back, proving that the folder in the target's
  // place survived with its content.
  put_bytes(file_ / "keep", "kept");
  EXPECT_THROW(TextFile::write(file_, "new"), StorageError);
  EXPECT_THAT(entries(folder_), ElementsAre("ShopData.json"));
  EXPECT_EQ(TextFile::read(file_ / "keep"), "kept");
}

TEST_F(TextFileTest, WriteCutShortByTheFileSizeLimitKeepsOldContent) {
  // The size limit makes the kernel accept part of the text and then refuse the rest, as a full disk does.
  // The limit applies to the whole process, so the write runs in a child.
  TextFile::write(file_, "old content");
  // 1 << 20 is 1,048,576 bytes against a limit of 4096, so the text cannot fit and the write has
  // to fail part of the way through.
  const std::string text(1 << 20, 'n');
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ kills the process that exceeds the limit; with the signal ignored, the
    // system call fails with EFBIG instead and TextFile can report it.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    try {
      TextFile::write(file_, text);
      // The child leaves through _exit on each path, so it never runs the parent's remaining tests
      // or exit handlers; its exit code is its only report.
      _exit(11);
    } catch (const StorageError& e) {
      const std::string expected = "cannot write " + file_.string() + ": " + std::strerror(EFBIG);
      _exit(e.what() == expected ? 0 : 12);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code to read, so this must hold before WEXITSTATUS is
  // used.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: no error, 12: wrong message";
  EXPECT_EQ(TextFile::read(file_), "old content");
  EXPECT_THAT(entries(folder_), ElementsAre("ShopData.json"));
}

TEST_F(TextFileTest, WriteIntoReadOnlyFolderThrowsAndKeepsOldContent) {
  // Lives to the end of the test, because the permissions below bind a root process only while it
  // exists.
  engine::testing::PermissionChecks checks;
  if (!checks.hold()) GTEST_SKIP() << checks.why_not();
  TextFile::write(file_, "old content");
  // Without the write bit no entry can be added or renamed here, while read and execute still let
  // the file be reached.
  std::filesystem::permissions(folder_,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  try {
    TextFile::write(file_, "new content");
    ADD_FAILURE() << "write into a read-only folder succeeded";
  } catch (const StorageError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + file_.string() + ": " + std::strerror(EACCES));
  }
  // Write permission has to return, or the next run's make_scratch_folder could not delete the
  // file inside as a plain user.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
  EXPECT_EQ(TextFile::read(file_), "old content");
  EXPECT_THAT(entries(folder_), ElementsAre("ShopData.json"));
}

TEST_F(TextFileTest, MoveAsideKeepsEveryDamagedCopyUnderATimestampedName) {
  // A zone far from UTC shows whether the stamp really is UTC.
  const char* old_tz = std::getenv("TZ");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved_tz = old_tz ? old_tz : "";
  // POSIX reverses the sign: "XYZ-9" is nine hours ahead of UTC. A stamp in local time would be
  // 32,400 seconds off, far outside the 5 seconds allowed below.
  setenv("TZ", "XYZ-9", 1);
  tzset();

  std::set<std::filesystem::path> moved;
  for (const char* content : {"bad one", "bad two", "bad three"}) {
    put_bytes(file_, content);
    const auto target = TextFile::move_aside(file_);
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_EQ(target.parent_path(), folder_);
    EXPECT_EQ(TextFile::read(target), content);
    // insert reports false for a path already in the set, so two moves that chose the same name
    // fail here.
    EXPECT_TRUE(moved.insert(target).second) << "a damaged copy was replaced: " << target;

    std::smatch match;
    const std::string name = target.filename().string();
    // The loop usually finishes within one second, so the stamps can be equal; the optional "-"
    // and number allows for names that need telling apart.
    ASSERT_TRUE(std::regex_match(name, match, std::regex(R"(ShopData\.json\.corrupt-(\d{8}T\d{6})(-\d+)?)")))
        << name;
    std::tm stamp{};
    // strptime only splits the digits into fields; timegm then reads them as UTC regardless of TZ.
    ASSERT_NE(strptime(match[1].str().c_str(), "%Y%m%dT%H%M%S", &stamp), nullptr);
    EXPECT_LE(std::abs(std::difftime(timegm(&stamp), std::time(nullptr))), 5.0) << name;
  }
  EXPECT_EQ(entries(folder_).size(), 3u);

  if (old_tz)
    setenv("TZ", saved_tz.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();

  try {
    TextFile::move_aside(file_);
    ADD_FAILURE() << "moved a missing file";
  } catch (const StorageError& e) {
    EXPECT_THAT(e.what(), HasSubstr(file_.string()));
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
  }
}

TEST_F(TextFileTest, RemovesOnlyTemporariesOfWritersThatAreGone) {
  // A child that exits at once and is reaped by waitpid yields a pid that belonged to a real
  // process which is now gone.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);

  const std::string dead = std::to_string(gone);
  const std::string alive = std::to_string(getpid());
  // The names combine target, ".tmp.", writer's pid and a number. Only the two with the dead pid
  // and this target may go; the others differ by a living pid (this process), a non-numeric tail,
  // another target, or being the target itself.
  for (const std::string& name : {"ShopData.json.tmp." + dead + ".0", "ShopData.json.tmp." + dead + ".7",
                                  "ShopData.json.tmp." + alive + ".0", std::string("ShopData.json.tmp.notes"),
                                  "Other.json.tmp." + dead + ".0", std::string("ShopData.json")})
    put_bytes(folder_ / name, "x");

  EXPECT_EQ(TextFile::remove_stale_temporaries(file_), 2);
  // Sorted order puts the bare target before its longer names, and digits before "notes".
  EXPECT_THAT(entries(folder_), ElementsAre("Other.json.tmp." + dead + ".0", "ShopData.json",
                                            "ShopData.json.tmp." + alive + ".0", "ShopData.json.tmp.notes"));
}
