#include "app/autopilot/MenuNavigator.h"

#include <fmt/format.h>

#include "app/autopilot/Screen.h"
#include "frontend/Main_Menu.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace haulroute {

namespace {

constexpr int kLevelsPerMode = 10;
// A tap needs a moment to show its result (panels switch, overlays come up) before the next one.
constexpr float kTapPause = 0.5f;
constexpr float kSameTapPause = 2.5f;

}  // namespace

MenuNavigator::MenuNavigator(engine::Engine& engine, const Screen& screen, bool verbose)
    : engine_(&engine), screen_(&screen), verbose_(verbose) {}

void MenuNavigator::set_goal(int level, std::set<int> given_up) {
  goal_ = level;
  given_up_ = std::move(given_up);
  stuck_.clear();
}

bool MenuNavigator::tap(engine::Button& button, bool found) {
  if (last_button_.get() == &button && since_last_ < kSameTapPause) return false;
  if (!(found ? screen_->tap_found(button) : screen_->tap(button))) return false;
  last_button_ = button;
  since_last_ = 0.0f;
  last_tap_ = button.object().path();
  if (verbose_) engine::Log::debug(fmt::format("autopilot: tapped {}", last_tap_));
  cooldown_ = kTapPause;
  return true;
}

int MenuNavigator::tick(float real_dt) {
  cooldown_ -= real_dt;
  since_last_ += real_dt;
  if (cooldown_ > 0.0f) return -1;
  Main_Menu* menu = Main_Menu::instance.get();
  if (!menu || !menu->started()) return -1;
  // A level is on its way.
  if (Screen::shown(menu->Loading_Panel)) return -1;

  const int mode = goal_ / kLevelsPerMode;
  const auto level_button = [&](int level) -> engine::Button* {
    return level >= 0 && level < menu->levelbuttons.Length() ? menu->levelbuttons[level].get() : nullptr;
  };

  // The goal's own level list is up.
  if (engine::Button* goal = level_button(goal_); goal && goal->object().active_in_hierarchy()) {
    if (goal->interactable()) return tap(*goal) ? goal_ : -1;
    // Locked: the last open level of the mode below it unlocks the next one.
    for (int level = goal_ - 1; level >= mode * kLevelsPerMode; --level) {
      engine::Button* open = level_button(level);
      if (!open || !open->interactable()) continue;
      if (given_up_.count(level)) {
        stuck_ = fmt::format("level {} is locked and level {}, which unlocks it, failed", goal_, level);
        return -1;
      }
      return tap(*open) ? level : -1;
    }
    stuck_ = fmt::format("level {} is locked and no level before it in its mode is open", goal_);
    return -1;
  }
  // The other mode's level list: back to the modes.
  for (int other = 0; other < 2; ++other) {
    if (other == mode) continue;
    engine::Button* first = level_button(other * kLevelsPerMode);
    if (!first || !first->object().active_in_hierarchy()) continue;
    for (auto& b : screen_->buttons_in(*first->object().parent(), "Back")) {
      tap(*b, true);
      return -1;
    }
  }
  // The modes: the goal's one.
  if (auto pick = screen_->button_named(fmt::format("Mode{}", mode + 1))) {
    tap(*pick, true);
    return -1;
  }
  // The truck on show: take it when owned, otherwise look at the next one.
  if (menu->select_btn && screen_->tappable(*menu->select_btn)) {
    tap(*menu->select_btn, true);
    return -1;
  }
  if (menu->buy_btn && screen_->tappable(*menu->buy_btn)) {
    for (auto& b : screen_->buttons_in(*menu->buy_btn->object().parent(), "Next")) {
      tap(*b, true);
      return -1;
    }
  }
  // The main menu, the intro and the profile screens, in the order they are stacked.
  for (const char* name : {"Play", "Start", "Save"})
    if (auto b = screen_->button_named(name)) {
      tap(*b, true);
      return -1;
    }
  return -1;
}

}  // namespace haulroute
