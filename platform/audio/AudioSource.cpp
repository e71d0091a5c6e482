/*
 * Keeps one source's playback state: an optional main voice and a list of one-shots, each with its
 * own position. on_create registers the source with AudioSystem, and starting or resuming sound
 * reports to it through sounding(). advance then moves and ends voices, and collect lists those
 * left for the device. A pause keeps the voices but hides them from collect; stop discards them.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {
// Frame deltas are floats summed in doubles; without a little slack a 0.1 s clip would outlast five
// 0.02 s frames by a rounding error.
constexpr double kEndSlack = 1e-6;

float clamp_unit(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN fails `>=`
}  // namespace

std::uint64_t AudioSource::next_voice_id() {
  static std::atomic<std::uint64_t> counter{1};
  return counter.fetch_add(1);
}

void AudioSource::set_clip(std::shared_ptr<const AudioClip> clip) {
  // Setting the same clip again leaves it playing.
  if (clip != clip_) main_.reset();
  clip_ = std::move(clip);
}

void AudioSource::set_volume(float volume) { volume_ = clamp_unit(volume); }

bool AudioSource::can_play() const { return attached() && is_active_and_enabled(); }

void AudioSource::play() {
  if (!can_play() || !clip_) return;
  main_ = Voice{next_voice_id(), clip_, 0.0, 1.0f};
  paused_ = false;
  sounding();
}

void AudioSource::pause() { paused_ = true; }

void AudioSource::unpause() {
  paused_ = false;
  if (is_playing()) sounding();
}

void AudioSource::stop() {
  main_.reset();
  one_shots_.clear();
  paused_ = false;
}

void AudioSource::play_one_shot(std::shared_ptr<const AudioClip> clip, float volume_scale) {
  if (!can_play() || !clip) return;
  one_shots_.push_back(
      Voice{next_voice_id(), std::move(clip), 0.0, volume_scale >= 0.0f ? volume_scale : 0.0f});
  sounding();
}

void AudioSource::sounding() {
  // An order of 0 means the system has not added this source yet; the flag avoids listing it
  // twice.
  if (audio_order_ != 0 && !listed_sounding_) engine().service<AudioSystem>().source_sounding(*this);
}

void AudioSource::on_create() { engine().service<AudioSystem>().add_source(*this); }

void AudioSource::on_enable() {
  if (play_on_awake_) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::advance(float dt) {
  if (paused_ || !(dt > 0.0f)) return;
  if (main_) {
    main_->time += dt;
    const double length = main_->clip->length();
    // A looping clip of length 0 takes the ending branch, since fmod by zero gives NaN. Otherwise
    // the overshoot is kept: 2.1 s into a 2 s loop becomes 0.1 s.
    if (loop_ && length > 0.0) {
      if (main_->time >= length) main_->time = std::fmod(main_->time, length);
    } else if (main_->time + kEndSlack >= length) {
      main_.reset();
    }
  }
  for (Voice& v : one_shots_) v.time += dt;
  std::erase_if(one_shots_, [](const Voice& v) { return v.time + kEndSlack >= v.clip->length(); });
}

void AudioSource::collect(std::vector<VoiceState>& out, float master_volume) const {
  if (paused_) return;
  const float gain = mute_ ? 0.0f : volume_ * master_volume;
  if (main_) out.push_back(VoiceState{main_->id, id(), main_->clip, main_->time, gain, loop_, false});
  for (const Voice& v : one_shots_)
    out.push_back(VoiceState{v.id, id(), v.clip, v.time, gain * v.volume_scale, false, true});
}

}  // namespace engine
