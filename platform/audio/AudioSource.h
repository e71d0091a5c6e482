#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Behaviour.h"

namespace engine {

// Plays a clip, plus any number of one-shot clips over it. Playback positions advance with the frame's
// scaled time (AudioSystem moves them at the start of each frame), so a time scale of 0 holds every source
// where it is. A source that is disabled or on an object that is not active in the hierarchy is silent and
// not playing: play() there does nothing, and leaving the active hierarchy stops the source.
class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  explicit AudioSource(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // Another clip stops the main voice (one-shots play on).
  void set_clip(std::shared_ptr<const AudioClip> clip);
  float volume() const { return volume_; }
  // Clamped to 0..1; NaN counts as 0.
  void set_volume(float volume);
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void set_mute(bool mute) { mute_ = mute; }
  // Plays when enabled (the default).
  bool play_on_awake() const { return play_on_awake_; }
  void set_play_on_awake(bool play) { play_on_awake_ = play; }

  // (Re)starts the clip from 0 as a new voice and lifts a pause. Nothing without a clip.
  void play();
  // Holds every voice of the source, one-shots included, where it is.
  void pause();
  void unpause();
  // Ends every voice, one-shots included.
  void stop();
  // Some voice is sounding: false while paused.
  bool is_playing() const { return !paused_ && (main_ || !one_shots_.empty()); }
  bool paused() const { return paused_; }
  // Plays `clip` once over whatever is playing, at volume() x volume_scale. Nothing without a clip.
  void play_one_shot(std::shared_ptr<const AudioClip> clip, float volume_scale = 1.0f);

  // Position of the main voice in seconds; 0 when it is not playing.
  double time() const { return main_ ? main_->time : 0.0; }
  int one_shot_count() const { return static_cast<int>(one_shots_.size()); }

  void on_create() override;
  void on_enable() override;
  void on_disable() override;

  // Moves every voice on by `dt` seconds, ending those that reach the end of a clip that does not loop.
  void advance(float dt);
  // Appends the sounding voices with their final gain.
  void collect(std::vector<VoiceState>& out, float master_volume) const;

 private:
  friend class AudioSystem;  // keeps the order it added the source in and whether it lists it as sounding
  struct Voice {
    std::uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    double time = 0.0;
    float volume_scale = 1.0f;
  };
  bool can_play() const;
  // Tells the audio system this source may have begun to sound.
  void sounding();
  static std::uint64_t next_voice_id();

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool play_on_awake_ = true;
  bool paused_ = false;
  std::optional<Voice> main_;
  std::vector<Voice> one_shots_;
  std::uint64_t audio_order_ = 0;  // set by the audio system when it adds the source
  bool listed_sounding_ = false;
};

}  // namespace engine
