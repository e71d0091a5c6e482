/*
 * Sets each flag before running its hooks, so a quit hook that calls quit() again gets false
 * instead of recursing.
 */
#include "platform/core/AppStatus.h"

namespace engine {

void AppStatus::set_paused(bool paused) {
  paused_ = paused;
  for (auto& hook : pause_hooks_) hook(paused);
}

bool AppStatus::quit() {
  if (quit_requested_) return false;
  quit_requested_ = true;
  for (auto& hook : quit_hooks_) hook();
  return true;
}

}  // namespace engine
