/*
 * Checks a preference store in three ways: by asking the same object, by opening another store on
 * the same path, and by parsing the saved bytes as JSON. The object under test answers from
 * memory, while a newly opened one sees only what a flush has put on disk, so comparing the two
 * tells pending changes from saved ones. The tests go from defaults and value types through exact
 * number round trips to damaged files, failing writes and the installed current store. Stores
 * within a test share the fixture's captured log, so counts of error lines cover them all since
 * the last clear.
 */
#include "platform/prefs/PreferenceStore.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/storage/TextFile.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/PermissionChecks.h"

using engine::PreferenceStore;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

using PreferenceStoreTest = prefs_test::StoreTest;

// A file that cannot be opened also gives an empty string, so the result alone does not tell a
// missing file from an empty one.
std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void put_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Directory iteration has no set order, so callers use the count, or take the first entry only
// after checking that it is the sole one.
std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

// Installs a store as the current one for one scope.
class ScopedCurrentStore {
 public:
  // Only the store's address is installed, so declare the store before this guard: locals are
  // destroyed in reverse order, and the pointer is then cleared first. The destructor installs
  // null and not the store that was current before, so these guards do not nest.
  explicit ScopedCurrentStore(PreferenceStore& store) { PreferenceStore::set_current(&store); }
  ScopedCurrentStore(const ScopedCurrentStore&) = delete;
  ScopedCurrentStore& operator=(const ScopedCurrentStore&) = delete;
  ~ScopedCurrentStore() { PreferenceStore::set_current(nullptr); }
};

}  // namespace

TEST_F(PreferenceStoreTest, AbsentKeysReadAsDefaultsAndKeysAreCaseSensitive) {
  PreferenceStore store(file_);
  EXPECT_EQ(store.file(), file_);
  EXPECT_EQ(store.get_int("level"), 0);
  EXPECT_EQ(store.get_int("level", 7), 7);
  EXPECT_EQ(store.get_float("Background_Pref"), 0.0f);
  EXPECT_EQ(store.get_float("Background_Pref", 0.5f), 0.5f);
  EXPECT_FALSE(store.has_key("level"));
  EXPECT_FALSE(store.dirty());
  EXPECT_THAT(log_->error_lines(), IsEmpty()) << "a missing file is not an error";

  store.set_int("Level", 3);
  EXPECT_TRUE(store.has_key("Level"));
  EXPECT_FALSE(store.has_key("level"));
  EXPECT_EQ(store.get_int("Level", 7), 3);
  EXPECT_EQ(store.get_int("level", 7), 7);

  store.set_int("Other", 1);
  store.delete_key("Level");
  EXPECT_FALSE(store.has_key("Level"));
  EXPECT_TRUE(store.has_key("Other"));
  store.delete_all();
  EXPECT_FALSE(store.has_key("Other"));
}

TEST_F(PreferenceStoreTest, WritingTheOtherTypeReplacesTheValue) {
  PreferenceStore store(file_);
  store.set_int("Volume", 5);
  // Reading a key as the other type neither converts nor fails: the stored 5 is ignored and the
  // caller's default, 2.5, comes back as if the key were absent.
  EXPECT_EQ(store.get_float("Volume", 2.5f), 2.5f);
  EXPECT_EQ(store.get_float("Volume"), 0.0f);

  store.set_float("Volume", 0.75f);
  EXPECT_EQ(store.get_float("Volume"), 0.75f);
  EXPECT_EQ(store.get_int("Volume", 9), 9);
  EXPECT_EQ(store.get_int("Volume"), 0);
  store.flush();

  // The file holds the key once, in the section of its latest type.
  PreferenceStore reopened(file_);
  EXPECT_EQ(reopened.get_float("Volume"), 0.75f);
  EXPECT_EQ(reopened.get_int("Volume", 9), 9);
  const auto json = nlohmann::json::parse(bytes_of(file_));
  // The parsed document is const, so indexing cannot add a missing section. The line relies on the
  // flush writing "ints" even though no int key is left.
  EXPECT_FALSE(json["ints"].contains("Volume"));
  EXPECT_TRUE(json["floats"]["Volume"].is_number_float());

  reopened.set_int("Volume", 2);
  reopened.flush();
  EXPECT_EQ(PreferenceStore(file_).get_int("Volume"), 2);
}

