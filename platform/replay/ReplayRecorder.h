#pragma once
// Keeps a replay of the running game (engine.service<ReplayRecorder>()): from start() on, every input the
// PlayerInputLog reports, each frame's delta when it is not the fixed step, and a digest of the state after
// every ReplayFile::kDigestEvery-th frame. replay() gives the run so far as a replay file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/PlayerInputLog.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/StateDigest.h"

namespace engine {

class Engine;

class ReplayRecorder : public EngineSystem {
 public:
  explicit ReplayRecorder(Engine& engine);

  // Starts keeping the run with `header` (its screen size is taken from the input state now). Call it
  // before the first frame and before the first scene loads: a replay starts from the same cold start.
  void start(ReplayHeader header);
  bool recording() const { return recording_; }

  // The run so far: the header, the inputs and digests up to the current frame, and an end line there.
  ReplayFile replay() const;

  void frame_begin() override;
  void frame_end() override;

  // A PlayerInputLog entry as a replay event, and back (ReplayPlayer).
  static ReplayJson event_of(const PlayerInputLog::Entry& entry);

 private:
  void note(const PlayerInputLog::Entry& entry);
  ReplayFrame& frame_for(std::int64_t frame);

  Engine& engine_;
  bool recording_ = false;
  ReplayHeader header_;
  std::vector<ReplayFrame> frames_;
  std::vector<StateDigestRecord> digests_;
  StateDigest digest_;
  std::map<std::string, std::string> last_address_;  // by event kind
};

}  // namespace engine
