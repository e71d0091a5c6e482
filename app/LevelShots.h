#pragma once
// Which frames of an autopilot run become pictures: each level a second after it starts, and its finish
// while the outcome panel ("complete" or "failed") is on screen, preferably without a full-screen ad over
// it. The pictures are `level-07-start.png` and `level-07-finish.png` in the folder given.
//
// It draws only the frames it keeps, so the run stays fast with a software renderer.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ObjectId.h"

namespace engine {
class Engine;
}  // namespace engine

namespace haulroute {

class LevelShots {
 public:
  struct Camera {
    std::function<void()> draw;  // draws the engine's current frame
    // Writes the frame drawn last as a PNG file; false with the reason when it cannot.
    std::function<bool(const std::filesystem::path& file, std::string* error)> save;
  };

  // `frames_per_second` is the fixed step's, so "a second" is counted in frames.
  LevelShots(std::filesystem::path folder, Camera camera, int frames_per_second);

  // Call after every frame.
  void after_frame(engine::Engine& engine);

  // The outcome panel is up but has not been seen without an ad over it yet.
  bool finish_pending() const { return panel_up_ && !finish_clean_; }

  // Every file written, in order (a finish re-saved while its panel stays up is listed once).
  const std::vector<std::filesystem::path>& saved() const { return saved_; }
  // What could not be written.
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  void save(const std::string& name);

  std::filesystem::path folder_;
  Camera camera_;
  int second_ = 1;
  engine::ObjectId level_manager_;  // the level being watched, by its manager
  int level_ = -1;
  int frames_ = 0;
  bool start_saved_ = false;
  bool panel_up_ = false;
  bool finish_clean_ = false;  // a finish without an ad over it is saved
  bool finish_saved_ = false;
  int since_finish_ = 0;  // frames since the finish was saved last
  std::vector<std::filesystem::path> saved_;
  std::vector<std::string> failures_;
};

}  // namespace haulroute
