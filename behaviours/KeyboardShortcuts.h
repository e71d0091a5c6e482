#pragma once
// Keys for on-screen controls, for play on a desktop: a tapped key clicks the first of its buttons that is
// shown and clickable (Esc pauses the level, or resumes it while the pause panel is up); a held key presses
// and releases its control as a finger would (the excavator's arm). Controls that are hidden are skipped, so
// a key never reaches a panel the player cannot see.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace behaviours {

class KeyboardShortcuts : public engine::Behaviour {
 public:
  // `key` is an input key name ("escape", "q"). Taps for one key are tried in the order they were added.
  void add_tap(std::string key, engine::Handle<engine::GameObject> button);
  void add_hold(std::string key, engine::Handle<engine::GameObject> control);

  void on_frame() override;
  void on_disable() override;

 private:
  struct Tap {
    std::string key;
    engine::Handle<engine::GameObject> button;
  };
  struct Hold {
    std::string key;
    engine::Handle<engine::GameObject> control;
    bool down = false;
  };
  static void send(Hold& hold, bool down);

  std::vector<Tap> taps_;
  std::vector<Hold> holds_;
};

}  // namespace behaviours
