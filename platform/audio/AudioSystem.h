#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"

namespace engine {

class AudioSource;
class Engine;

// Keeps the engine's audio sources, moves their playback on at the start of each frame (scaled time) and
// hands the sounding voices to the installed device at the end of each frame. Headless runs keep the
// SilentAudioDevice installed at construction.
class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  // The running engine's audio, for game code.
  static AudioSystem& current();

  // Null installs a fresh silent device.
  void set_device(std::unique_ptr<AudioDevice> device);
  AudioDevice& device() { return *device_; }

  float master_volume() const { return master_volume_; }
  // Clamped to 0..1; NaN counts as 0.
  void set_master_volume(float volume);

  // The voices handed to the device at the end of the last frame.
  const std::vector<VoiceState>& voices() const { return voices_; }

  // Called by AudioSource when it is created.
  void add_source(AudioSource& source);
  // Called by an added AudioSource whenever it may have begun to sound (play, a one-shot, unpause): only
  // such sources are moved on and heard, so the many silent ones cost nothing per frame.
  void source_sounding(AudioSource& source);
  int source_count() const { return static_cast<int>(sources_.size()); }

  void frame_begin() override;
  void frame_end() override;

 private:
  Engine& engine_;
  std::unique_ptr<AudioDevice> device_;
  float master_volume_ = 1.0f;
  // Drops the sources that are gone from both lists.
  void drop_gone_sources();

  std::vector<Handle<AudioSource>> sources_;
  // The added sources that have begun to sound since they last fell silent, in the order they were added:
  // every sounding source is among them (a source starts to sound only through the calls that list it).
  std::vector<Handle<AudioSource>> sounding_;
  std::uint64_t next_source_order_ = 1;
  std::uint64_t seen_removals_ =
      0;  // the object registry's removal count when gone sources were last dropped
  std::vector<VoiceState> voices_;
};

}  // namespace engine
