/*
 * Sets up an engine for a test on process-wide state: the log sinks, the current data folder and
 * the current preference store. The constructor installs these before it creates the engine, and
 * the destructor takes the engine down first.
 */
#include "tests/support/Harness.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace engine::testing {

std::filesystem::path make_scratch_dir(const std::string& stem) {
  static std::atomic<int> counter{0};
  const char* base = std::getenv("HR_TEST_TMP");
  std::filesystem::path root =
      base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  // The pid separates test processes running at once and the counter separates calls within one,
  // as in "harness-4242-0" and then "harness-4242-1".
  std::filesystem::path dir =
      root / (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

Harness::Harness(EngineConfig config)
    : log_(std::make_shared<MemoryLogSink>()), data_dir_(make_scratch_dir("harness")) {
  Log::set_console_enabled(false);
  Log::add_sink(log_);
  // Remembered before the replacement, so the destructor can put it back.
  previous_data_dir_ = DataFolder::current();
  DataFolder::set_current(data_dir_);
  prefs_ = std::make_unique<PreferenceStore>(data_dir_ / "prefs.json");
  PreferenceStore::set_current(prefs_.get());
  engine_ = std::make_unique<Engine>(config);
  PreferenceStore::flush_on_engine_events(*engine_);
}

Harness::~Harness() {
  engine_.reset();
  prefs_.reset();
  DataFolder::set_current(previous_data_dir_);
  Log::remove_sink(log_);
  // With an error code remove_all reports failure instead of throwing, which would end the program
  // in a destructor.
  std::error_code ec;
  std::filesystem::remove_all(data_dir_, ec);
}

void Harness::load(int index, const std::string& name, SceneRegistry::Builder build) {
  engine_->scenes().add(index, name, std::move(build));
  engine_->load_scene_now(index);
}

}  // namespace engine::testing
