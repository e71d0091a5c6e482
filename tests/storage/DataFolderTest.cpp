#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/PowerCut.h"
#include "platform/storage/StorageError.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/StorageStep.h"
#include "platform/storage/TextFile.h"
#include "tests/storage/ScratchFolder.h"

using engine::DataFolder;
using engine::StorageError;
using engine::TextFile;

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Puts the data folder back to the default when a test ends.
struct ResetDataFolder {
  ~ResetDataFolder() { DataFolder::set_current({}); }
};

}  // namespace

TEST(DataFolder, DefaultLocationPrefersAbsoluteXdgDataHomeThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/home/driver", "/xdg/data/haulroute"},
      {"/xdg/data/", "/home/driver", "/xdg/data/haulroute"},
      {std::nullopt, "/home/driver", "/home/driver/.local/share/haulroute"},
      {"", "/home/driver", "/home/driver/.local/share/haulroute"},
      {"relative/data", "/home/driver", "/home/driver/.local/share/haulroute"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("<unset>"));
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DataFolder::default_location().lexically_normal(), std::filesystem::path(c.expected));
  }
}

TEST(DataFolder, CurrentIsTheDefaultUntilSetAndHasNoTrailingSlash) {
  ResetDataFolder reset;
  const auto folder = storage_test::make_scratch_folder();
  ScopedEnv xdg("XDG_DATA_HOME", folder.string());

  DataFolder::set_current({});
  EXPECT_EQ(DataFolder::current(), folder / "haulroute");

  DataFolder::set_current(folder / "data" / "");
  EXPECT_EQ(DataFolder::persistent_data_path(), (folder / "data").string());
  EXPECT_EQ(DataFolder::persistent_data_path() + "/ShopData.json",
            (folder / "data" / "ShopData.json").string());

  DataFolder::set_current("relative/data");
  EXPECT_TRUE(DataFolder::current().is_absolute());
  EXPECT_EQ(DataFolder::current(), std::filesystem::current_path() / "relative/data");
}

TEST(DataFolder, EnsureCurrentCreatesNestedFoldersOrSaysWhyNot) {
  ResetDataFolder reset;
  const auto folder = storage_test::make_scratch_folder();

  DataFolder::set_current(folder / "deep" / "er" / "haulroute");
  EXPECT_EQ(DataFolder::ensure_current(), folder / "deep" / "er" / "haulroute");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "deep" / "er" / "haulroute"));
  EXPECT_EQ(DataFolder::ensure_current(), folder / "deep" / "er" / "haulroute");  // already there

  engine::TextFile::write(folder / "occupied", "a file, not a folder");
  DataFolder::set_current(folder / "occupied");
  try {
    DataFolder::ensure_current();
    FAIL() << "a regular file was taken for the data folder";
  } catch (const StorageError& e) {
    EXPECT_EQ(e.file(), folder / "occupied");
    EXPECT_NE(std::string(e.what()).find((folder / "occupied").string()), std::string::npos);
  }
}

// A new folder's entry lives in its parent, and a power cut loses it, with every save made in it since,
// unless the parent was synced. Each folder the game makes, the data folder and the chain above it as well as
// a subfolder for pictures, is a name in its parent that every cut after the call keeps; a recording with
// the parents' syncs left out shows the check would notice.
TEST(DataFolder, EveryFolderItMakesSurvivesAPowerCut) {
  ResetDataFolder reset;
  const auto root = storage_test::make_scratch_folder();
  const auto data = root / "deep" / "haulroute";
  DataFolder::set_current(data);
  std::vector<engine::StorageStep> steps;
  engine::StorageFaults::record_steps(&steps);
  DataFolder::ensure_current();
  DataFolder::file_inside("screenshots/shot.png");
  engine::StorageFaults::record_steps(nullptr);

  // What a cut right after the calls leaves of `parent`, from the steps taken in it.
  const auto after_a_cut = [](const std::vector<engine::StorageStep>& recorded,
                              const std::filesystem::path& parent) {
    std::vector<engine::StorageStep> in_parent;
    for (const auto& step : recorded) {
      const bool names_in_it = step.kind != engine::StorageStep::Kind::sync_folder
                                   ? step.path.parent_path() == parent
                                   : step.path == parent;
      if (names_in_it) in_parent.push_back(step);
    }
    engine::PowerCut cut({});
    cut.replay(in_parent);
    return cut.outcomes();
  };
  const std::pair<std::filesystem::path, std::string> made[] = {
      {root, "deep"}, {root / "deep", "haulroute"}, {data, "screenshots"}};
  for (const auto& [parent, name] : made) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(std::filesystem::is_directory(parent / name));
    EXPECT_EQ(after_a_cut(steps, parent), (std::vector<engine::PowerCut::Folder>{{{name, ""}}}));
    std::vector<engine::StorageStep> unsynced;
    for (const auto& step : steps)
      if (step.kind != engine::StorageStep::Kind::sync_folder) unsynced.push_back(step);
    EXPECT_EQ(after_a_cut(unsynced, parent).size(), 2u) << "a cut could still lose the folder";
  }
}

// Screenshots name a file under the data folder; whatever is planted there, the path handed back is one the
// writer can use without leaving the folder, or the name is refused.
TEST(DataFolderFileInside, FoldersAreMadeAndLinksOrEscapesAreRefused) {
  const auto root = storage_test::make_scratch_folder();
  const auto data = root / "data";
  const auto outside = root / "outside";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(outside);
  std::filesystem::create_directory_symlink(outside, data / "linked");
  std::filesystem::create_symlink(outside / "picture.png", data / "linked.png");
  TextFile::write(data / "plain", "x");
  DataFolder::set_current(data);

  struct Case {
    const char* name;
    std::optional<const char*> refused;  // part of the reason; nothing: accepted
  };
  const Case cases[] = {
      {"shot.png", std::nullopt},
      {"a/b/shot.png", std::nullopt},
      {"linked/shot.png", "symbolic link"},
      {"linked.png", "symbolic link"},
      {"plain/shot.png", "Not a directory"},
      {"a", "Is a directory"},
      {"../shot.png", "inside the data folder"},
      {"/tmp/shot.png", "a file in the data folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const auto path = DataFolder::file_inside(c.name);
      EXPECT_FALSE(c.refused.has_value());
      EXPECT_EQ(path, data / c.name);
      EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
    } catch (const StorageError& e) {
      ASSERT_TRUE(c.refused.has_value()) << e.what();
      EXPECT_NE(std::string(e.what()).find(*c.refused), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(outside)) << "nothing was made through the link";
  DataFolder::set_current({});
}
