#pragma once
// Mixes the engine's sounding voices into a stereo stream. The main thread tells it, once a frame, which
// voices sound and how loud (AudioDevice::mix); the audio thread pulls samples. Volume changes and stops
// ramp over a few milliseconds so they never click. The engine voices' pitch follows the player vehicle's
// speed, since a clip has one recorded tone and the engine should rise as the truck speeds up.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace presenter {

class Mixer {
 public:
  explicit Mixer(int sample_rate);

  int sample_rate() const { return sample_rate_; }

  // Main thread. `vehicle_speed_kmh` sets the pitch of engine sounds (1 at rest, rising with speed).
  void update(const std::vector<engine::VoiceState>& voices, float vehicle_speed_kmh);
  // Audio thread: `frames` interleaved stereo frames.
  void render(float* out, int frames);

  // Voices still making sound (fading ones included), for tests.
  int active_voices() const;
  static float engine_pitch(float vehicle_speed_kmh);

 private:
  struct Playing {
    std::uint64_t id = 0;
    std::shared_ptr<const std::vector<float>> samples;
    double position = 0.0;  // in samples
    double rate = 1.0;
    float volume = 0.0f;
    float target = 0.0f;
    bool loop = false;
    bool stopping = false;
  };

  std::shared_ptr<const std::vector<float>> samples_for(const std::shared_ptr<const engine::AudioClip>& clip);

  const int sample_rate_;
  mutable std::mutex mutex_;
  std::vector<Playing> playing_;
  // Voices that ran out of samples while the engine still reports them; they must not start again.
  std::unordered_set<std::uint64_t> finished_;
  std::map<const engine::AudioClip*,
           std::pair<std::shared_ptr<const engine::AudioClip>, std::shared_ptr<const std::vector<float>>>>
      clips_;
};

}  // namespace presenter
