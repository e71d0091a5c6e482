#pragma once
// Finds the way through the menu scene to a level, tapping what a player would: the profile screens' confirm
// buttons, the intro's start, play, the truck on show (or browsing to an owned one), the level's mode and its
// level button. A level whose button is still locked is reached by playing the last open level of its mode.

#include <set>
#include <string>

#include "platform/core/Handle.h"

namespace engine {
class Button;
class Engine;
}  // namespace engine

namespace haulroute {

class Screen;

class MenuNavigator {
 public:
  MenuNavigator(engine::Engine& engine, const Screen& screen, bool verbose = false);

  // Aims at level `level` (0 to 19). Levels in `given_up` are not played again to unlock it.
  void set_goal(int level, std::set<int> given_up = {});
  int goal() const { return goal_; }

  // One tick: taps at most one button. Returns the level whose button it tapped (the goal, or the open level
  // that unlocks it), or -1.
  int tick(float real_dt);

  // The goal cannot be reached: its mode has no open level below it. Empty while it still can.
  const std::string& stuck() const { return stuck_; }
  // Name of the last button tapped, for the log.
  const std::string& last_tap() const { return last_tap_; }

 private:
  // `found` says the button was just found tappable, so the screen need not hit-test it again.
  bool tap(engine::Button& button, bool found = false);

  engine::Engine* engine_;
  const Screen* screen_;
  bool verbose_;
  int goal_ = -1;
  std::set<int> given_up_;
  float cooldown_ = 0.0f;
  // The same button again needs longer: its panel may take a moment to go (the intro waits before the menu).
  engine::Handle<engine::Button> last_button_;
  float since_last_ = 0.0f;
  std::string stuck_;
  std::string last_tap_;
};

}  // namespace haulroute
