#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/ObjectId.h"

namespace engine {

// One sounding voice as the device sees it.
struct VoiceState {
  std::uint64_t voice = 0;  // the same for the voice's whole life; a restarted source gets a new voice
  ObjectId source;          // the AudioSource playing it
  std::shared_ptr<const AudioClip> clip;
  double time = 0.0;    // playback position in seconds
  float volume = 1.0f;  // final gain: source volume x one-shot scale x master volume; 0 when muted
  bool loop = false;
  bool one_shot = false;
};

// The backend that makes the sound. Once per frame it is told every voice that is sounding; a voice that was
// in the previous call and is missing now has stopped.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Voices in a stable order: sources in creation order, each source's main voice first, then its one-shots
  // in the order they were started. Paused voices are left out.
  virtual void mix(const std::vector<VoiceState>& voices) = 0;
};

}  // namespace engine
