#pragma once
// Plays a replay on an engine set up as the recorded run was (same seed, step and starting files): before
// each frame it feeds that frame's recorded inputs, runs the frame with its recorded delta, and checks the
// state against each recorded digest. The first digest that differs stops it, with the frame and the first
// thing that differs.
//
// Input-state feeds, UI presses, the app's pause and the ads' close are fed here; the kinds that belong to
// the program (console commands, the autopilot's taps and controls) go to the program's handler.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/StateDigest.h"

namespace engine {

class Engine;

class ReplayPlayer : public EngineSystem {
 public:
  // Feeds one event of the program's own kinds; false when it does not know the kind. A "car" or "walk"
  // event reaches it with its address filled in.
  using Handler = std::function<bool(const ReplayJson& event)>;

  struct Mismatch {
    std::int64_t frame = 0;
    std::string what;
  };

  explicit ReplayPlayer(Engine& engine);

  void play(ReplayFile replay, Handler handler);

  // Feeds the next frame's inputs and runs it. False (nothing run) once the replay is over: all frames run,
  // a digest differed, or the game quit.
  bool step();
  // After the last frame: the inputs recorded after it (the console's last commands, `app quit`).
  void feed_last_inputs();
  bool finished() const;
  std::int64_t frames_run() const { return frame_; }
  std::int64_t end_frame() const { return replay_.end_frame; }
  std::size_t digests_checked() const { return checked_; }
  const std::optional<Mismatch>& mismatch() const { return mismatch_; }
  const ReplayFile& replay() const { return replay_; }

  // Feeds one recorded event to the engine (or the handler). False for a kind nobody feeds.
  bool feed(const ReplayJson& event);

  void frame_end() override;

 private:
  void feed_frame(const ReplayFrame& frame);

  Engine& engine_;
  ReplayFile replay_;
  Handler handler_;
  bool playing_ = false;
  std::int64_t frame_ = 0;
  std::size_t next_input_ = 0;
  std::size_t next_digest_ = 0;
  std::size_t checked_ = 0;
  std::optional<Mismatch> mismatch_;
  StateDigest digest_;
  std::map<std::string, std::string> last_address_;  // by event kind
};

}  // namespace engine
