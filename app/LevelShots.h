#pragma once
// Which frames of an autopilot run become pictures: each level a second after it starts, and its finish
// with the outcome panel ("complete" or "failed") as the player sees it once the full-screen ad that comes
// with the panel is closed. The pictures are `level-07-start.png` and `level-07-finish.png` in the folder
// given. Fed by the autopilot's hooks; it draws only the frames it keeps, so the run stays fast with a
// software renderer.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"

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
  LevelShots(engine::Engine& engine, std::filesystem::path folder, Camera camera, int frames_per_second);

  void level_started(int level);
  void level_ended(const LevelOutcome& outcome);
  // After every frame, also of frames run outside the autopilot.
  void after_frame();

  // The outcome panel is up but has not been seen without an ad over it yet.
  bool finish_pending() const;

  // Every file written, in order.
  const std::vector<std::filesystem::path>& saved() const { return saved_; }
  // What could not be written.
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  void save(const std::string& suffix);
  bool panel_up() const;

  engine::Engine& engine_;
  std::filesystem::path folder_;
  Camera camera_;
  int second_ = 1;
  int level_ = -1;
  int frames_ = 0;  // since the level started
  bool start_saved_ = true;
  bool finish_due_ = false;  // the level is over and its panel not yet seen without an ad
  std::vector<std::filesystem::path> saved_;
  std::vector<std::string> failures_;
};

}  // namespace haulroute
