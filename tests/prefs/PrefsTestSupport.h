/*
 * Gives each test an empty folder named after its suite and test, a path in it where no file
 * exists yet, and a sink that collects log lines while the console is silent. The destructor
 * undoes the log changes only.
 */
#pragma once
// Shared fixture of the preference store tests: a fresh folder, the error log captured in memory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/MemoryLogSink.h"
#include "platform/prefs/PreferenceStore.h"

namespace prefs_test {

class StoreTest : public testing::Test {
 protected:
  StoreTest() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const char* base = std::getenv("HR_TEST_TMP");
    folder_ = (base != nullptr && *base != '\0') ? std::filesystem::path(base)
                                                 : std::filesystem::temp_directory_path() / "haulroute-tests";
    folder_ /= std::string("prefs/") + info->test_suite_name() + "." + info->name();
    // Clearing at the start and not at the end keeps a failed test's files for inspection, while a
    // rerun still starts empty.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "prefs.json";

    console_was_enabled_ = engine::Log::console_enabled();
    engine::Log::set_console_enabled(false);
    engine::Log::add_sink(log_);
  }
  ~StoreTest() override {
    engine::Log::remove_sink(log_);
    engine::Log::set_console_enabled(console_was_enabled_);
  }

  std::filesystem::path folder_;
  std::filesystem::path file_;
  // Initialised before the constructor body runs, so add_sink receives a ready sink.
  std::shared_ptr<engine::MemoryLogSink> log_ = std::make_shared<engine::MemoryLogSink>();

 private:
  bool console_was_enabled_ = true;
};

}  // namespace prefs_test
