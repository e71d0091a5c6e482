/*
 * Turns a live run into replay data. start() clears the previous run and listens to the input log;
 * from then on note() files each reported input under the frame that will see it. frame_begin()
 * adds an unusual delta to that same frame record, and frame_end() takes the periodic digests.
 * Frames with neither input nor an odd delta get no record, so the list is sparse.
 */
#include "platform/replay/ReplayRecorder.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/input/InputState.h"

namespace engine {

ReplayRecorder::ReplayRecorder(Engine& engine) : engine_(engine) {}

void ReplayRecorder::start(ReplayHeader header) {
  header_ = std::move(header);
  if (header_.format == 0) header_.format = ReplayFile::kFormatVersion;
  const auto& input = engine_.service<InputState>();
  header_.screen_width = input.screen_width();
  header_.screen_height = input.screen_height();
  frames_.clear();
  digests_.clear();
  // With both forgotten, the first "car" or "walk" event carries its full address again and the
  // first digest lists all objects as new.
  last_address_.clear();
  digest_ = StateDigest();
  recording_ = true;
  engine_.service<PlayerInputLog>().set_listener([this](const PlayerInputLog::Entry& e) { note(e); });
  // Pausing is the player's too (the window losing the focus, the console's `app pause`).
  engine_.add_pause_hook([this](bool paused) {
    if (auto& log = engine_.service<PlayerInputLog>(); log.listening()) log.report({"pause", {paused}});
  });
}

// Values keep their own JSON type: a pause entry holding true becomes ["pause", true].
ReplayJson ReplayRecorder::event_of(const PlayerInputLog::Entry& entry) {
  ReplayJson event = ReplayJson::array({entry.kind});
  for (const PlayerInputLog::Value& v : entry.values)
    std::visit([&](const auto& x) { event.push_back(x); }, v);
  return event;
}

// Looks at the last record alone, so calls must come in frame order or a frame gets two records.
// The reference holds until the next record is added.
ReplayFrame& ReplayRecorder::frame_for(std::int64_t frame) {
  if (frames_.empty() || frames_.back().frame != frame) frames_.push_back(ReplayFrame{frame, {}, {}});
  return frames_.back();
}

void ReplayRecorder::note(const PlayerInputLog::Entry& entry) {
  if (!recording_) return;
  ReplayJson event = event_of(entry);
  // The bot works one vehicle for minutes: its address is written when it changes, "" means the same one.
  if ((entry.kind == "car" || entry.kind == "walk") && event.size() > 1 && event[1].is_string()) {
    std::string& last = last_address_[entry.kind];
    // Addresses A, A, B are kept as A, "", B, with separate memories for "car" and "walk".
    if (event[1] == last)
      event[1] = "";
    else
      last = event[1].get<std::string>();
  }
  // Fed between frames (or during one) it is seen by the next frame.
  frame_for(engine_.clock().frame + 1).events.push_back(std::move(event));
}

void ReplayRecorder::frame_begin() {
  if (!recording_) return;
  const Clock& clock = engine_.clock();
  if (clock.real_delta != engine_.config().frame_delta) frame_for(clock.frame).delta = clock.real_delta;
}

void ReplayRecorder::frame_end() {
  if (!recording_ || engine_.clock().frame % ReplayFile::kDigestEvery != 0) return;
  // take() also moves the baseline for the next list of changes, so an extra call would shorten
  // that list.
  digests_.push_back(digest_.take(engine_));
}

ReplayFile ReplayRecorder::replay() const {
  ReplayFile file;
  file.header = header_;
  file.end_frame = engine_.clock().frame;
  file.frames = frames_;
  file.digests = digests_;
  return file;
}

}  // namespace engine
