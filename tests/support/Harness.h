#pragma once
// Test harness: an engine with a fixed frame step, a memory log, a scratch data folder (installed as the
// current data folder) and a preference store in it (installed as the current store, flushed on pause, scene
// load and quit like the game's).

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/MemoryLogSink.h"
#include "platform/prefs/PreferenceStore.h"

namespace engine::testing {

class Harness {
 public:
  explicit Harness(EngineConfig config = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine& engine() { return *engine_; }
  MemoryLogSink& log() { return *log_; }
  // A fresh empty folder for this harness, removed afterwards.
  const std::filesystem::path& data_dir() const { return data_dir_; }
  PreferenceStore& prefs() { return *prefs_; }

  void run_frames(int count) { engine_->run_frames(count); }
  void run_seconds(double seconds) { engine_->run_seconds(seconds); }
  void pause() { engine_->set_app_paused(true); }
  void resume() { engine_->set_app_paused(false); }

  // Registers a scene and loads it at once.
  void load(int index, const std::string& name, SceneRegistry::Builder build);

 private:
  std::shared_ptr<MemoryLogSink> log_;
  std::filesystem::path data_dir_;
  std::filesystem::path previous_data_dir_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Engine> engine_;
};

// A unique scratch folder under HR_TEST_TMP (or the system temp folder).
std::filesystem::path make_scratch_dir(const std::string& stem);

}  // namespace engine::testing
