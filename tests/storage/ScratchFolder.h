/*
 * Gives the running test an empty folder named after its suite and test, and lists a folder's
 * entries in an order a test can compare exactly.
 */
#pragma once
// A fresh, empty folder per test under the build tree's scratch area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace storage_test {

inline std::filesystem::path make_scratch_folder() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const char* base = std::getenv("HR_TEST_TMP");
  std::filesystem::path folder = (base != nullptr && *base != '\0')
                                     ? std::filesystem::path(base)
                                     : std::filesystem::temp_directory_path() / "haulroute-tests";
  folder /= std::string("storage/") + info->test_suite_name() + "." + info->name();
  // The path is the same on each run and nothing here deletes it when a test ends, so files of an
  // earlier run must go first.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Names of the entries in `folder`, sorted.
inline std::vector<std::string> entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  // directory_iterator promises no order, so exact comparisons need the sort.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace storage_test
