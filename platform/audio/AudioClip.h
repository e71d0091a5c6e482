#pragma once

#include <memory>
#include <string>

namespace engine {

// A sound as content names it: a length and, for generated sounds, a tone frequency the device backend can
// synthesise. No samples live here. Clips are shared (std::shared_ptr) and never change once made.
class AudioClip {
 public:
  // Throws std::invalid_argument for a negative or non-finite length or frequency.
  static std::shared_ptr<const AudioClip> create(std::string name, float length_seconds,
                                                 float frequency_hz = 0.0f);

  AudioClip(std::string name, float length_seconds, float frequency_hz);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  // 0 when the backend should pick a sound for the name instead of a tone.
  float frequency() const { return frequency_; }

 private:
  std::string name_;
  float length_;
  float frequency_;
};

}  // namespace engine
