#pragma once
// Counts the level's remaining time down in game time, shows it as minutes and seconds, and fails the level
// once when it runs out.

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

namespace engine {
class Text;
}  // namespace engine

class Timer : public engine::Behaviour {
 public:
  // The last timer to run its first frame.
  static engine::Handle<Timer> Instance;

  // Remaining seconds; the starting value comes with the scene.
  float totalTimeSec = 0.0f;
  engine::Handle<engine::Text> TimeText;

 private:
  bool TimeOver = false;

 public:
  // The countdown runs only while this is set. A won level clears it so the clock stops where it was.
  static bool TimeTicking;

  void on_first_frame() override;
  void on_frame() override;

 private:
  // "m:ss" from the two floats: whole minutes, then seconds rounded half away from zero with two digits, so
  // 59.5 s and more of a minute read as 60.
  static std::string Format(float totalTimeSec);

  // The last text made, and the whole minutes and rounded seconds it was made from: the countdown changes
  // its text about once a second, so most frames reuse it.
  std::string shown_text_;
  float shown_minutes_ = 0.0f;
  long long shown_seconds_ = 0;
  bool shown_ = false;
  // The label shown_text_ was last put on, and its text's version just after.
  const engine::Text* shown_label_ = nullptr;
  std::uint64_t shown_label_version_ = 0;
};