TEST_F(PreferenceStoreTest, ValuesReachTheFileOnlyOnFlush) {
  // The key holds UTF-8 sequences of two and four bytes. The literal is split because a hex escape
  // takes in every hex digit after it: joined up, \x9C would swallow the "be" of "ber".
  const std::string truck_key =
      "Kamion \xC3\x9C"
      "ber \xF0\x9F\x9A\x9A"
      "IsUnlock";
  PreferenceStore store(file_);
  store.set_int("level", 3);
  store.set_float("Background_Pref", 1.0f);
  store.set_int(truck_key, 1);
  EXPECT_TRUE(store.dirty());
  EXPECT_FALSE(std::filesystem::exists(file_));
  // A second store opened on the path while the first has pending changes must find nothing, since
  // the values so far live only in the first one's memory.
  EXPECT_FALSE(PreferenceStore(file_).has_key("level"));

  store.flush();
  EXPECT_FALSE(store.dirty());
  {
    PreferenceStore second(file_);
    EXPECT_EQ(second.get_int("level"), 3);
    EXPECT_EQ(second.get_float("Background_Pref"), 1.0f);
    EXPECT_EQ(second.get_int(truck_key), 1);
  }
  // Typed on disk: a whole float stays a float.
  const auto json = nlohmann::json::parse(bytes_of(file_));
  EXPECT_EQ(json["version"], 1);
  EXPECT_TRUE(json["ints"]["level"].is_number_integer());
  EXPECT_TRUE(json["floats"]["Background_Pref"].is_number_float());

  store.set_int("level", 4);
  store.delete_key(truck_key);
  // Both the new level and the deletion are pending here, so the disk still holds the first
  // flush's 3.
  EXPECT_EQ(PreferenceStore(file_).get_int("level"), 3) << "an unflushed write reached the file";
  store.flush();
  PreferenceStore third(file_);
  EXPECT_EQ(third.get_int("level"), 4);
  EXPECT_FALSE(third.has_key(truck_key));
  EXPECT_THAT(log_->error_lines(), IsEmpty());
}

