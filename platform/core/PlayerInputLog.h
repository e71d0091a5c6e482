#pragma once
// The player's inputs as they reach the game (engine.service<PlayerInputLog>()), for whoever keeps them: a
// replay recorder. Whatever feeds the game on the player's behalf reports each input here as it is fed:
// the input state (keys, pointer, touches, screen), the UI's direct presses, the ads SDK's close, the app's
// pause, console commands and the autopilot's controls. Nothing is kept unless a listener is set.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace engine {

class Engine;

class PlayerInputLog : public EngineSystem {
 public:
  using Value = std::variant<bool, std::int64_t, float, std::string>;
  struct Entry {
    std::string kind;
    std::vector<Value> values;
  };
  using Listener = std::function<void(const Entry&)>;

  explicit PlayerInputLog(Engine&) {}

  // Reports an input to the listener, unless reports are held back (see Quiet).
  void report(Entry entry) {
    if (listener_ && quiet_ == 0) listener_(entry);
  }
  bool listening() const { return listener_ && quiet_ == 0; }
  void set_listener(Listener listener) { listener_ = std::move(listener); }

  // Holds reports back while it lives: an input already reported as a whole (a console command) is not
  // reported again as the inputs it feeds.
  class Quiet {
   public:
    explicit Quiet(PlayerInputLog& log) : log_(log) { ++log_.quiet_; }
    ~Quiet() { --log_.quiet_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    PlayerInputLog& log_;
  };

 private:
  Listener listener_;
  int quiet_ = 0;
};

}  // namespace engine
