#include "behaviours/CueScript.h"

namespace behaviours {

void CueScript::on_enable() { start_sequence(Play(), "Play"); }

engine::Sequence CueScript::Play() {
  float now = 0.0f;
  // A copy: a cue may change the list (or destroy this object) while the timeline runs.
  const std::vector<Cue> timeline = cues;
  for (const Cue& cue : timeline) {
    if (cue.at > now) {
      co_await engine::WaitSeconds{static_cast<double>(cue.at - now)};
      now = cue.at;
    }
    if (cue.action) cue.action();
  }
}

}  // namespace behaviours
