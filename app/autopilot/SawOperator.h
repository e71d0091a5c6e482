#pragma once
// Works the excavator's saw at a tree stop, as a player does with the arm buttons: holds one arm button and
// watches the blade; when the blade stops short of the tree or swings away from it, lets go and tries the
// other button. Once the blade is in the tree the game hides the arm buttons and fells the tree by itself.
// If neither direction reaches the tree, the cut button is the last resort.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

namespace haulroute {

class Screen;

struct SawControls {
  engine::Handle<engine::GameObject> panel;    // the arm buttons' panel, shown at a tree stop
  engine::Handle<engine::GameObject> forward;  // hold to swing one way
  engine::Handle<engine::GameObject> back;     // hold to swing the other way
  engine::Handle<engine::GameObject> cut;      // tap, many times, to cut the slow way
  engine::Handle<engine::GameObject> blade;
};

class SawOperator {
 public:
  explicit SawOperator(const Screen& screen) : screen_(&screen) {}

  // One tick at a tree stop. `tree` is where the tree's cutting zone is.
  void tick(const SawControls& controls, const engine::math::Vec3& tree, float dt);
  // Lets go of a held arm button (the stop is over, or the level).
  void release();

  int direction_changes() const { return tries_; }
  int cut_taps() const { return cut_taps_; }
  bool holding() const { return static_cast<bool>(held_); }
  const std::string& holding_name() const;

 private:
  void hold(const engine::Handle<engine::GameObject>& control, const engine::math::Vec3& blade,
            float distance);

  const Screen* screen_;
  engine::Handle<engine::GameObject> held_;
  float best_distance_ = 0.0f;
  float still_for_ = 0.0f;
  engine::math::Vec3 last_blade_{0.0f};
  int tries_ = 0;
  int cut_taps_ = 0;
};

}  // namespace haulroute
