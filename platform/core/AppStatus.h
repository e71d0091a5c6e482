#pragma once

#include <functional>
#include <vector>

namespace engine {

// Whether the app is in the background and whether it was asked to quit, with the hooks that platform
// services (the preference store) hang on each.
class AppStatus {
 public:
  // Records the state and runs the pause hooks with it, in the order they were added.
  void set_paused(bool paused);
  bool paused() const { return paused_; }
  // Runs the quit hooks the first time only; false when quitting was asked for already.
  bool quit();
  bool quit_requested() const { return quit_requested_; }

  void add_pause_hook(std::function<void(bool)> hook) { pause_hooks_.push_back(std::move(hook)); }
  void add_quit_hook(std::function<void()> hook) { quit_hooks_.push_back(std::move(hook)); }

 private:
  bool paused_ = false;
  bool quit_requested_ = false;
  std::vector<std::function<void(bool)>> pause_hooks_;
  std::vector<std::function<void()>> quit_hooks_;
};

}  // namespace engine
