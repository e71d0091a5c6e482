/*
 * Builds immutable clip descriptions and rejects unusable numbers at construction, so playback
 * code can rely on length and frequency.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

AudioClip::AudioClip(std::string name, float length_seconds, float frequency_hz)
    : name_(std::move(name)), length_(length_seconds), frequency_(frequency_hz) {
  // NaN compares false with 0, so the sign test alone would let it through. Zero is accepted. The
  // message reads name_ because name has already been moved from.
  if (!std::isfinite(length_) || length_ < 0.0f)
    throw std::invalid_argument(fmt::format("audio clip \"{}\" has a bad length {}", name_, length_));
  if (!std::isfinite(frequency_) || frequency_ < 0.0f)
    throw std::invalid_argument(fmt::format("audio clip \"{}\" has a bad frequency {}", name_, frequency_));
}

std::shared_ptr<const AudioClip> AudioClip::create(std::string name, float length_seconds,
                                                   float frequency_hz) {
  return std::make_shared<const AudioClip>(std::move(name), length_seconds, frequency_hz);
}

}  // namespace engine
