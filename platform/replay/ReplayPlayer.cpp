/*
 * Plays a recorded run back into an engine and checks that it reaches the same states. play()
 * resets the progress; each step() then feeds the input recorded for the coming frame and runs
 * that frame, and frame_end() compares digests. step() does not call frame_end() itself, and
 * without that call no mismatch is noticed. feed_last_inputs() is for the end, when input is left
 * over after the final frame.
 */
#include "platform/replay/ReplayPlayer.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiScreen.h"

namespace engine {

namespace {

math::Vec2 point(const ReplayJson& event, std::size_t at) {
  return {event[at].get<float>(), event[at + 1].get<float>()};
}

// The cast keeps the value, as check_event() limits whole numbers to 1048576 either way.
int whole(const ReplayJson& event, std::size_t at) { return static_cast<int>(event[at].get<std::int64_t>()); }

}  // namespace

ReplayPlayer::ReplayPlayer(Engine& engine) : engine_(engine) {}

void ReplayPlayer::play(ReplayFile replay, Handler handler) {
  replay_ = std::move(replay);
  handler_ = std::move(handler);
  playing_ = true;
  // Recorded frames are matched to the engine's own count: with the clock at 0, the first step
  // feeds the input of frame 1.
  frame_ = engine_.clock().frame;
  next_input_ = 0;
  next_digest_ = 0;
  checked_ = 0;
  mismatch_.reset();
  digest_ = StateDigest();
  last_address_.clear();
  engine_.service<InputState>().set_screen_size(replay_.header.screen_width, replay_.header.screen_height);
}

bool ReplayPlayer::finished() const {
  return !playing_ || mismatch_ || frame_ >= replay_.end_frame || engine_.quit_requested();
}

// Returns false only when an event is left to the handler and there is none or it declines.
// Arguments are read by the positions given in replay_event_kinds().
bool ReplayPlayer::feed(const ReplayJson& event) {
  const auto& kind = event[0].get_ref<const std::string&>();
  auto& input = engine_.service<InputState>();
  if (kind == "k") {
    input.set_key(event[1].get<std::string>(), event[2].get<bool>());
  } else if (kind == "mp") {
    input.set_mouse_position(point(event, 1));
  } else if (kind == "mm") {
    input.add_mouse_motion(point(event, 1));
  } else if (kind == "mb") {
    input.set_mouse_button(whole(event, 1), event[2].get<bool>());
  } else if (kind == "tb") {
    input.begin_touch(whole(event, 1), point(event, 2));
  } else if (kind == "tm") {
    input.move_touch(whole(event, 1), point(event, 2));
  } else if (kind == "te") {
    input.end_touch(whole(event, 1), point(event, 2));
  } else if (kind == "tx") {
    input.end_touch(whole(event, 1));
  } else if (kind == "ss") {
    input.set_screen_size(whole(event, 1), whole(event, 2));
  } else if (kind == "mob") {
    input.set_mobile_platform(event[1].get<bool>());
  } else if (kind == "gp") {
    input.set_gamepad({point(event, 1), event[3].get<float>(), event[4].get<float>()});
  } else if (kind == "tl") {
    input.set_tilt(event[1].get<float>());
  } else if (kind == "ui") {
    engine_.service<UiScreen>().set_size(point(event, 1));
  } else if (kind == "pause") {
    engine_.set_app_paused(event[1].get<bool>());
  } else if (kind == "press") {
    engine_.service<UiInput>().press(point(event, 1));
  } else if (kind == "drag") {
    engine_.service<UiInput>().drag(point(event, 1));
  } else if (kind == "release") {
    engine_.service<UiInput>().release(point(event, 1));
  } else if (kind == "adclose") {
    engine_.service<MobileAdsSdk>().close_current();
  } else if ((kind == "car" || kind == "walk") && event.size() > 1 && event[1].is_string()) {
    // Kept apart for each kind: after a "car" event for "/Kart", one with "" reaches the handler
    // as "/Kart", even if a "walk" event came between.
    std::string& last = last_address_[kind];
    if (event[1].get_ref<const std::string&>().empty()) {
      ReplayJson filled = event;
      filled[1] = last;
      return handler_ && handler_(filled);
    }
    last = event[1].get<std::string>();
    return handler_ && handler_(event);
  } else {
    return handler_ && handler_(event);
  }
  return true;
}

void ReplayPlayer::feed_frame(const ReplayFrame& frame) {
  for (const ReplayJson& event : frame.events) {
    // An event may itself ask to quit; the rest of the frame's events are then dropped.
    if (engine_.quit_requested()) return;
    // The recorded run met the same failure at this point and went on; so does the replay.
    try {
      if (!feed(event))
        Log::error(fmt::format("replay: frame {}: nobody feeds {}", frame.frame, event.dump()));
    } catch (const std::exception& e) {
      Log::debug(fmt::format("replay: frame {}: {} failed: {}", frame.frame, event.dump(), e.what()));
    }
  }
}

// Does nothing until the end frame is reached. parse() allows input up to end_frame + 1, which
// step() does not get to because finished() is true by then.
void ReplayPlayer::feed_last_inputs() {
  while (playing_ && !mismatch_ && next_input_ < replay_.frames.size() && !engine_.quit_requested() &&
         frame_ >= replay_.end_frame)
    feed_frame(replay_.frames[next_input_++]);
}

bool ReplayPlayer::step() {
  if (finished()) return false;
  const std::int64_t next = frame_ + 1;
  std::optional<float> delta;
  // Lines for frames already past are fed as well, but a delta counts only for the very frame
  // about to run.
  while (next_input_ < replay_.frames.size() && replay_.frames[next_input_].frame <= next) {
    const ReplayFrame& f = replay_.frames[next_input_++];
    feed_frame(f);
    if (f.frame == next) delta = f.delta;
  }
  // Input that asks to quit ends playback before the frame runs.
  if (engine_.quit_requested()) return false;
  if (delta)
    engine_.run_frame(*delta);
  else
    engine_.run_frame();
  frame_ = engine_.clock().frame;
  return true;
}

void ReplayPlayer::frame_end() {
  if (!playing_ || mismatch_ || engine_.clock().frame % ReplayFile::kDigestEvery != 0) return;
  // Taken before a recorded digest is looked for, so a gap in the recording does not change when
  // digests are taken.
  const StateDigestRecord mine = digest_.take(engine_);
  while (next_digest_ < replay_.digests.size() && replay_.digests[next_digest_].frame < mine.frame)
    ++next_digest_;
  if (next_digest_ >= replay_.digests.size() || replay_.digests[next_digest_].frame != mine.frame) return;
  const StateDigestRecord& recorded = replay_.digests[next_digest_++];
  ++checked_;
  // The first mismatch stays, since the test at the top returns from then on and finished() stops
  // the playback.
  if (auto what = digest_.compare(engine_, recorded, mine)) mismatch_ = Mismatch{mine.frame, *what};
}

}  // namespace engine
