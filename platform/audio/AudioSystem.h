#pragma once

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
  int source_count() const { return static_cast<int>(sources_.size()); }

  void frame_begin() override;
  void frame_end() override;

 private:
  Engine& engine_;
  std::unique_ptr<AudioDevice> device_;
  float master_volume_ = 1.0f;
  std::vector<Handle<AudioSource>> sources_;
  std::vector<VoiceState> voices_;
};

}  // namespace engine