TEST_F(PreferenceStoreTest, FlushWritesNothingWhenNothingChanged) {
  PreferenceStore store(file_);
  store.flush();
  EXPECT_FALSE(std::filesystem::exists(file_)) << "an empty, unchanged store created a file";

  store.set_int("level", 3);
  store.set_float("speed", 1.5f);
  store.flush();
  // Writing back the values already held, or deleting what is not there, changes nothing.
  store.set_int("level", 3);
  store.set_float("speed", 1.5f);
  store.delete_key("absent");
  EXPECT_FALSE(store.dirty());
  // With the file gone, a flush that wrote anything would bring it back, which makes an otherwise
  // invisible rewrite of equal contents show up.
  std::filesystem::remove(file_);
  store.flush();
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(PreferenceStoreTest, NumbersRoundTripExactly) {
  // Values that a short decimal form or a plain JSON number would lose: the smallest subnormal
  // (1e-45), the neighbour of 1.0 that differs in the last bit only, 2^24 (16777216), where floats
  // stop holding every whole number, and negative zero. JSON has no number for the infinities and
  // NaN, so the store needs its own way to write them.
  std::vector<float> floats = {0.1f,
                               1.0f,
                               -2.5f,
                               3.14159265f,
                               1e-45f,
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(),
                               std::nextafter(1.0f, 2.0f),
                               16777216.0f,
                               123456.789f,
                               -0.0f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  // The fixed seed gives the same 2000 bit patterns on each run, so a failing index can be
  // reproduced. Raw bits reach subnormals and extreme exponents that a uniform range of values
  // would hardly touch.
  std::mt19937 random(20240601);
  for (int i = 0; i < 2000; ++i) floats.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  const std::int32_t ints[] = {0, 1, -1, std::numeric_limits<std::int32_t>::max(),
                               std::numeric_limits<std::int32_t>::min()};

  PreferenceStore store(file_);
  for (std::size_t i = 0; i < floats.size(); ++i) store.set_float(fmt::format("f{}", i), floats[i]);
  for (std::size_t i = 0; i < std::size(ints); ++i) store.set_int(fmt::format("i{}", i), ints[i]);
  store.flush();

  PreferenceStore reopened(file_);
  EXPECT_THAT(log_->error_lines(), IsEmpty());
  for (std::size_t i = 0; i < floats.size(); ++i) {
    // The default of 42 is not among the listed values, so a key lost on the way shows up as a
    // mismatch and does not pass for a stored zero.
    const float back = reopened.get_float(fmt::format("f{}", i), 42.0f);
    // NaN compares unequal even to itself, so it is only required to come back as some NaN. The
    // other values are compared by their bits, because == would accept 0.0 in place of -0.0.
    if (std::isnan(floats[i]))
      EXPECT_TRUE(std::isnan(back)) << i;
    else
      EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(floats[i]))
          << i << ": wrote " << floats[i] << ", read " << back;
  }
  for (std::size_t i = 0; i < std::size(ints); ++i)
    EXPECT_EQ(reopened.get_int(fmt::format("i{}", i)), ints[i]);

  // 0.0 and -0.0 compare equal but are different values to keep.
  reopened.set_float("zero", 0.0f);
  reopened.flush();
  reopened.set_float("zero", -0.0f);
  // The test for an unchanged value therefore cannot be a plain ==, or this write would be dropped
  // as a repeat and the file would keep 0.0.
  EXPECT_TRUE(reopened.dirty());
  reopened.flush();
  EXPECT_TRUE(std::signbit(PreferenceStore(file_).get_float("zero", 1.0f)));
}

TEST_F(PreferenceStoreTest, KeyThatIsNotUtf8IsRefused) {
  PreferenceStore store(file_);
  // Refused when set, not when flushed: \xE9 opens a three-byte sequence that never comes, and
  // \xC0\xAF is an overlong form, which UTF-8 forbids. Neither attempt may leave a trace, so the
  // store stays unchanged and the later flush succeeds.
  EXPECT_THROW(store.set_int("caf\xE9", 1), std::invalid_argument);
  EXPECT_THROW(store.set_float("\xC0\xAF", 1.0f), std::invalid_argument);
  EXPECT_FALSE(store.dirty());
  store.set_int("fine", 1);
  store.flush();
  EXPECT_THAT(log_->error_lines(), IsEmpty());
}

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideWithOneErrorLineAndTheStoreStartsEmpty) {
  struct Case {
    const char* label;
    std::string bytes;
  };
  // One bad value condemns the whole file; nothing is rounded or cut to fit. 4294967296 is 2^32,
  // beyond the int32 limit of 2147483647, and 1e39 is beyond the largest float, about 3.4e38. The
  // length of 11 for the garbage takes in the literal's terminating null, so the bytes kept must
  // include a zero.
  const Case cases[] = {
      {"garbage bytes", std::string("\x01\x02garbage\x7f", 11)},
      {"empty file", ""},
      {"truncated JSON", R"({"version":1,"ints":{"level":3},"floats":{"Backg)"},
      {"array at the top", R"([1,2,3])"},
      {"no version", R"({"ints":{"level":3}})"},
      {"ints not an object", R"({"version":1,"ints":[3]})"},
      {"string value", R"({"version":1,"ints":{"level":"3"}})"},
      {"fraction among the ints", R"({"version":1,"ints":{"level":3.5}})"},
      {"int past 32 bits", R"({"version":1,"ints":{"level":4294967296}})"},
      {"bool among the floats", R"({"version":1,"floats":{"level":true}})"},
      {"float past 32 bits", R"({"version":1,"floats":{"level":1e39}})"},
      {"key of both types", R"({"version":1,"ints":{"level":3},"floats":{"level":3.0}})"},
      {"invalid UTF-8", "{\"version\":1,\"ints\":{\"caf\xE9\":3}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The index comes from the element's address, which works because c is a reference into the
    // array. A folder for each case keeps the file counts below apart.
    const auto folder = folder_ / std::to_string(&c - cases);
    std::filesystem::create_directory(folder);
    const auto file = folder / "prefs.json";
    put_bytes(file, c.bytes);
    log_->clear();

    PreferenceStore store(file);
    EXPECT_FALSE(store.has_key("level"));
    // Starting empty after damage is not a change in itself, so a flush without a new value has
    // nothing to write.
    EXPECT_FALSE(store.dirty());

    const auto files = files_in(folder);
    // The move has already happened when the constructor returns: the original name is free and
    // the renamed file is the only entry.
    ASSERT_THAT(files, SizeIs(1));
    const auto& moved = files[0];
    EXPECT_THAT(moved.filename().string(), HasSubstr("prefs.json.corrupt-"));
    EXPECT_EQ(bytes_of(moved), c.bytes) << "the damaged bytes were not kept";

    ASSERT_THAT(log_->error_lines(), SizeIs(1));
    EXPECT_THAT(log_->error_lines()[0], HasSubstr(file.string()));
    EXPECT_THAT(log_->error_lines()[0], HasSubstr(moved.string()));

    // The store carries on normally, and the moved-aside copy stays.
    store.set_int("level", 1);
    store.flush();
    EXPECT_EQ(PreferenceStore(file).get_int("level"), 1);
    // The two are the new prefs.json and the damaged file. This first save had no earlier file to
    // copy.
    EXPECT_THAT(files_in(folder), SizeIs(2));
  }
}

TEST_F(PreferenceStoreTest, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
  engine::testing::PermissionChecks checks;
  // The test depends on the system enforcing permission bits, which it does not do for root, for
  // example.
  if (!checks.hold()) GTEST_SKIP() << checks.why_not();
  put_bytes(file_, "damaged");
  // Without write permission on the folder its entries cannot be renamed or created, yet the file
  // inside can still be read and found damaged.
  std::filesystem::permissions(folder_,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  PreferenceStore store(file_);
  EXPECT_THAT(log_->error_lines(), SizeIs(1));
  store.set_int("level", 2);
  store.flush();
  // The flush gives up instead of writing over bytes it could not move aside, and the store stays
  // dirty so that the value is not forgotten.
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(bytes_of(file_), "damaged");

  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
  // Now that the folder can be written, the same flush first moves the damaged file aside and then
  // saves, which leaves two files.
  store.flush();
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(PreferenceStore(file_).get_int("level"), 2);
  EXPECT_THAT(files_in(folder_), SizeIs(2)) << "the damaged file was not kept beside the new one";
}

TEST_F(PreferenceStoreTest, FailedFlushLogsKeepsTheValuesAndRetriesLater) {
  struct Case {
    const char* label;
    bool replace_with_file;  // else the folder is removed
  };
  for (const Case c : {Case{"folder removed", false}, Case{"folder replaced by a file", true}}) {
    SCOPED_TRACE(c.label);
    const auto data = folder_ / "data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directory(data);
    const auto file = data / "prefs.json";
    log_->clear();

    PreferenceStore store(file);
    store.set_int("level", 1);
    store.flush();
    store.set_int("level", 2);
    store.set_float("speed", 0.5f);

    std::filesystem::remove_all(data);
    if (c.replace_with_file) put_bytes(data, "not a folder");
    // A failed flush reports through the log and the dirty flag, not by throwing, so callers need
    // no handler.
    EXPECT_NO_THROW(store.flush());
    ASSERT_THAT(log_->error_lines(), SizeIs(1));
    EXPECT_THAT(log_->error_lines()[0], HasSubstr(file.string()));
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.get_int("level"), 2);

    store.flush();
    EXPECT_THAT(log_->error_lines(), SizeIs(1)) << "the same failure again is counted, not repeated";

    std::filesystem::remove_all(data);
    // Recreating the folder removes the cause, and the pending values can be saved without being
    // set again.
    std::filesystem::create_directory(data);
    store.flush();
    EXPECT_FALSE(store.dirty());
    // A dirty store tries again on every flush: the count shows the second try.
    ASSERT_THAT(log_->error_lines(), SizeIs(2));
    // Two flushes failed: the first was logged in full and the second only counted, so the success
    // reports 1 more.
    EXPECT_THAT(log_->error_lines()[1], HasSubstr("the same failure 1 more time"));
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.get_int("level"), 2);
    EXPECT_EQ(reopened.get_float("speed"), 0.5f);
  }
}

TEST_F(PreferenceStoreTest, CurrentStoreMustBeInstalled) {
  EXPECT_FALSE(PreferenceStore::has_current());
  // A try block is used because the message is checked as well as the type of the exception.
  try {
    PreferenceStore::current();
    FAIL() << "current() without a store";
  } catch (const std::logic_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("no preference store"));
  }
  {
    PreferenceStore store(file_);
    ScopedCurrentStore installed(store);
    EXPECT_TRUE(PreferenceStore::has_current());
    EXPECT_EQ(&PreferenceStore::current(), &store);
  }
  EXPECT_FALSE(PreferenceStore::has_current());

  // A destroyed store never stays installed.
  auto store = std::make_unique<PreferenceStore>(file_);
  PreferenceStore::set_current(store.get());
  // No guard clears the pointer here, so the store's own destruction has to uninstall it;
  // otherwise current() would hand out a dangling reference.
  store.reset();
  EXPECT_FALSE(PreferenceStore::has_current());
}
