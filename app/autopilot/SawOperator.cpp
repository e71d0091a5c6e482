#include "app/autopilot/SawOperator.h"

#include "app/autopilot/Screen.h"
#include "platform/ui/Button.h"

namespace haulroute {

namespace {

// The blade counts as stopped when it moves less than this per second.
constexpr float kStillSpeed = 0.05f;
constexpr float kStillSeconds = 0.3f;
// Swinging this much further from the tree than the best so far means the wrong way.
constexpr float kAwayMargin = 0.25f;
// Both ways tried this often without reaching the tree: the arm cannot get there.
constexpr int kTriesBeforeCut = 4;

}  // namespace

const std::string& SawOperator::holding_name() const {
  static const std::string none;
  return held_ ? held_->name() : none;
}

void SawOperator::hold(const engine::Handle<engine::GameObject>& control, const engine::math::Vec3& blade,
                       float distance) {
  if (!control || !screen_->press(*control)) return;
  held_ = control;
  best_distance_ = distance;
  still_for_ = 0.0f;
  last_blade_ = blade;
}

void SawOperator::release() {
  if (held_) screen_->let_go(*held_);
  held_.reset();
}

void SawOperator::tick(const SawControls& controls, const engine::math::Vec3& tree, float dt) {
  if (!Screen::shown(controls.panel) || !controls.blade) {
    release();
    return;
  }
  const engine::math::Vec3 blade = controls.blade->position();
  const float distance = glm::length(blade - tree);

  if (tries_ >= kTriesBeforeCut) {
    release();
    if (controls.cut)
      if (auto button = controls.cut->get_component<engine::Button>(); button && screen_->tap(*button))
        ++cut_taps_;
    return;
  }
  if (!held_) {
    // The back button first: it is the one whose press the game lets go of by itself once the tree is cut.
    hold(tries_ % 2 == 0 ? controls.back : controls.forward, blade, distance);
    return;
  }

  const float moved = glm::length(blade - last_blade_);
  last_blade_ = blade;
  still_for_ = dt > 0.0f && moved / dt < kStillSpeed ? still_for_ + dt : 0.0f;
  if (distance < best_distance_) best_distance_ = distance;
  const bool at_limit = still_for_ >= kStillSeconds;
  const bool going_away = distance > best_distance_ + kAwayMargin;
  if (at_limit || going_away) {
    release();
    ++tries_;
  }
}

}  // namespace haulroute
